// Negotiate through SSPI on Windows, with the logon's credentials: no box appears.
#include "net/auth/auth_scheme.h"
#include "net/auth/sspi_context.h"

namespace net {

std::unique_ptr<TAuthScheme> MakeNegotiate(const std::string& host) {
  return MakeSspiScheme("Negotiate", host, nullptr);
}

}  // namespace net
