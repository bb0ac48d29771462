// The system's proxy settings on Linux: the desktop's own, read as browsers read them (GNOME's
// through GSettings, KDE's kioslaverc), with libproxy brought in only where they name a PAC file or
// auto-detection. Elsewhere libproxy would read the environment alone, which the program has read
// already, so nothing more is read there.
#include <optional>
#include <utility>

#include "net/proxy/desktop_proxy.h"
#include "net/proxy/gnome_proxy_reader.h"
#include "net/proxy/kde_proxy_reader.h"
#include "net/proxy/libproxy_finder.h"
#include "net/proxy/proxy_finder.h"

namespace net {

std::unique_ptr<TProxyFinder> MakeSystemProxyFinder() {
  TEnvironment environment = ProcessEnvironment();
  TDesktopProxyReader reader = [] { return std::optional<TDesktopProxySettings>(); };
  switch (DetectDesktop(environment)) {
    case TDesktop::Gnome:
      reader = MakeGnomeProxyReader();
      break;
    case TDesktop::Kde:
      reader = MakeKdeProxyReader(std::move(environment));
      break;
    case TDesktop::Other:
      break;
  }
  return MakeDesktopProxyFinder(std::move(reader), MakeLibproxyFinder);
}

}  // namespace net
