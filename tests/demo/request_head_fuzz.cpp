// libFuzzer entry for the sample site's reading of requests: the input is what a client sent on one
// connection, read as the site's server reads it (demo/http_server.cpp): blank lines before a
// request skipped, its head found and parsed, its body dropped, then the next request. Any crash is
// a finding, and so is a head end outside the bytes or not the first one, or a request taken whose
// method, target or visitor cookie could not have come from a well-formed request line and headers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "demo/http_request.h"
#include "demo/routes.h"

namespace {

void Check(bool holds) {
  if (!holds) {
    std::abort();
  }
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7F;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view received(reinterpret_cast<const char*>(data), size);
  for (;;) {
    received.remove_prefix(std::min(received.find_first_not_of("\r\n"), received.size()));
    const std::optional<demo::THeadEnd> end = demo::FindHeadEnd(received);
    if (!end) {
      return 0;
    }
    const std::size_t headAndEnd = end->HeadLength + end->TerminatorLength;
    Check(headAndEnd <= received.size());
    const std::string_view terminator = received.substr(end->HeadLength, end->TerminatorLength);
    Check(terminator == "\r\n\r\n" || terminator == "\n\n");
    // The first end: none ends earlier.
    const std::string_view before = received.substr(0, headAndEnd - 1);
    Check(before.find("\n\n") == std::string_view::npos &&
          before.find("\r\n\r\n") == std::string_view::npos);

    const std::optional<demo::THttpRequest> request =
        demo::ParseRequestHead(received.substr(0, end->HeadLength));
    received.remove_prefix(headAndEnd);
    if (!request || request->HasTransferEncoding) {
      return 0;  // the server answers and closes the connection
    }
    Check(!request->Method.empty() && request->Method.find(' ') == std::string::npos);
    Check(request->Target.starts_with('/') && request->Target.find(' ') == std::string::npos);
    Check(!HasControlCharacter(request->Method) && !HasControlCharacter(request->Target) &&
          !HasControlCharacter(request->Visitor));
    if (const std::optional<demo::TPageAddress> page = demo::ParsePageAddress(request->Target)) {
      Check(page->Page >= 0);
    }
    received.remove_prefix(
        static_cast<std::size_t>(std::min<std::uint64_t>(request->ContentLength, received.size())));
  }
}
