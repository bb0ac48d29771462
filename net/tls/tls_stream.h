// A TLS connection over a connected socket: the byte stream of an https site, opened by a
// handshake that checks the server's certificate and host name.
#pragma once

#include <openssl/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "net/byte_stream.h"
#include "net/deadline.h"
#include "net/socket.h"
#include "net/tls/tls_context.h"
#include "net/tls/tls_error.h"

namespace net {

class TTlsStream final : public TByteStream {
 public:
  // Runs the handshake over `socket` as a client of `host`, a name or an IP address that the
  // certificate must be for (a name also goes out as SNI), offering `context`'s last session with
  // `host`:`port` when it has one. Every wait lasts at most `waitTimeout` and the whole handshake
  // at most `handshakeTimeout` (zero: no limit of that kind). Throws ETlsError when the
  // certificate is refused or the handshake fails, ESocketError when the connection fails,
  // ESocketError 10060 when the handshake's time runs out and EReadTimeout when a wait's does.
  TTlsStream(TSocket socket, TTlsContext& context, const std::string& host, std::uint16_t port,
             std::chrono::milliseconds handshakeTimeout, std::chrono::milliseconds waitTimeout);
  // Says goodbye (close_notify) when the connection is still sound, without waiting for a reply.
  ~TTlsStream() override;
  TTlsStream(const TTlsStream&) = delete;
  TTlsStream& operator=(const TTlsStream&) = delete;

  void SendAll(std::string_view bytes, std::chrono::milliseconds timeout) override;
  // The server's close_notify and a plain close of the connection both read as the end (0).
  std::size_t Receive(char* buffer, std::size_t size, std::chrono::milliseconds timeout) override;
  bool IsStale() override;
  bool PeerGone() const override { return closeNotified_ || socket_.PeerGone(); }

  // Whether the handshake resumed an earlier session instead of making a new one.
  bool Resumed() const;

 private:
  struct TFreeSsl {
    void operator()(SSL* ssl) const;
  };

  // Handles `error` (SSL_get_error's) of an OpenSSL call that did not succeed: waits, at most
  // until `deadline`, for what the call needs before it can be tried again (true), or returns
  // false when time ran out first. Throws the failure when it cannot be tried again.
  bool AwaitRetry(int error, TLoadClock::time_point deadline, TTlsPhase phase);
  [[noreturn]] void Fail(int error, TTlsPhase phase);

  TSocket socket_;
  std::string host_;
  std::string peer_;  // "host:port", the key of the session to resume
  std::unique_ptr<SSL, TFreeSsl> ssl_;
  BIO* bio_ = nullptr;          // owned by ssl_
  bool sound_ = false;          // no fatal error has happened, so a close_notify may still go out
  bool closeNotified_ = false;  // the server said goodbye
  bool answerAwaited_ = false;  // a request went out, and nothing was received since
};

}  // namespace net
