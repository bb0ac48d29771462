/*
 * Turns the text of kioslaverc into desktop proxy settings. The reader finds the configuration
 * folder and loads the whole file at each call, so an edit counts from the next load on. The
 * parser goes through the text line by line, remembering whether it is inside the proxy group, and
 * rewrites KDE's way of writing a proxy as a URL.
 */
#include "net/proxy/kde_proxy_reader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "net/ascii_case.h"

namespace net {

namespace {

// Also drops the "\r" that a file with CRLF line ends leaves on each line. Blank text returns
// early, since substr would throw on npos.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A proxy as KDE writes it, with `scheme` when it names none: KDE puts a blank before the port,
// and calls SOCKS5 "socks".
TManualProxy Proxy(std::string_view written, std::string_view scheme) {
  if (written.empty()) {
    return {};
  }
  std::string url(written);
  if (const std::size_t blank = url.rfind(' '); blank != std::string::npos) {
    url[blank] = ':';
  }
  if (url.find("://") == std::string::npos) {
    url = std::string(scheme) + "://" + url;
  } else if (StartsWithNoCase(url, "socks://")) {
    url.replace(0, 5, "socks5");
  }
  return {url, {}, {}};
}

}  // namespace

TDesktopProxySettings ParseKioslaverc(std::string_view text) {
  TDesktopProxySettings settings;
  bool inGroup = false;
  std::size_t at = 0;
  while (at < text.size()) {
    // A last line without a line end runs to the end of the text.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = Trimmed(text.substr(at, end - at));
    at = end + 1;
    if (line.starts_with('[')) {
      // Any other group header ends the proxy group, so keys of the same name elsewhere in the
      // file don't count. The header must match exactly, case included.
      inGroup = line == "[Proxy Settings]";
      continue;
    }
    // The first "=" splits the line, so a value may hold more of them.
    const std::size_t equals = line.find('=');
    if (!inGroup || equals == std::string_view::npos) {
      continue;
    }
    std::string_view key = Trimmed(line.substr(0, equals));
    // A key may carry KDE's flags, as in "httpProxy[$e]".
    key = key.substr(0, key.find('['));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    // When a key comes twice in the group, the later line wins.
    if (key == "ProxyType") {
      settings.Mode = value == "1"   ? TDesktopProxyMode::Manual
                      : value == "2" ? TDesktopProxyMode::Automatic
                      : value == "3" ? TDesktopProxyMode::Automatic
                                     : TDesktopProxyMode::None;
    } else if (key == "httpProxy") {
      settings.Http = Proxy(value, "http");
    } else if (key == "httpsProxy") {
      settings.Https = Proxy(value, "http");
    } else if (key == "socksProxy") {
      settings.Socks = Proxy(value, "socks5");
    } else if (key == "NoProxyFor") {
      settings.Ignore = value;
    } else if (key == "ReversedException") {
      settings.IgnoreReversed = value == "true";
    }
  }
  return settings;
}

TDesktopProxyReader MakeKdeProxyReader(TEnvironment environment) {
  return [environment = std::move(environment)]() -> std::optional<TDesktopProxySettings> {
    std::string folder;
    // An empty XDG_CONFIG_HOME counts as unset. With HOME "/home/user" the file is then
    // /home/user/.config/kioslaverc.
    if (const auto config = environment("XDG_CONFIG_HOME"); config && !config->empty()) {
      folder = *config;
    } else if (const auto home = environment("HOME")) {
      folder = *home + "/.config";
    } else {
      return std::nullopt;
    }
    std::ifstream file(folder + "/kioslaverc", std::ios::binary);
    if (!file) {
      return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return ParseKioslaverc(text);
  };
}

}  // namespace net
