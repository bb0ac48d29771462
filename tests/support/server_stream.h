// One accepted connection of a test server, plain or TLS, read and written with waits that the
// server can cut short when it stops.
#pragma once

#include <openssl/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/socket.h"

namespace testsupport {

class TServerStream {
 public:
  // Waits until `socket` is ready for `events` (TSocket's); false when the wait is to be given up.
  using TWait = std::function<bool(const net::TSocket& socket, short events)>;

  // Takes over `socket`; with `tls`, a server context, the connection speaks TLS once Handshake()
  // has run.
  TServerStream(net::TSocket socket, SSL_CTX* tls, TWait wait);
  ~TServerStream();
  TServerStream(const TServerStream&) = delete;
  TServerStream& operator=(const TServerStream&) = delete;

  bool IsTls() const { return ssl_ != nullptr; }
  const net::TSocket& Socket() const { return socket_; }

  // The server's side of the TLS handshake (nothing to do over plain TCP); false when it failed.
  bool Handshake();
  // After the handshake: the name the client asked for (SNI), empty when it sent none, and whether
  // it resumed an earlier session.
  std::string ServerName() const;
  bool Resumed() const;

  static constexpr long WouldBlock = -2;
  // What has arrived, without waiting: a count of bytes, 0 when the peer ended the stream (close
  // or close_notify), -1 when the connection failed, WouldBlock when nothing is there yet.
  long ReceiveNow(char* buffer, std::size_t size);
  // The same, but waits for something to arrive; -1 also when the wait is given up.
  long Receive(char* buffer, std::size_t size);
  // True when decrypted bytes wait to be taken, which a wait on the socket cannot see.
  bool HasPending() const;
  // Sends all of `bytes`; false when the connection failed or the wait was given up.
  bool Send(std::string_view bytes);

  // Says close_notify over TLS (nothing over plain TCP); the connection closes with the object.
  void CloseNotify();
  // Drops what the peer sent and nobody read, so that the close is a FIN: the system answers a
  // close with unread bytes by a reset.
  void DiscardInput();
  // Makes the close reset the connection (RST) instead of ending it.
  void ArmReset();
  // Hands over the socket, left open, and ends TLS without a word.
  net::TSocket Release();

 private:
  struct TFreeSsl {
    void operator()(SSL* ssl) const;
  };
  // Waits for what the last TLS call wanted; false when the wait is given up.
  bool AwaitTls(int error);

  net::TSocket socket_;
  std::unique_ptr<SSL, TFreeSsl> ssl_;
  TWait wait_;
};

}  // namespace testsupport
