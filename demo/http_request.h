// Reading request heads for the sample site's server: just what it needs to answer and to keep
// a connection in step (method, target, keep-alive, body length, the visitor cookie).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

struct THttpRequest {
  std::string Method;
  std::string Target;                // origin form: the path and any "?query"
  bool KeepAlive = true;             // the client wants the connection kept after the response
  std::uint64_t ContentLength = 0;   // body bytes after the head, read and dropped
  bool HasTransferEncoding = false;  // a body whose end this server does not look for
  std::string Visitor;               // the "visitor" cookie's value, empty when none was sent
};

struct THeadEnd {
  std::size_t HeadLength;        // the request line and header lines
  std::size_t TerminatorLength;  // the empty line after them with the line end before it
};

// Where the head in `received` ends ("\r\n\r\n", or "\n\n" from lenient clients), if it does.
std::optional<THeadEnd> FindHeadEnd(std::string_view received);

// nullopt for anything that is not an HTTP/1.0 or HTTP/1.1 request head: a bad request line,
// control characters, a header line without a name, a malformed or conflicting Content-Length.
std::optional<THttpRequest> ParseRequestHead(std::string_view head);

}  // namespace demo
