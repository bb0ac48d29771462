// Finding the proxy for a load where the user's desktop keeps it: the environment variables that
// curl reads, else the system's proxy settings. Finding is apart from speaking to the proxy, which
// the client does.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/proxy/proxy_setting.h"
#include "net/url.h"

namespace net {

class TProxyFinder {
 public:
  virtual ~TProxyFinder() = default;
  // The proxy through which to load `url`, or nullopt to connect to it straight. Throws
  // EProxySettingError for a setting that cannot be used: such a load never goes straight instead.
  virtual std::optional<TProxySetting> Find(const TUrl& url) = 0;
};

// The value of an environment variable, nullopt when it is not set.
using TEnvironment = std::function<std::optional<std::string>(const char* name)>;
// The process's own environment.
TEnvironment ProcessEnvironment();

// The system's proxy settings for a URL (system_proxy_*.cpp): on Linux the desktop's own, with
// libproxy for a PAC file or auto-detection they name; on Windows the Internet settings as WinHTTP
// reads them, PAC and auto-detection included.
std::unique_ptr<TProxyFinder> MakeSystemProxyFinder();

// Reads the environment first, as curl does: for an http address http_proxy, for https
// https_proxy, then all_proxy (each in lower case first, then upper case; an empty value counts as
// none), unless no_proxy covers the host. Unlike curl it takes HTTP_PROXY too: curl leaves it out
// because a web server sets it from a request's Proxy: header for a CGI program, which a desktop
// program never is. Once any of those proxy variables is set, the
// environment alone decides; otherwise `system` does.
std::unique_ptr<TProxyFinder> MakeProxyFinder(TEnvironment environment,
                                              std::unique_ptr<TProxyFinder> system);

}  // namespace net
