#include "net/proxy/proxy_auth.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "net/ascii_case.h"

namespace net {

namespace {

constexpr std::size_t MaxSchemes = 8;
constexpr std::size_t MaxSchemeLength = 32;

bool IsTokenCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// The schemes of the challenges in one Proxy-Authenticate value: a challenge is a scheme token,
// then parameters ("realm=..."); challenges and parameters are both separated by commas, and a
// piece that begins with a token not followed by "=" starts a new challenge.
void AddSchemes(std::string_view value, std::vector<std::string>& schemes) {
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= value.size(); ++i) {
    if (i < value.size() && value[i] == '"' && (i == 0 || value[i - 1] != '\\')) {
      quoted = !quoted;
    }
    if (i < value.size() && (quoted || value[i] != ',')) {
      continue;
    }
    std::string_view piece = value.substr(start, i - start);
    start = i + 1;
    while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) {
      piece.remove_prefix(1);
    }
    const std::size_t tokenEnd =
        std::find_if_not(piece.begin(), piece.end(), IsTokenCharacter) - piece.begin();
    std::string_view rest = piece.substr(tokenEnd);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
      rest.remove_prefix(1);
    }
    // A proxy names a handful of schemes at most; a flood of them only costs the message.
    if (tokenEnd > 0 && (rest.empty() || rest.front() != '=') && schemes.size() < MaxSchemes) {
      schemes.emplace_back(piece.substr(0, std::min(tokenEnd, MaxSchemeLength)));
    }
  }
}

}  // namespace

EProxyAuthRequired AuthRequired(const std::string& proxyAddress, const TResponseHead& head) {
  std::vector<std::string> schemes;
  for (const std::string& value : head.FindAll({"Proxy-Authenticate"})) {
    AddSchemes(value, schemes);
  }
  // A proxy that names no scheme at all is taken to want Basic, the one every proxy knows.
  const bool basic =
      schemes.empty() || std::any_of(schemes.begin(), schemes.end(),
                                     [](const std::string& s) { return EqualsNoCase(s, "Basic"); });
  std::string named;
  for (const std::string& scheme : schemes) {
    named += (named.empty() ? "" : ", ") + scheme;
  }
  return EProxyAuthRequired(proxyAddress, head.StatusLine, basic, named);
}

}  // namespace net
