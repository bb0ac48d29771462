#include "net/tls/tls_stream.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <utility>

#include "net/socket_error.h"
#include "net/tls/socket_bio.h"
#include "net/tls/tls_error.h"

namespace net {

void TTlsStream::TFreeSsl::operator()(SSL* ssl) const {
  SSL_free(ssl);
}

TTlsStream::TTlsStream(TSocket socket, TTlsContext& context, const std::string& host,
                       std::uint16_t port, std::chrono::milliseconds handshakeTimeout,
                       std::chrono::milliseconds waitTimeout)
    : socket_(std::move(socket)),
      host_(host),
      peer_(host + ":" + std::to_string(port)),
      ssl_(SSL_new(context.Get())) {
  // The socket never blocks, so no OpenSSL call can; every wait is a poll with the time left.
  SSL* ssl = ssl_.get();
  if (!ssl || !(bio_ = NewSocketBio(socket_))) {
    throw TlsFailure(TTlsPhase::Setup);
  }
  SSL_set_bio(ssl, bio_, bio_);
  // SNI carries names only; an address is checked against the certificate's IP entries.
  const bool checked = NumericAddress(host, port)
                           ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) == 1
                           : SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 &&
                                 SSL_set1_host(ssl, host.c_str()) == 1;
  if (!checked) {
    throw TlsFailure(TTlsPhase::Setup);
  }
  SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  if (SSL_SESSION* session = context.SessionFor(peer_)) {
    SSL_set_session(ssl, session);
  }
  TTlsContext::KeepSessionsOf(ssl, &peer_);
  sound_ = true;

  const TLoadClock::time_point connectDeadline = DeadlineAfter(handshakeTimeout);
  for (;;) {
    const TLoadClock::time_point waitDeadline =
        std::min(connectDeadline, DeadlineAfter(waitTimeout));
    ERR_clear_error();
    const int result = SSL_connect(ssl);
    if (result == 1) {
      break;
    }
    if (!AwaitRetry(SSL_get_error(ssl, result), waitDeadline, TTlsPhase::Handshake)) {
      sound_ = false;
      if (waitDeadline == connectDeadline) {
        throw SocketErrorFromCode(WsaConnectionTimedOut);
      }
      throw EReadTimeout();
    }
  }
  // From now on a server that closes without close_notify ends the stream as a plain close
  // does, so that a response read to the close is read the same way over TLS.
  SSL_set_options(ssl, SSL_OP_IGNORE_UNEXPECTED_EOF);
}

TTlsStream::~TTlsStream() {
  if (sound_) {
    ERR_clear_error();
    SSL_shutdown(ssl_.get());
    ERR_clear_error();
  }
}

void TTlsStream::SendAll(std::string_view bytes, std::chrono::milliseconds timeout) {
  SSL* ssl = ssl_.get();
  while (!bytes.empty()) {
    ERR_clear_error();
    std::size_t written = 0;
    const int result = SSL_write_ex(ssl, bytes.data(), bytes.size(), &written);
    if (result == 1) {
      bytes.remove_prefix(written);
      continue;
    }
    const int error = SSL_get_error(ssl, result);
    if (error == SSL_ERROR_ZERO_RETURN) {
      // The server said goodbye: the request cannot go out, as on a plain connection it ended.
      sound_ = false;
      closeNotified_ = true;
      ERR_clear_error();
      throw SocketErrorFromCode(WsaConnectionReset);
    }
    if (!AwaitRetry(error, DeadlineAfter(timeout), TTlsPhase::Connected)) {
      throw EReadTimeout();
    }
  }
  answerAwaited_ = true;
}

std::size_t TTlsStream::Receive(char* buffer, std::size_t size, std::chrono::milliseconds timeout) {
  // The time-out bounds the whole call: a record that arrives a byte at a time cannot stretch it.
  const TLoadClock::time_point deadline = DeadlineAfter(timeout);
  SSL* ssl = ssl_.get();
  // Just after a request its answer cannot be there yet, so the wait comes first; while records
  // keep coming, they are read without one.
  if (std::exchange(answerAwaited_, false) && SSL_pending(ssl) == 0 &&
      !AwaitRetry(SSL_ERROR_WANT_READ, deadline, TTlsPhase::Connected)) {
    throw EReadTimeout();
  }
  for (;;) {
    ERR_clear_error();
    std::size_t received = 0;
    const int result = SSL_read_ex(ssl, buffer, size, &received);
    if (result == 1) {
      return received;
    }
    const int error = SSL_get_error(ssl, result);
    if (error == SSL_ERROR_ZERO_RETURN) {
      closeNotified_ = true;
      return 0;
    }
    if (!AwaitRetry(error, deadline, TTlsPhase::Connected)) {
      throw EReadTimeout();
    }
  }
}

bool TTlsStream::IsStale() {
  if (!sound_) {
    return true;
  }
  SSL* ssl = ssl_.get();
  if (SSL_pending(ssl) > 0) {
    return true;
  }
  if (!socket_.Wait(TSocket::Readable, std::chrono::milliseconds(0))) {
    return false;
  }
  // What arrived may be only TLS's own talk (a new session ticket), which leaves the connection
  // as good as before; a close_notify, a close, a failure or response bytes do not.
  ERR_clear_error();
  char byte;
  std::size_t received = 0;
  const int result = SSL_read_ex(ssl, &byte, 1, &received);
  const int error = result == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl, result);
  ERR_clear_error();
  if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
    return false;
  }
  sound_ = error == SSL_ERROR_NONE || error == SSL_ERROR_ZERO_RETURN;
  return true;
}

bool TTlsStream::Resumed() const {
  return SSL_session_reused(ssl_.get()) == 1;
}

bool TTlsStream::AwaitRetry(int error, TLoadClock::time_point deadline, TTlsPhase phase) {
  short events;
  if (error == SSL_ERROR_WANT_READ) {
    events = TSocket::Readable;
  } else if (error == SSL_ERROR_WANT_WRITE) {
    events = TSocket::Writable;
  } else {
    Fail(error, phase);
  }
  const std::optional<std::chrono::milliseconds> left = TimeLeft(deadline);
  if (left && left->count() <= 0) {
    return false;
  }
  return socket_.Wait(events, left.value_or(std::chrono::milliseconds(-1)));
}

void TTlsStream::Fail(int error, TTlsPhase phase) {
  sound_ = false;
  const int socketError = SocketBioError(bio_);
  if (error == SSL_ERROR_SYSCALL && socketError != 0) {
    ERR_clear_error();
    throw SocketErrorFromCode(socketError);
  }
  if (phase == TTlsPhase::Handshake) {
    const long verified = SSL_get_verify_result(ssl_.get());
    if (verified != X509_V_OK) {
      ERR_clear_error();
      throw CertificateError(verified, host_);
    }
  }
  throw TlsFailure(phase);
}

}  // namespace net
