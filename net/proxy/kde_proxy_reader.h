// KDE's proxy settings, kept in the "[Proxy Settings]" group of kioslaverc in the user's
// configuration folder, read as KDE's own programs read them.
#pragma once

#include <string_view>

#include "net/proxy/desktop_proxy.h"

namespace net {

// The settings in kioslaverc's text. ProxyType 0 is none, 1 manual, 2 a PAC file and 3
// auto-detection; 4 names environment variables, which the program has read already, so that it
// counts as none. A proxy is written "http://host port" or "host:port".
TDesktopProxySettings ParseKioslaverc(std::string_view text);

// Reads $XDG_CONFIG_HOME/kioslaverc (~/.config by default) at each call; no file: nothing.
TDesktopProxyReader MakeKdeProxyReader(TEnvironment environment);

}  // namespace net
