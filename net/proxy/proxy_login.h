// Proxy credentials, and how the client asks the user for them when an HTTP proxy wants some.
#pragma once

#include <optional>
#include <string>

namespace net {

struct TProxyCredentials {
  std::string User;
  std::string Password;

  // The Proxy-Authorization value that gives them: "Basic " and base64 of "user:password".
  std::string BasicAuthorization() const;
};

class TProxyLogin {
 public:
  virtual ~TProxyLogin() = default;
  // Asks for the user name and password of the proxy at `proxyAddress` ("host:port"); `refused`
  // when the proxy refused the last ones. Nullopt when the user declines.
  virtual std::optional<TProxyCredentials> Ask(const std::string& proxyAddress, bool refused) = 0;
};

}  // namespace net
