/*
 * Picks the desktop whose settings count and turns those settings into the proxy for one URL. The
 * finder calls its reader on each Find, so it keeps no settings between loads, and then goes by
 * the mode: none gives no proxy, manual is worked out by ManualProxyFor, and automatic is passed
 * on to a second finder, which is made once and kept.
 */
#include "net/proxy/desktop_proxy.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "net/ascii_case.h"
#include "net/proxy/no_proxy.h"

namespace net {

namespace {

// Whether the colon-separated list `desktops` (XDG_CURRENT_DESKTOP) names one of `names`.
bool Names(std::string_view desktops, std::initializer_list<std::string_view> names) {
  std::size_t at = 0;
  // In "ubuntu:GNOME" the pieces are bytes 0 to 6 and 7 to 12. An empty list or a colon at the end
  // gives one empty piece, which equals no name; end + 1 then passes the size and ends the loop.
  while (at <= desktops.size()) {
    const std::size_t end = std::min(desktops.find(':', at), desktops.size());
    const std::string_view one = desktops.substr(at, end - at);
    for (const std::string_view name : names) {
      if (EqualsNoCase(one, name)) {
        return true;
      }
    }
    at = end + 1;
  }
  return false;
}

class TDesktopProxyFinder final : public TProxyFinder {
 public:
  TDesktopProxyFinder(TDesktopProxyReader reader,
                      std::function<std::unique_ptr<TProxyFinder>()> makePacFinder)
      : reader_(std::move(reader)), makePacFinder_(std::move(makePacFinder)) {}

  std::optional<TProxySetting> Find(const TUrl& url) override {
    const std::optional<TDesktopProxySettings> settings = reader_();
    if (!settings) {
      return std::nullopt;
    }
    switch (settings->Mode) {
      case TDesktopProxyMode::None:
        return std::nullopt;
      case TDesktopProxyMode::Manual:
        return ManualProxyFor(*settings, url, "the system's proxy settings");
      case TDesktopProxyMode::Automatic:
        break;
    }
    // If making the finder throws, the pointer stays empty and the next load tries again.
    if (!pacFinder_) {
      pacFinder_ = makePacFinder_();
    }
    return pacFinder_->Find(url);
  }

 private:
  TDesktopProxyReader reader_;
  std::function<std::unique_ptr<TProxyFinder>()> makePacFinder_;
  std::unique_ptr<TProxyFinder> pacFinder_;
};

}  // namespace

TDesktop DetectDesktop(const TEnvironment& environment) {
  if (const auto current = environment("XDG_CURRENT_DESKTOP")) {
    // KDE is asked first, so a list that names both desktops counts as KDE.
    if (Names(*current, {"KDE"})) {
      return TDesktop::Kde;
    }
    // The desktops that keep their proxy in GNOME's settings.
    if (Names(*current, {"GNOME", "Unity", "X-Cinnamon", "Budgie", "Pantheon", "MATE"})) {
      return TDesktop::Gnome;
    }
  }
  // Also reached when XDG_CURRENT_DESKTOP is set but names no desktop known above.
  if (const auto session = environment("DESKTOP_SESSION")) {
    if (Names(*session, {"gnome", "gnome-wayland", "mate"})) {
      return TDesktop::Gnome;
    }
    if (Names(*session, {"plasma", "plasmawayland", "kde", "kde-plasma"})) {
      return TDesktop::Kde;
    }
  }
  // Being set is enough here and below; the value is not looked at.
  if (environment("GNOME_DESKTOP_SESSION_ID")) {
    return TDesktop::Gnome;
  }
  if (environment("KDE_FULL_SESSION")) {
    return TDesktop::Kde;
  }
  return TDesktop::Other;
}

std::optional<TProxySetting> ManualProxyFor(const TDesktopProxySettings& settings, const TUrl& url,
                                            std::string_view source) {
  const TManualProxy& own = url.Secure ? settings.Https : settings.Http;
  const TManualProxy& chosen = own.Url.empty() ? settings.Socks : own;
  if (chosen.Url.empty() || NoProxyCovers(settings.Ignore, url.Host) != settings.IgnoreReversed) {
    return std::nullopt;
  }
  TProxySetting setting = ParseProxyUrl(chosen.Url, source);
  // A password without a user name is passed over.
  if (!chosen.User.empty()) {
    setting.User = chosen.User;
    setting.Password = chosen.Password;
  }
  return setting;
}

std::unique_ptr<TProxyFinder> MakeDesktopProxyFinder(
    TDesktopProxyReader reader, std::function<std::unique_ptr<TProxyFinder>()> makePacFinder) {
  return std::make_unique<TDesktopProxyFinder>(std::move(reader), std::move(makePacFinder));
}

}  // namespace net
