#include "net/proxy/proxy_setting.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "net/address.h"
#include "net/ascii_case.h"
#include "net/url.h"

namespace net {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  const char lower = LowerAscii(c);
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// `text` with its %XX escapes decoded; nullopt for a broken escape.
std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    if (i + 2 >= text.size()) {
      return std::nullopt;
    }
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

bool IsSchemeCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

struct TKnownScheme {
  std::string_view Name;
  TProxyKind Kind;
  std::uint16_t DefaultPort;
};

constexpr TKnownScheme KnownSchemes[] = {
    {"http", TProxyKind::Http, 80},
    {"socks5", TProxyKind::Socks5, 1080},
    {"socks5h", TProxyKind::Socks5, 1080},
};

}  // namespace

std::string TProxySetting::Address() const {
  return HostAndPort(Host, Port);
}

TProxySetting ParseProxyUrl(std::string_view url, std::string_view source) {
  const auto invalid = [source] {
    return EProxySettingError("The proxy in " + std::string(source) +
                              " is not a valid proxy address.");
  };
  while (!url.empty() && std::isspace(static_cast<unsigned char>(url.front()))) {
    url.remove_prefix(1);
  }
  while (!url.empty() && std::isspace(static_cast<unsigned char>(url.back()))) {
    url.remove_suffix(1);
  }

  std::string scheme = "http";
  if (const std::size_t separator = url.find("://"); separator != std::string_view::npos) {
    const std::string_view written = url.substr(0, separator);
    if (written.empty() || written.size() > 16 ||
        !std::all_of(written.begin(), written.end(), IsSchemeCharacter)) {
      throw invalid();
    }
    scheme = LowerAscii(written);
    url.remove_prefix(separator + 3);
  }
  const TKnownScheme* known =
      std::find_if(std::begin(KnownSchemes), std::end(KnownSchemes),
                   [&scheme](const TKnownScheme& s) { return s.Name == scheme; });
  if (known == std::end(KnownSchemes)) {
    throw EProxySettingError("The proxy in " + std::string(source) + " is a " + scheme +
                             " proxy, which this program cannot use: use http, socks5 or "
                             "socks5h.");
  }

  const std::string_view authority = url.substr(0, std::min(url.find_first_of("/?#"), url.size()));
  std::string_view hostAndPort = authority;
  TProxySetting setting;
  setting.Kind = known->Kind;
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view userInfo = authority.substr(0, at);
    const std::size_t colon = userInfo.find(':');
    const std::optional<std::string> user = PercentDecoded(userInfo.substr(0, colon));
    const std::optional<std::string> password = PercentDecoded(
        colon == std::string_view::npos ? std::string_view() : userInfo.substr(colon + 1));
    if (!user || !password) {
      throw invalid();
    }
    setting.User = *user;
    setting.Password = *password;
    hostAndPort = authority.substr(at + 1);
  }

  const std::optional<TAuthority> split = SplitAuthority(hostAndPort, known->DefaultPort);
  // A bracketed host is an IPv6 address; any other a name or an IPv4 address.
  if (!split ||
      (split->Bracketed ? !NumericAddress(split->Host, 0)
                        : !std::all_of(split->Host.begin(), split->Host.end(), IsNameCharacter))) {
    throw invalid();
  }
  setting.Port = split->Port;
  setting.Host = std::string(split->Host);
  return setting;
}

}  // namespace net
