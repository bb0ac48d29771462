#include "net/url.h"

#include <algorithm>
#include <iterator>

#include "net/address.h"
#include "net/ascii_case.h"
#include "net/errors.h"

namespace net {

namespace {

struct TScheme {
  std::string_view Prefix;
  bool Secure;
  std::uint16_t DefaultPort;
};

// Indexed by TUrl::Secure.
constexpr TScheme Schemes[] = {{"http://", false, 80}, {"https://", true, 443}};
static_assert(!Schemes[false].Secure && Schemes[true].Secure);

}  // namespace

std::string_view TUrl::SchemePrefix() const {
  return Schemes[Secure].Prefix;
}

TUrl ParseUrl(std::string_view url) {
  const auto invalid = [url] { return EInvalidUrl(std::string(url)); };
  const TScheme* scheme =
      std::find_if(std::begin(Schemes), std::end(Schemes),
                   [url](const TScheme& s) { return StartsWithNoCase(url, s.Prefix); });
  if (scheme == std::end(Schemes)) {
    throw invalid();
  }
  std::string_view rest = url.substr(scheme->Prefix.size());
  rest = rest.substr(0, rest.find('#'));
  const std::size_t authorityEnd = std::min(rest.find_first_of("/?"), rest.size());
  const std::string_view authority = rest.substr(0, authorityEnd);
  const std::string_view target = rest.substr(authorityEnd);

  std::string_view hostAsWritten = authority;
  std::string_view host = authority;
  std::string_view portText;
  bool hasPort = false;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      throw invalid();
    }
    hostAsWritten = authority.substr(0, close + 1);
    host = authority.substr(1, close - 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') {
        throw invalid();
      }
      hasPort = true;
      portText = after.substr(1);
    }
  } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    hostAsWritten = host = authority.substr(0, colon);
    hasPort = true;
    portText = authority.substr(colon + 1);
  }

  TUrl result;
  result.Secure = scheme->Secure;
  result.Port = scheme->DefaultPort;
  // "host:" with nothing after the colon means the default port, as browsers read it.
  if (hasPort && !portText.empty()) {
    const std::optional<std::uint16_t> port = ParsePort(portText);
    if (!port || *port == 0) {
      throw invalid();
    }
    result.Port = *port;
  }
  if (host.empty()) {
    throw invalid();
  }
  result.Host = std::string(host);
  result.HostHeader = std::string(hostAsWritten);
  if (result.Port != scheme->DefaultPort) {
    result.HostHeader += ":" + std::to_string(result.Port);
  }
  result.Target =
      target.empty() || target.front() != '/' ? "/" + std::string(target) : std::string(target);
  return result;
}

}  // namespace net
