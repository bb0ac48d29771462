// Base64 (RFC 4648, with padding), as sign-in tokens and Basic credentials travel in headers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace net {

std::string Base64Encode(std::string_view bytes);

// The bytes of `text`, or nullopt when it is not base64: a character outside the alphabet, a
// length that no padding explains, or padding anywhere but at the end.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace net
