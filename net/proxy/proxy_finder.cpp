#include "net/proxy/proxy_finder.h"

#include <cstdlib>
#include <utility>

#include "net/proxy/no_proxy.h"

namespace net {

namespace {

struct TVariable {
  const char* Lower;
  const char* Upper;
};

constexpr TVariable HttpProxy{"http_proxy", "HTTP_PROXY"};
constexpr TVariable HttpsProxy{"https_proxy", "HTTPS_PROXY"};
constexpr TVariable AllProxy{"all_proxy", "ALL_PROXY"};
constexpr TVariable NoProxy{"no_proxy", "NO_PROXY"};

// The variable's value and the name it was found under, lower case first; none when it is empty.
std::optional<std::pair<std::string, const char*>> Read(const TEnvironment& environment,
                                                        const TVariable& variable) {
  for (const char* name : {variable.Lower, variable.Upper}) {
    if (std::optional<std::string> value = environment(name); value && !value->empty()) {
      return std::make_pair(std::move(*value), name);
    }
  }
  return std::nullopt;
}

class TEnvironmentFirst final : public TProxyFinder {
 public:
  TEnvironmentFirst(TEnvironment environment, std::unique_ptr<TProxyFinder> system)
      : environment_(std::move(environment)), system_(std::move(system)) {}

  std::optional<TProxySetting> Find(const TUrl& url) override {
    const auto ownScheme = Read(environment_, url.Secure ? HttpsProxy : HttpProxy);
    const auto all = Read(environment_, AllProxy);
    const auto chosen = ownScheme ? ownScheme : all;
    if (!chosen) {
      // A proxy variable for the other scheme still means the environment holds the settings.
      if (Read(environment_, url.Secure ? HttpProxy : HttpsProxy) || !system_) {
        return std::nullopt;
      }
      return system_->Find(url);
    }
    if (const auto noProxy = Read(environment_, NoProxy);
        noProxy && NoProxyCovers(noProxy->first, url.Host)) {
      return std::nullopt;
    }
    return ParseProxyUrl(chosen->first, chosen->second);
  }

 private:
  TEnvironment environment_;
  std::unique_ptr<TProxyFinder> system_;
};

}  // namespace

TEnvironment ProcessEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
}

std::unique_ptr<TProxyFinder> MakeProxyFinder(TEnvironment environment,
                                              std::unique_ptr<TProxyFinder> system) {
  return std::make_unique<TEnvironmentFirst>(std::move(environment), std::move(system));
}

}  // namespace net
