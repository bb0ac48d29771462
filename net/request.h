// The head of a GET request, byte for byte as it goes on the wire.
#pragma once

#include <string>
#include <string_view>

namespace net {

// "GET <target> HTTP/1.1" and the fixed headers, each line ended by CR LF, then an empty line.
// A Cookie header follows the fixed ones only when `cookies` is not empty, and a
// Proxy-Authorization header after it only when `proxyAuthorization` is not empty. Through an
// HTTP proxy the target is the whole address ("http://host/path"), in the same head.
std::string BuildRequestHead(std::string_view target, std::string_view hostHeader,
                             std::string_view cookies, std::string_view proxyAuthorization = {});

// "CONNECT <authority> HTTP/1.1", asking an HTTP proxy for a tunnel to `authority` ("host:port"),
// with a Host line naming the same, the client's User-Agent and, when not empty, a
// Proxy-Authorization line; then an empty line.
std::string BuildConnectHead(std::string_view authority, std::string_view proxyAuthorization);

}  // namespace net
