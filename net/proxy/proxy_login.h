// Proxy credentials, and how the client asks the user for them when an HTTP proxy wants some.
#pragma once

#include <optional>
#include <string>

#include "net/auth/auth_scheme.h"

namespace net {

using TProxyCredentials = TCredentials;

class TProxyLogin {
 public:
  virtual ~TProxyLogin() = default;
  // Asks for the user name and password of the proxy at `proxyAddress` ("host:port") for the
  // sign-in `scheme` ("Basic", "Digest", "NTLM"; for NTLM the name may be "DOMAIN\user" or
  // "user@domain"); `refused` when the proxy refused the last ones. Nullopt when the user
  // declines.
  virtual std::optional<TProxyCredentials> Ask(const std::string& proxyAddress,
                                               const std::string& scheme, bool refused) = 0;
};

}  // namespace net
