/*
 * Splits a URL by narrowing views over the caller's text and copies the pieces into strings only
 * at the end. ParseUrl matches the scheme in the Schemes table, drops the fragment, cuts the rest
 * into authority and target, and leaves the authority to SplitAuthority. That scheme's row also
 * supplies the default port, which decides later whether HostHeader shows a port.
 */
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

std::string TUrl::Origin() const {
  return std::string(SchemePrefix()) + HostHeader;
}

// The views in the result point into `authority`, so its text must outlive them; ParseUrl copies
// them into TUrl's own strings.
std::optional<TAuthority> SplitAuthority(std::string_view authority, std::uint16_t defaultPort) {
  TAuthority split;
  split.HostAsWritten = split.Host = authority;
  split.Port = defaultPort;
  std::string_view portText;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      return std::nullopt;
    }
    split.Bracketed = true;
    split.HostAsWritten = authority.substr(0, close + 1);
    // The opening bracket is at 0, so `close` is at least 1 and the length cannot wrap. For
    // "[::1]:8080", `close` is 4: Host is "::1", HostAsWritten "[::1]" and the port text "8080".
    split.Host = authority.substr(1, close - 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after.front() != ':') {
      return std::nullopt;
    }
    portText = after.empty() ? after : after.substr(1);
  } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    split.HostAsWritten = split.Host = authority.substr(0, colon);
    portText = authority.substr(colon + 1);
  }
  if (!portText.empty()) {
    const std::optional<std::uint16_t> port = ParsePort(portText);
    if (!port || *port == 0) {
      return std::nullopt;
    }
    split.Port = *port;
  }
  // Checked after both branches, so that "", ":80" and "[]" are all refused here.
  if (split.Host.empty()) {
    return std::nullopt;
  }
  return split;
}

std::string HostAndPort(std::string_view host, std::uint16_t port) {
  // A colon in the host is taken as the mark of an IPv6 address, so `host` must come without
  // brackets or it gets a second pair.
  const std::string written =
      host.find(':') != std::string_view::npos ? "[" + std::string(host) + "]" : std::string(host);
  return written + ":" + std::to_string(port);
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
  // With neither "/" nor "?", find_first_of gives npos, which min brings down to the length,
  // leaving an empty target.
  const std::size_t authorityEnd = std::min(rest.find_first_of("/?"), rest.size());
  const std::string_view authority = rest.substr(0, authorityEnd);
  const std::string_view target = rest.substr(authorityEnd);

  const std::optional<TAuthority> split = SplitAuthority(authority, scheme->DefaultPort);
  if (!split) {
    throw invalid();
  }
  TUrl result;
  result.Secure = scheme->Secure;
  result.Port = split->Port;
  result.Host = std::string(split->Host);
  result.HostHeader = std::string(split->HostAsWritten);
  if (result.Port != scheme->DefaultPort) {
    result.HostHeader += ":" + std::to_string(result.Port);
  }
  result.Target =
      target.empty() || target.front() != '/' ? "/" + std::string(target) : std::string(target);
  return result;
}

}  // namespace net
