/*
 * Builds response bytes by concatenation, taking the length line and the chunk sizes from the text
 * passed in.
 */
#include "tests/support/http_response.h"

#include <cstdio>

namespace testsupport {

std::string HttpResponse(std::string_view statusLine, std::string_view body,
                         const std::vector<std::string>& headers) {
  std::string response(statusLine);
  response += "\r\n";
  for (const std::string& header : headers) {
    response += header + "\r\n";
  }
  response += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  response += body;
  return response;
}

std::string OkResponse(std::string_view body) {
  return HttpResponse("HTTP/1.1 200 OK", body);
}

std::string ChunkedBody(const std::vector<std::string>& chunks) {
  std::string coded;
  for (const std::string& chunk : chunks) {
    char size[32];
    // A 26-byte chunk gets the size line "1a"; an empty chunk would get "0", which a reader takes
    // for the end of the body.
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    coded += size + chunk + "\r\n";
  }
  return coded + "0\r\n\r\n";
}

}  // namespace testsupport
