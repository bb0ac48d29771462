// A tunnel through an HTTP proxy: the CONNECT exchange, after which the connection carries the
// site's own bytes (TLS, for an https site) through the proxy.
#pragma once

#include <optional>
#include <string>

#include "net/byte_stream.h"
#include "net/deadline.h"
#include "net/load_limits.h"
#include "net/response_reader.h"

namespace net {

// A proxy's 407 answer: its head, and whether the connection it came on can carry the next
// request (its body was read and dropped, and the proxy keeps the connection).
struct TProxyChallenge {
  TResponseHead Head;
  bool Kept = false;
};

// Asks the HTTP proxy at the other end of `stream` (named `proxyAddress` in errors) for a tunnel
// to `authority` ("host:port"), with `authorization` as its Proxy-Authorization value when not
// empty, and reads its answer with the response limits of `limits` by `deadline`, past any interim
// responses. Returns nothing once the proxy answered 2xx, and the challenge when it answered 407.
// Throws EConnClosedGracefully when the proxy closes before it answers, and EProxyError with the
// status line for any other answer, or when the proxy sent more than
// its answer: the site speaks first on no tunnel this client opens.
std::optional<TProxyChallenge> OpenHttpTunnel(TByteStream& stream, const std::string& proxyAddress,
                                              const std::string& authority,
                                              const std::string& authorization,
                                              const TLoadLimits& limits,
                                              TLoadClock::time_point deadline);

}  // namespace net
