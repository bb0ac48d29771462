// A bare loopback HTTP client for the sample site's tests: bytes out, bytes in, nothing read into
// them beyond the framing, so the tests see exactly what the server sends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/socket.h"

namespace demo_test {

// A connection to 127.0.0.1:`port`; empty when refused.
net::TSocket Connect(std::uint16_t port);

// Sends all of `bytes`; false when the connection failed or took nothing for five seconds.
bool SendAll(net::TSocket& socket, std::string_view bytes);

// "GET <target> HTTP/1.1", a Host line, `extraHeaders` (each ending in CR LF) and the empty line.
std::string GetRequest(std::string_view target, std::string_view extraHeaders = "");

struct TRawResponse {
  std::string StatusLine;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;

  // The value of the first header called `name` (exact case), or nullopt.
  std::optional<std::string> Header(std::string_view name) const;
};

// Reads one response, its body framed by Content-Length (none when `headOnly`, as for HEAD).
// `pending` carries bytes that arrived beyond it into the next call. nullopt when the connection
// ends or stalls for five seconds before a whole response.
std::optional<TRawResponse> ReadResponse(net::TSocket& socket, std::string& pending,
                                         bool headOnly = false);

// True when the server closes the connection, sending nothing more, within five seconds.
bool ClosedByServer(net::TSocket& socket);

// A port nobody listens on right now: bound once to learn it, then released.
std::uint16_t FreePort();

}  // namespace demo_test
