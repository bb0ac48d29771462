// The failures of a load through a proxy, as the user sees them. None ever shows a password.
#pragma once

#include <string>

#include "net/errors.h"

namespace net {

// A proxy setting the program cannot use. The message names where the setting came from and never
// repeats its value, which may hold a password.
class EProxySettingError : public ENetError {
 public:
  using ENetError::ENetError;
};

// A failure at the proxy: connecting to it, or what it answered. The message begins with
// "Proxy <host:port>: ", so that the user sees where the load failed.
class EProxyError : public ENetError {
 public:
  EProxyError(const std::string& proxyAddress, const std::string& failure)
      : ENetError("Proxy " + proxyAddress + ": " + failure) {}
};

// An HTTP proxy answered 407: it wants credentials, or refused the ones it was given. Its message
// is the status line, as shown when the user declines to give any.
class EProxyAuthRequired : public EProxyError {
 public:
  EProxyAuthRequired(const std::string& proxyAddress, const std::string& statusLine,
                     bool offersBasic, const std::string& schemes)
      : EProxyError(proxyAddress, statusLine), offersBasic_(offersBasic), schemes_(schemes) {}
  // Whether the proxy takes Basic credentials, the only kind this program gives.
  bool OffersBasic() const { return offersBasic_; }
  // The schemes it offers instead, as it names them ("NTLM, Negotiate").
  const std::string& Schemes() const { return schemes_; }

 private:
  bool offersBasic_;
  std::string schemes_;
};

}  // namespace net
