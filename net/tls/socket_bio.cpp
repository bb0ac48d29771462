/*
 * Turns OpenSSL's BIO callbacks into SendSome and ReceiveSome calls on a TSocket. NewSocketBio
 * gives each BIO its own record; Write and Read go through Transfer, which notes there the failure
 * or the end of the stream for SocketBioError and Control to report, and Destroy frees the record
 * but not the socket.
 */
#include "net/tls/socket_bio.h"

#include <openssl/bio.h>

#include <climits>
#include <string_view>

#include "net/socket.h"

namespace net {

namespace {

struct TSocketBioData {
  TSocket& Socket;
  int Error = 0;
  bool Eof = false;  // a read found the peer's end of the stream
};

TSocketBioData& DataOf(BIO* bio) {
  return *static_cast<TSocketBioData*>(BIO_get_data(bio));
}

// Both directions: `transfer` moves up to `size` bytes through the socket.
template <typename TMove>
int Transfer(BIO* bio, std::size_t size, bool reading, TMove move) {
  TSocketBioData& data = DataOf(bio);
  // A retry flag left from an earlier transfer would make a real failure look like one to try
  // again.
  BIO_clear_retry_flags(bio);
  // The cap keeps the byte count within the int that a BIO callback returns.
  const TSocket::TTransfer done = move(data.Socket, size > INT_MAX ? INT_MAX : size);
  // Would-block is no failure, so it clears the code just as a successful transfer does.
  data.Error = done.WouldBlock() ? 0 : done.Error;
  if (done.Error == 0) {
    // Once set, Eof stays set. A read of size 0 also moves 0 bytes but says nothing about the
    // peer, hence the size test.
    data.Eof = data.Eof || (reading && done.Bytes == 0 && size > 0);
    return static_cast<int>(done.Bytes);
  }
  if (done.WouldBlock()) {
    if (reading) {
      BIO_set_retry_read(bio);
    } else {
      BIO_set_retry_write(bio);
    }
  }
  // OpenSSL tries again after -1 only when a retry flag is set; otherwise it takes the transfer as
  // failed.
  return -1;
}

int Write(BIO* bio, const char* buffer, int size) {
  return Transfer(bio, static_cast<std::size_t>(size), false,
                  [buffer](TSocket& socket, std::size_t n) {
                    return socket.SendSome(std::string_view(buffer, n));
                  });
}

int Read(BIO* bio, char* buffer, int size) {
  return Transfer(
      bio, static_cast<std::size_t>(size), true,
      [buffer](TSocket& socket, std::size_t n) { return socket.ReceiveSome(buffer, n); });
}

long Control(BIO* bio, int command, long, void*) {
  switch (command) {
    case BIO_CTRL_FLUSH:
      // OpenSSL flushes after each flight of handshake messages; a socket has nothing to flush.
      return 1;
    case BIO_CTRL_EOF:
      // How OpenSSL tells a peer that closed from a failed read.
      return DataOf(bio).Eof ? 1 : 0;
    // Zero tells OpenSSL that the command is not supported.
    default:
      return 0;
  }
}

int Destroy(BIO* bio) {
  delete static_cast<TSocketBioData*>(BIO_get_data(bio));
  BIO_set_data(bio, nullptr);
  return 1;
}

const BIO_METHOD* Method() {
  // Made once for the process, on first use, and shared by every BIO; it is never freed.
  static BIO_METHOD* const method = [] {
    BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "quotvane socket");
    if (made) {
      BIO_meth_set_write(made, Write);
      BIO_meth_set_read(made, Read);
      BIO_meth_set_ctrl(made, Control);
      BIO_meth_set_destroy(made, Destroy);
    }
    return made;
  }();
  return method;
}

}  // namespace

BIO* NewSocketBio(TSocket& socket) {
  const BIO_METHOD* method = Method();
  BIO* bio = method ? BIO_new(method) : nullptr;
  if (bio) {
    BIO_set_data(bio, new TSocketBioData{socket});
    // OpenSSL refuses to read or write through a BIO not marked as initialised. The record is
    // attached first because the callbacks dereference it unchecked.
    BIO_set_init(bio, 1);
  }
  return bio;
}

int SocketBioError(BIO* bio) {
  return DataOf(bio).Error;
}

}  // namespace net
