#include "tests/support/server_stream.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "net/socket_bio.h"

namespace testsupport {

void TServerStream::TFreeSsl::operator()(SSL* ssl) const {
  SSL_free(ssl);
}

TServerStream::TServerStream(net::TUniqueFd socket, SSL_CTX* tls, TWait wait)
    : socket_(std::move(socket)), wait_(std::move(wait)) {
  const int flags = ::fcntl(socket_.Get(), F_GETFL);
  ::fcntl(socket_.Get(), F_SETFL, flags | O_NONBLOCK);
  // Every send goes out at once: a reset right after it must not find it held back (Nagle waits
  // for the TLS session tickets sent just before to be acknowledged), since a reset drops what is
  // still unsent.
  const int on = 1;
  ::setsockopt(socket_.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (tls) {
    ssl_.reset(SSL_new(tls));
    BIO* bio = ssl_ ? net::NewSocketBio(socket_.Get()) : nullptr;
    if (bio) {
      SSL_set_bio(ssl_.get(), bio, bio);
    }
  }
}

TServerStream::~TServerStream() = default;

bool TServerStream::AwaitTls(int error) {
  if (error == SSL_ERROR_WANT_READ) {
    return wait_(socket_.Get(), POLLIN);
  }
  if (error == SSL_ERROR_WANT_WRITE) {
    return wait_(socket_.Get(), POLLOUT);
  }
  return false;
}

bool TServerStream::Handshake() {
  if (!ssl_) {
    return true;
  }
  for (;;) {
    ERR_clear_error();
    const int result = SSL_accept(ssl_.get());
    if (result == 1) {
      // A client that goes without close_notify ends the stream like a plain close.
      SSL_set_options(ssl_.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
      return true;
    }
    if (!AwaitTls(SSL_get_error(ssl_.get(), result))) {
      ERR_clear_error();
      return false;
    }
  }
}

std::string TServerStream::ServerName() const {
  const char* name = ssl_ ? SSL_get_servername(ssl_.get(), TLSEXT_NAMETYPE_host_name) : nullptr;
  return name ? name : "";
}

bool TServerStream::Resumed() const {
  return ssl_ && SSL_session_reused(ssl_.get()) == 1;
}

long TServerStream::ReceiveNow(char* buffer, std::size_t size) {
  if (!ssl_) {
    const ssize_t received = ::recv(socket_.Get(), buffer, size, MSG_DONTWAIT);
    if (received < 0) {
      return errno == EAGAIN || errno == EINTR ? WouldBlock : -1;
    }
    return static_cast<long>(received);
  }
  ERR_clear_error();
  std::size_t received = 0;
  const int result = SSL_read_ex(ssl_.get(), buffer, size, &received);
  if (result == 1) {
    return static_cast<long>(received);
  }
  const int error = SSL_get_error(ssl_.get(), result);
  ERR_clear_error();
  if (error == SSL_ERROR_ZERO_RETURN) {
    return 0;
  }
  return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE ? WouldBlock : -1;
}

long TServerStream::Receive(char* buffer, std::size_t size) {
  for (;;) {
    const long received = ReceiveNow(buffer, size);
    if (received != WouldBlock) {
      return received;
    }
    // A TLS read that wants to write is a rarity (renegotiation); waiting to read covers the rest.
    if (!wait_(socket_.Get(), POLLIN)) {
      return -1;
    }
  }
}

bool TServerStream::HasPending() const {
  return ssl_ && SSL_pending(ssl_.get()) > 0;
}

bool TServerStream::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (ssl_) {
      ERR_clear_error();
      std::size_t written = 0;
      const int result = SSL_write_ex(ssl_.get(), bytes.data(), bytes.size(), &written);
      if (result == 1) {
        bytes.remove_prefix(written);
      } else if (!AwaitTls(SSL_get_error(ssl_.get(), result))) {
        ERR_clear_error();
        return false;
      }
      continue;
    }
    const ssize_t sent =
        ::send(socket_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if ((errno != EAGAIN && errno != EINTR) || !wait_(socket_.Get(), POLLOUT)) {
      return false;
    }
  }
  return true;
}

void TServerStream::CloseNotify() {
  if (ssl_) {
    ERR_clear_error();
    SSL_shutdown(ssl_.get());
    ERR_clear_error();
  }
}

void TServerStream::DiscardInput() {
  char chunk[4096];
  while (::recv(socket_.Get(), chunk, sizeof chunk, MSG_DONTWAIT) > 0) {
  }
}

void TServerStream::ArmReset() {
  const linger abortive{1, 0};
  ::setsockopt(socket_.Get(), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
}

net::TUniqueFd TServerStream::Release() {
  ssl_.reset();
  return std::move(socket_);
}

}  // namespace testsupport
