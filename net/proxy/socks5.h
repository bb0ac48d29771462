// A tunnel through a SOCKS5 proxy (RFC 1928), with user name and password (RFC 1929) when the
// setting gives them. The proxy is given the site's name and looks it up itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "net/byte_stream.h"
#include "net/deadline.h"
#include "net/proxy/proxy_setting.h"

namespace net {

// Has the SOCKS5 proxy `proxy` at the other end of `stream` connect to `host`:`port`. Every reply
// is read to exactly its announced length, each wait at most `waitTimeout` and all by `deadline`.
// Throws EProxyError with one sentence for each way the proxy can refuse or fail.
void OpenSocks5Tunnel(TByteStream& stream, const TProxySetting& proxy, const std::string& host,
                      std::uint16_t port, std::chrono::milliseconds waitTimeout,
                      TLoadClock::time_point deadline);

}  // namespace net
