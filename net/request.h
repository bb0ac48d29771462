// The head of a GET request, byte for byte as it goes on the wire.
#pragma once

#include <string>
#include <string_view>

namespace net {

// "GET <target> HTTP/1.1" and the fixed headers, each line ended by CR LF, then an empty line.
// A Cookie header follows the fixed ones only when `cookies` is not empty.
std::string BuildRequestHead(std::string_view target, std::string_view hostHeader,
                             std::string_view cookies);

}  // namespace net
