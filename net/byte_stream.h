// A connection to the site as the client uses it, plain TCP or TLS: the same to everything above.
#pragma once

#include <string_view>

#include "net/byte_source.h"

namespace net {

class TByteStream : public TByteSource {
 public:
  // Writes all of `bytes`, handing them to the system in one piece where it takes them whole.
  // A connection that fails gives ESocketError (or, over TLS, ETlsError), never SIGPIPE.
  virtual void SendAll(std::string_view bytes) = 0;

  // True when the connection can no longer carry a request: the peer closed or reset it, or sent
  // bytes nobody asked for. Does not wait.
  virtual bool IsStale() = 0;
};

}  // namespace net
