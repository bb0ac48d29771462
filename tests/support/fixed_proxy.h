// A proxy finder that always names the same proxy, for tests and benchmarks that go through one.
#pragma once

#include <optional>
#include <utility>

#include "net/proxy/proxy_finder.h"

namespace testsupport {

class TFixedProxy final : public net::TProxyFinder {
 public:
  explicit TFixedProxy(net::TProxySetting proxy) : proxy_(std::move(proxy)) {}
  std::optional<net::TProxySetting> Find(const net::TUrl&) override { return proxy_; }

 private:
  net::TProxySetting proxy_;
};

}  // namespace testsupport
