// NTLM through SSPI on Windows: with the logon's credentials first, then with what the user
// types in the login box when the proxy refuses those.
#include "net/auth/auth_scheme.h"
#include "net/auth/sspi_context.h"

namespace net {

std::unique_ptr<TAuthScheme> MakeNtlm(const TCredentials* credentials) {
  // NTLM names no service; the target only labels the context.
  return MakeSspiScheme("NTLM", "proxy", credentials);
}

}  // namespace net
