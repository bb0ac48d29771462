// The proxy settings a desktop keeps for its programs, as a small reader per desktop gives them
// (gnome_proxy_reader.h, kde_proxy_reader.h), and the proxy they name for a site. Only settings
// that name a PAC file or auto-detection need a PAC engine; none and manual ones are answered here.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/proxy/proxy_finder.h"
#include "net/proxy/proxy_setting.h"
#include "net/url.h"

namespace net {

// The desktops whose own proxy settings the program reads.
enum class TDesktop { Gnome, Kde, Other };

// The user's desktop, told as libproxy and browsers tell it: XDG_CURRENT_DESKTOP, else
// DESKTOP_SESSION, GNOME_DESKTOP_SESSION_ID and KDE_FULL_SESSION.
TDesktop DetectDesktop(const TEnvironment& environment);

enum class TDesktopProxyMode {
  None,       // every site straight
  Manual,     // the proxies the user typed in
  Automatic,  // a PAC file or auto-detection, which only a PAC engine answers
};

// A proxy the user typed into the desktop's settings.
struct TManualProxy {
  std::string Url;  // a proxy URL without credentials; empty: none
  std::string User;
  std::string Password;
};

struct TDesktopProxySettings {
  TDesktopProxyMode Mode = TDesktopProxyMode::None;
  TManualProxy Http;            // for http sites
  TManualProxy Https;           // for https sites
  TManualProxy Socks;           // for a site whose scheme has no proxy of its own
  std::string Ignore;           // the hosts reached straight, a list as no_proxy writes it
  bool IgnoreReversed = false;  // Ignore names instead the only hosts reached through the proxy
};

// The proxy that manual settings name for `url`, nullopt to reach it straight. Throws
// EProxySettingError, naming `source`, for a proxy that cannot be used.
std::optional<TProxySetting> ManualProxyFor(const TDesktopProxySettings& settings, const TUrl& url,
                                            std::string_view source);

// The desktop's settings as they are now, nullopt where the desktop keeps none.
using TDesktopProxyReader = std::function<std::optional<TDesktopProxySettings>()>;

// The system's proxy settings read through `reader` at each load. Automatic settings go to the
// finder that `makePacFinder` makes at the first load that needs it, since a PAC engine costs a
// start-up's worth of time and memory that no other setting needs.
std::unique_ptr<TProxyFinder> MakeDesktopProxyFinder(
    TDesktopProxyReader reader, std::function<std::unique_ptr<TProxyFinder>()> makePacFinder);

}  // namespace net
