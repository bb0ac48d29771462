#include "net/proxy/http_tunnel.h"

#include "net/errors.h"
#include "net/proxy/proxy_errors.h"
#include "net/request.h"

namespace net {

std::optional<TProxyChallenge> OpenHttpTunnel(TByteStream& stream, const std::string& proxyAddress,
                                              const std::string& authority,
                                              const std::string& authorization,
                                              const TLoadLimits& limits,
                                              TLoadClock::time_point deadline) {
  stream.SendAll(BuildConnectHead(authority, authorization),
                 NextWait(limits.ReadTimeout, deadline));
  TResponseReader reader(stream);
  TResponseHead head = reader.ReadHead(limits, deadline);
  if (head.StatusLine.empty()) {
    // The client names the proxy, and knows whether a sign-in was under way.
    throw EConnClosedGracefully();
  }
  if (head.StatusCode == 407 && head.Complete) {
    // A connection-bound sign-in goes on over the same connection once the answer is dropped.
    try {
      reader.ReadBody(head);
    } catch (const EHttpProtocolError&) {
    }
    const bool kept = reader.ConnectionReusable() && !reader.HasUnread();
    return TProxyChallenge{std::move(head), kept};
  }
  if (head.StatusCode < 200 || head.StatusCode > 299 || !head.Complete) {
    throw EProxyError(proxyAddress, head.StatusLine);
  }
  if (reader.HasUnread()) {
    throw EProxyError(proxyAddress, "Unexpected data after " + head.StatusLine);
  }
  return std::nullopt;
}

}  // namespace net
