// The sample quote site in one object: its pages behind its server, running from construction to
// destruction. Tests run it in-process on a free port; the program runs it on a given address.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "demo/http_server.h"
#include "demo/routes.h"

namespace demo {

class TDemoSite {
 public:
  // `onRequest`, when given, hears every request target before it is answered (on the server's
  // thread).
  using TRequestLog = std::function<void(std::string_view)>;

  // On 127.0.0.1:`port`; port 0 takes a free port, and Port() tells which.
  explicit TDemoSite(std::uint16_t port = 0, TRequestLog onRequest = nullptr,
                     TServerOptions options = {})
      : server_(port, Pages(std::move(onRequest)), std::move(options)) {}
  // On `address`, or on a socket already listening.
  TDemoSite(const net::TAddress& address, TRequestLog onRequest, TServerOptions options = {})
      : server_(address, Pages(std::move(onRequest)), std::move(options)) {}
  TDemoSite(net::TSocket listener, TRequestLog onRequest, TServerOptions options = {})
      : server_(std::move(listener), Pages(std::move(onRequest)), std::move(options)) {}

  std::uint16_t Port() const { return server_.Port(); }
  // "http://127.0.0.1:<port>" (or the address it listens on), the prefix of the site's addresses.
  std::string BaseAddress() const { return "http://" + server_.Address().ToString(); }
  TServerStats Stats() const { return server_.Stats(); }

 private:
  static THttpServer::THandler Pages(TRequestLog onRequest) {
    return [onRequest = std::move(onRequest)](std::string_view target) {
      if (onRequest) {
        onRequest(target);
      }
      return RoutePage(target);
    };
  }

  THttpServer server_;
};

}  // namespace demo
