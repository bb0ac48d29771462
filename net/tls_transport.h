// TLS for https addresses, behind an interface of its own: the client opens secure connections
// through it and knows nothing of OpenSSL, so that a build that speaks plain HTTP only neither
// links nor loads a TLS library.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "net/byte_stream.h"
#include "net/socket.h"

namespace net {

class TTlsTransport {
 public:
  virtual ~TTlsTransport() = default;

  // A TLS stream over the connected `socket`, its handshake done: the server's certificate must be
  // trusted and be for `host` (a name or an IP address). Each wait lasts at most `waitTimeout` and
  // the handshake at most `handshakeTimeout`. Throws as TTlsStream does.
  virtual std::unique_ptr<TByteStream> Open(TSocket socket, const std::string& host,
                                            std::uint16_t port,
                                            std::chrono::milliseconds handshakeTimeout,
                                            std::chrono::milliseconds waitTimeout) = 0;

  // Trusts the CA certificates in `pem` besides the system's. Throws ETlsError when it holds none.
  virtual void AddTrustedCa(std::string_view pem) = 0;
};

}  // namespace net
