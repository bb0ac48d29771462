// One SSPI security context on Windows (secur32), the system's own sign-in for Negotiate and
// NTLM: with the logon's credentials, or a typed "DOMAIN\user" and password.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "net/auth/auth_scheme.h"

namespace net {

// The scheme `package` ("Negotiate", "NTLM") of SSPI for the service HTTP at `host`, with
// `credentials`, or the logon's when they are null.
std::unique_ptr<TAuthScheme> MakeSspiScheme(const std::string& package, const std::string& host,
                                            const TCredentials* credentials);

}  // namespace net
