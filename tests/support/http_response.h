// Building the bytes of an HTTP response for a scripted server's Send step.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// `statusLine`, the `headers` lines as given ("Name: value"), "Content-Length: <size of body>",
// an empty line, then `body`; every line ended by CR LF.
std::string HttpResponse(std::string_view statusLine, std::string_view body,
                         const std::vector<std::string>& headers = {});

// "HTTP/1.1 200 OK" with `body`.
std::string OkResponse(std::string_view body);

// The chunked transfer coding of `chunks` (each one chunk, in hex sizes), ended by the last chunk.
std::string ChunkedBody(const std::vector<std::string>& chunks);

}  // namespace testsupport
