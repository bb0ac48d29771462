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

// An HTTP proxy answered 407 and wants a user name and password for `scheme`, or refused the
// ones it was given (`refused`). Its message is the status line, as shown when the user declines
// to give any.
class EProxyAuthRequired : public EProxyError {
 public:
  EProxyAuthRequired(const std::string& proxyAddress, const std::string& statusLine,
                     const std::string& scheme, bool refused)
      : EProxyError(proxyAddress, statusLine), scheme_(scheme), refused_(refused) {}
  const std::string& Scheme() const { return scheme_; }
  bool Refused() const { return refused_; }

 private:
  std::string scheme_;
  bool refused_;
};

}  // namespace net
