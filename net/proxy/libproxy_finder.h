// What libproxy finds for a URL: the desktop's PAC file or auto-detection, read and run by the
// plugins the system has installed.
#pragma once

#include <memory>

#include "net/proxy/proxy_finder.h"

namespace net {

// Making it loads every libproxy plugin, the PAC engine's JavaScript library among them.
std::unique_ptr<TProxyFinder> MakeLibproxyFinder();

}  // namespace net
