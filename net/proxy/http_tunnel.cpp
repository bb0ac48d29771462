#include "net/proxy/http_tunnel.h"

#include "net/proxy/proxy_auth.h"
#include "net/proxy/proxy_errors.h"
#include "net/request.h"
#include "net/response_reader.h"

namespace net {

void OpenHttpTunnel(TByteStream& stream, const std::string& proxyAddress,
                    const std::string& authority, const std::string& authorization,
                    const TLoadLimits& limits, TLoadClock::time_point deadline) {
  stream.SendAll(BuildConnectHead(authority, authorization),
                 NextWait(limits.ReadTimeout, deadline));
  TResponseReader reader(stream);
  const TResponseHead head = reader.ReadHead(limits, deadline);
  if (head.StatusLine.empty()) {
    throw EProxyError(proxyAddress, EConnClosedGracefully().what());
  }
  if (head.StatusCode == 407) {
    throw AuthRequired(proxyAddress, head);
  }
  if (head.StatusCode < 200 || head.StatusCode > 299 || !head.Complete) {
    throw EProxyError(proxyAddress, head.StatusLine);
  }
  if (reader.HasUnread()) {
    throw EProxyError(proxyAddress, "Unexpected data after " + head.StatusLine);
  }
}

}  // namespace net
