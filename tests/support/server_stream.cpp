/*
 * Moves bytes between a test's connection and its peer, straight through the socket or through an
 * SSL object attached to that same socket. A null ssl_ selects the plain path in each method. A
 * call that cannot go on at once leads to the injected wait_ and is then tried again, so a false
 * from wait_ is what ends a blocked Handshake(), Receive() or Send(). Over TLS, Handshake() comes
 * before any reading or writing.
 */
#include "tests/support/server_stream.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "net/tls/socket_bio.h"

namespace testsupport {

void TServerStream::TFreeSsl::operator()(SSL* ssl) const {
  SSL_free(ssl);
}

TServerStream::TServerStream(net::TSocket socket, SSL_CTX* tls, TWait wait)
    : socket_(std::move(socket)), wait_(std::move(wait)) {
  // Every send goes out at once: a reset right after it must not find it held back (Nagle waits
  // for the TLS session tickets sent just before to be acknowledged), since a reset drops what is
  // still unsent.
  socket_.SendAtOnce();
  if (tls) {
    ssl_.reset(SSL_new(tls));
    BIO* bio = ssl_ ? net::NewSocketBio(socket_) : nullptr;
    if (bio) {
      // One BIO serves both directions; SSL_set_bio takes over its single reference, and SSL_free
      // drops it.
      SSL_set_bio(ssl_.get(), bio, bio);
    }
  }
}

TServerStream::~TServerStream() = default;

// True means the caller must repeat the same TLS call; any error but the two WANT codes is final.
bool TServerStream::AwaitTls(int error) {
  if (error == SSL_ERROR_WANT_READ) {
    return wait_(socket_, net::TSocket::Readable);
  }
  if (error == SSL_ERROR_WANT_WRITE) {
    return wait_(socket_, net::TSocket::Writable);
  }
  return false;
}

bool TServerStream::Handshake() {
  if (!ssl_) {
    return true;
  }
  for (;;) {
    // SSL_get_error also looks at the thread's error queue, so a stale entry would make a mere
    // WANT_READ look like a failure.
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
    const net::TSocket::TTransfer received = socket_.ReceiveSome(buffer, size);
    if (received.Error != 0) {
      return received.WouldBlock() ? WouldBlock : -1;
    }
    return static_cast<long>(received.Bytes);
  }
  ERR_clear_error();
  std::size_t received = 0;
  const int result = SSL_read_ex(ssl_.get(), buffer, size, &received);
  if (result == 1) {
    return static_cast<long>(received);
  }
  const int error = SSL_get_error(ssl_.get(), result);
  ERR_clear_error();
  // Besides close_notify, this covers a bare end of the stream, because of the option Handshake()
  // sets.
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
    if (!wait_(socket_, net::TSocket::Readable)) {
      return -1;
    }
  }
}

// A 10000-byte record read into a 4096-byte buffer leaves 5904 bytes inside OpenSSL while the
// socket may have nothing more to report.
bool TServerStream::HasPending() const {
  return ssl_ && SSL_pending(ssl_.get()) > 0;
}

bool TServerStream::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (ssl_) {
      ERR_clear_error();
      std::size_t written = 0;
      // After a wait, the retry passes the same pointer and length, as OpenSSL requires, since
      // `bytes` shrinks only on success.
      const int result = SSL_write_ex(ssl_.get(), bytes.data(), bytes.size(), &written);
      if (result == 1) {
        bytes.remove_prefix(written);
      } else if (!AwaitTls(SSL_get_error(ssl_.get(), result))) {
        ERR_clear_error();
        return false;
      }
      continue;
    }
    const net::TSocket::TTransfer sent = socket_.SendSome(bytes);
    bytes.remove_prefix(sent.Bytes);
    if (sent.Failed() || (sent.WouldBlock() && !wait_(socket_, net::TSocket::Writable))) {
      return false;
    }
  }
  return true;
}

void TServerStream::CloseNotify() {
  if (ssl_) {
    ERR_clear_error();
    // Called once, so it does not wait for the peer's own close_notify.
    SSL_shutdown(ssl_.get());
    ERR_clear_error();
  }
}

void TServerStream::DiscardInput() {
  char chunk[4096];
  // Reads beneath TLS, so records are dropped still encrypted and the session cannot be read
  // afterwards.
  while (socket_.ReceiveSome(chunk, sizeof chunk).Bytes > 0) {
  }
}

void TServerStream::ArmReset() {
  socket_.AbortOnClose();
}

net::TSocket TServerStream::Release() {
  // Frees the TLS side while socket_ still holds the connection its BIO was made for.
  ssl_.reset();
  return std::move(socket_);
}

}  // namespace testsupport
