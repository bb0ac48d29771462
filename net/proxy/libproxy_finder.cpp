#include "net/proxy/libproxy_finder.h"

#include <proxy.h>

#include <memory>
#include <string>

namespace net {

namespace {

constexpr char Source[] = "the system's proxy settings";

struct TFreeFactory {
  void operator()(pxProxyFactory* factory) const { px_proxy_factory_free(factory); }
};

class TLibproxy final : public TProxyFinder {
 public:
  std::optional<TProxySetting> Find(const TUrl& url) override {
    // One factory for the client's life: libproxy reads its configuration once per factory.
    if (!factory_) {
      factory_.reset(px_proxy_factory_new());
      if (!factory_) {
        return std::nullopt;
      }
    }
    const std::string query = url.Origin() + "/";
    const std::unique_ptr<char*, decltype(&px_proxy_factory_free_proxies)> proxies(
        px_proxy_factory_get_proxies(factory_.get(), query.c_str()), px_proxy_factory_free_proxies);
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
  std::unique_ptr<pxProxyFactory, TFreeFactory> factory_;
};

}  // namespace

std::unique_ptr<TProxyFinder> MakeLibproxyFinder() {
  return std::make_unique<TLibproxy>();
}

}  // namespace net
