// What a 407 answer asks for: the authentication schemes in its Proxy-Authenticate headers.
#pragma once

#include <string>

#include "net/proxy/proxy_errors.h"
#include "net/response_reader.h"

namespace net {

// The error for the 407 answer `head` of the proxy at `proxyAddress`.
EProxyAuthRequired AuthRequired(const std::string& proxyAddress, const TResponseHead& head);

}  // namespace net
