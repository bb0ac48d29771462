// NTLM where the system has no logon to reuse: only with a user name and password, answered with
// NTLMv2.
#include "net/auth/auth_scheme.h"
#include "net/auth/ntlm_v2.h"

namespace net {

std::unique_ptr<TAuthScheme> MakeNtlm(const TCredentials* credentials) {
  return credentials ? MakeNtlmV2(*credentials) : nullptr;
}

}  // namespace net
