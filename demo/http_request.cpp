/*
 * Turns the bytes a client sends into a request. FindHeadEnd locates the end of the head, and
 * ParseRequestHead then takes the head without its empty line and walks it line by line, the first
 * through ParseRequestLine and the others through ParseHeaderLine. The first line refused ends the
 * parse with nullopt. The helpers work on views into the caller's buffer, while the result holds
 * its own strings and so outlives that buffer.
 */
#include "demo/http_request.h"

#include <algorithm>

namespace demo {

namespace {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && blank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

bool HasControlCharacter(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20; the cast
    // lets windows-1251 or UTF-8 text pass.
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7F;
  });
}

// Calls `each` with every comma- or semicolon-separated, trimmed item of a header value.
template <typename F>
void ForEachItem(std::string_view value, char separator, F each) {
  while (!value.empty()) {
    const std::size_t end = std::min(value.find(separator), value.size());
    each(Trim(value.substr(0, end)));
    // The last item has no separator after it, so end + 1 would run past the text. "a,b" gives "a"
    // and "b"; "a," gives only "a".
    value.remove_prefix(std::min(end + 1, value.size()));
  }
}

std::optional<std::uint64_t> ParseLength(std::string_view text) {
  // Eighteen digits stay below 10^18, so the sum cannot overflow 64 bits. Leading zeros count
  // towards the eighteen.
  if (text.empty() || text.size() > 18) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// An absolute-form target ("http://host/path") is cut to its path, the form the routes know.
std::optional<std::string_view> OriginForm(std::string_view target) {
  constexpr std::string_view Scheme = "http://";
  if (target.size() >= Scheme.size() && EqualsIgnoringCase(target.substr(0, 7), Scheme)) {
    const std::size_t path = target.find('/', Scheme.size());
    return path == std::string_view::npos ? std::string_view("/") : target.substr(path);
  }
  if (target.empty() || target.front() != '/') {
    return std::nullopt;
  }
  return target;
}

bool ParseRequestLine(std::string_view line, THttpRequest& request) {
  const std::size_t first = line.find(' ');
  const std::size_t second = line.find(' ', first + 1);
  // Exactly two spaces, with something before the first and between them: "GET /a HTTP/1.1" has
  // them at 3 and 6.
  if (first == 0 || first == std::string_view::npos || second == std::string_view::npos ||
      second == first + 1 || line.find(' ', second + 1) != std::string_view::npos) {
    return false;
  }
  const std::string_view version = line.substr(second + 1);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    return false;
  }
  const std::optional<std::string_view> target =
      OriginForm(line.substr(first + 1, second - first - 1));
  if (!target) {
    return false;
  }
  request.Method = line.substr(0, first);
  request.Target = *target;
  // Only the version's default; a Connection header further down can still change it.
  request.KeepAlive = version == "HTTP/1.1";
  return true;
}

bool ParseHeaderLine(std::string_view line, THttpRequest& request, bool& lengthSeen) {
  const std::size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) {
    return false;
  }
  const std::string_view name = line.substr(0, colon);
  if (name.find_first_of(" \t") != std::string_view::npos) {
    return false;  // also refuses folded continuation lines, which begin with a blank
  }
  const std::string_view value = Trim(line.substr(colon + 1));
  if (EqualsIgnoringCase(name, "Connection")) {
    ForEachItem(value, ',', [&](std::string_view option) {
      if (EqualsIgnoringCase(option, "close")) {
        request.KeepAlive = false;
      } else if (EqualsIgnoringCase(option, "keep-alive")) {
        request.KeepAlive = true;
      }
    });
  } else if (EqualsIgnoringCase(name, "Content-Length")) {
    const std::optional<std::uint64_t> length = ParseLength(value);
    // A repeated length is accepted when it agrees: 5 and 5 pass, 5 and 6 do not, as the end of
    // the body would be in doubt.
    if (!length || (lengthSeen && *length != request.ContentLength)) {
      return false;
    }
    request.ContentLength = *length;
    lengthSeen = true;
  } else if (EqualsIgnoringCase(name, "Transfer-Encoding")) {
    request.HasTransferEncoding = true;
  } else if (EqualsIgnoringCase(name, "Cookie")) {
    ForEachItem(value, ';', [&](std::string_view cookie) {
      if (cookie.starts_with("visitor=")) {
        request.Visitor = cookie.substr(8);
      }
    });
  }
  return true;
}

}  // namespace

std::optional<THeadEnd> FindHeadEnd(std::string_view received) {
  const std::size_t crlf = received.find("\r\n\r\n");
  const std::size_t lf = received.find("\n\n");
  if (crlf == std::string_view::npos && lf == std::string_view::npos) {
    return std::nullopt;
  }
  // "\r\n\r\n" holds "\n\r\n", not "\n\n", so whichever comes first ends the head.
  if (crlf != std::string_view::npos && (lf == std::string_view::npos || crlf < lf)) {
    return THeadEnd{crlf, 4};
  }
  return THeadEnd{lf, 2};
}

std::optional<THttpRequest> ParseRequestHead(std::string_view head) {
  THttpRequest request;
  bool requestLine = true;
  bool lengthSeen = false;
  // The second condition sends an empty head through the loop once, so that ParseRequestLine
  // refuses it instead of a default request being returned.
  while (!head.empty() || requestLine) {
    const std::size_t end = std::min(head.find('\n'), head.size());
    std::string_view line = head.substr(0, end);
    head.remove_prefix(std::min(end + 1, head.size()));
    // Must come before the control character check, which would refuse the '\r' of a normal line
    // end; one elsewhere in the line still fails there.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (HasControlCharacter(line)) {
      return std::nullopt;
    }
    if (requestLine) {
      if (!ParseRequestLine(line, request)) {
        return std::nullopt;
      }
      requestLine = false;
    } else if (!ParseHeaderLine(line, request, lengthSeen)) {
      return std::nullopt;
    }
  }
  return request;
}

}  // namespace demo
