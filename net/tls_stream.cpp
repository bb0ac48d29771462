#include "net/tls_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "net/socket_bio.h"
#include "net/socket_error.h"
#include "net/tls_error.h"

namespace net {

namespace {

bool IsIpAddress(const std::string& host) {
  unsigned char address[sizeof(in6_addr)];
  return ::inet_pton(AF_INET, host.c_str(), address) == 1 ||
         ::inet_pton(AF_INET6, host.c_str(), address) == 1;
}

}  // namespace

void TTlsStream::TFreeSsl::operator()(SSL* ssl) const {
  SSL_free(ssl);
}

TTlsStream::TTlsStream(TSocket socket, TTlsContext& context, const std::string& host,
                       std::uint16_t port, const TLoadLimits& limits)
    : socket_(std::move(socket)),
      host_(host),
      peer_(host + ":" + std::to_string(port)),
      ssl_(SSL_new(context.Get())) {
  // Every wait is a poll() with the time left, so that no OpenSSL call can block past it.
  const int fd = socket_.Descriptor();
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    throw SocketErrorFromErrno(errno);
  }
  SSL* ssl = ssl_.get();
  if (!ssl || !(bio_ = NewSocketBio(fd))) {
    throw TlsFailure(TTlsPhase::Setup);
  }
  SSL_set_bio(ssl, bio_, bio_);
  // SNI carries names only; an address is checked against the certificate's IP entries.
  const bool checked = IsIpAddress(host)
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

  const TClock::time_point connectDeadline = DeadlineAfter(limits.ConnectTimeout);
  for (;;) {
    const TClock::time_point waitDeadline =
        std::min(connectDeadline, DeadlineAfter(limits.ReadTimeout));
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

void TTlsStream::SendAll(std::string_view bytes) {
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
      ERR_clear_error();
      throw SocketErrorFromErrno(EPIPE);
    }
    AwaitRetry(error, TClock::time_point::max(), TTlsPhase::Connected);
  }
}

std::size_t TTlsStream::Receive(char* buffer, std::size_t size, std::chrono::milliseconds timeout) {
  // The time-out bounds the whole call: a record that arrives a byte at a time cannot stretch it.
  const TClock::time_point deadline = DeadlineAfter(timeout);
  SSL* ssl = ssl_.get();
  for (;;) {
    ERR_clear_error();
    std::size_t received = 0;
    const int result = SSL_read_ex(ssl, buffer, size, &received);
    if (result == 1) {
      return received;
    }
    const int error = SSL_get_error(ssl, result);
    if (error == SSL_ERROR_ZERO_RETURN) {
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
  pollfd entry{socket_.Descriptor(), POLLIN, 0};
  const int ready = ::poll(&entry, 1, 0);
  if (ready <= 0) {
    return ready < 0 && errno != EINTR;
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

bool TTlsStream::AwaitRetry(int error, TClock::time_point deadline, TTlsPhase phase) {
  short events;
  if (error == SSL_ERROR_WANT_READ) {
    events = POLLIN;
  } else if (error == SSL_ERROR_WANT_WRITE) {
    events = POLLOUT;
  } else {
    Fail(error, phase);
  }
  const std::optional<std::chrono::milliseconds> left = TimeLeft(deadline);
  if (left && left->count() <= 0) {
    return false;
  }
  // No deadline: a wait without limit (zero).
  return WaitForSocket(socket_.Descriptor(), events, left.value_or(std::chrono::milliseconds{0}));
}

void TTlsStream::Fail(int error, TTlsPhase phase) {
  sound_ = false;
  const int socketErrno = SocketBioErrno(bio_);
  if (error == SSL_ERROR_SYSCALL && socketErrno != 0) {
    ERR_clear_error();
    throw SocketErrorFromErrno(socketErrno);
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
