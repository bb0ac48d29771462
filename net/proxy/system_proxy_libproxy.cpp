// The system's proxy settings on Linux, through libproxy, which reads the desktop's settings, PAC
// files and the environment with whatever plugins the system has installed. Qt's own query runs
// libproxy on a thread that then lives as long as the program, so libproxy is asked here
// directly, on the caller's thread. QtNetwork has loaded the library already: nothing is loaded
// for it, and without it the environment alone decides.
#include <dlfcn.h>

#include <memory>
#include <string>

#include "net/proxy/proxy_finder.h"

namespace net {

namespace {

constexpr char Source[] = "the system's proxy settings";

// libproxy's C interface, as libproxy 0.4 declares it.
using TFactoryNew = void* (*)();
using TGetProxies = char** (*)(void*, const char*);
using TFreeProxies = void (*)(char**);
using TFactoryFree = void (*)(void*);

class TLibproxy final : public TProxyFinder {
 public:
  TLibproxy() {
    library_ = ::dlopen("libproxy.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (library_ == nullptr) {
      return;
    }
    factoryNew_ = reinterpret_cast<TFactoryNew>(::dlsym(library_, "px_proxy_factory_new"));
    getProxies_ = reinterpret_cast<TGetProxies>(::dlsym(library_, "px_proxy_factory_get_proxies"));
    freeProxies_ =
        reinterpret_cast<TFreeProxies>(::dlsym(library_, "px_proxy_factory_free_proxies"));
    factoryFree_ = reinterpret_cast<TFactoryFree>(::dlsym(library_, "px_proxy_factory_free"));
  }

  ~TLibproxy() override {
    if (factory_ != nullptr) {
      factoryFree_(factory_);
    }
    if (library_ != nullptr) {
      ::dlclose(library_);
    }
  }

  TLibproxy(const TLibproxy&) = delete;
  TLibproxy& operator=(const TLibproxy&) = delete;

  std::optional<TProxySetting> Find(const TUrl& url) override {
    if (!factoryNew_ || !getProxies_ || !freeProxies_ || !factoryFree_) {
      return std::nullopt;
    }
    // One factory for the client's life: libproxy reads its configuration once per factory.
    if (factory_ == nullptr && (factory_ = factoryNew_()) == nullptr) {
      return std::nullopt;
    }
    const std::string query = url.Origin() + "/";
    const std::unique_ptr<char*, TFreeProxies> proxies(getProxies_(factory_, query.c_str()),
                                                       freeProxies_);
    // The first proxy is the one to use; the others are fallbacks a failure must not reach.
    if (!proxies || proxies.get()[0] == nullptr) {
      return std::nullopt;
    }
    std::string first = proxies.get()[0];
    if (first.starts_with("direct://")) {
      return std::nullopt;
    }
    // libproxy names a SOCKS proxy of unstated version "socks"; current ones speak SOCKS5.
    if (first.starts_with("socks://")) {
      first.replace(0, 5, "socks5");
    }
    return ParseProxyUrl(first, Source);
  }

 private:
  void* library_ = nullptr;
  void* factory_ = nullptr;
  TFactoryNew factoryNew_ = nullptr;
  TGetProxies getProxies_ = nullptr;
  TFreeProxies freeProxies_ = nullptr;
  TFactoryFree factoryFree_ = nullptr;
};

}  // namespace

std::unique_ptr<TProxyFinder> MakeSystemProxyFinder() {
  return std::make_unique<TLibproxy>();
}

}  // namespace net
