// A connection to the site as the client uses it, plain TCP or TLS: the same to everything above.
#pragma once

#include <chrono>
#include <string_view>

#include "net/byte_source.h"

namespace net {

class TByteStream : public TByteSource {
 public:
  // Writes all of `bytes`, handing them to the system in one piece where it takes them whole, and
  // waiting at most `timeout` each time it cannot take more (zero or negative: without limit). A
  // connection that fails gives ESocketError (or, over TLS, ETlsError), never SIGPIPE; a wait
  // that runs out gives EReadTimeout.
  virtual void SendAll(std::string_view bytes, std::chrono::milliseconds timeout) = 0;

  // True when the connection can no longer carry a request: the peer closed or reset it, or sent
  // bytes nobody asked for. Does not wait.
  virtual bool IsStale() = 0;

  // Whether the peer has ended or broken the connection, as a transfer found: a receive read its
  // end (a close, or over TLS a close_notify), or a transfer failed with a reset, an abort or a
  // write after the end.
  virtual bool PeerGone() const = 0;
};

}  // namespace net
