// The sample quote site in one object: its pages behind its server, running from construction to
// destruction. Tests run it in-process on a free port; the program runs it on a given one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "demo/http_server.h"
#include "demo/routes.h"

namespace demo {

class TDemoSite {
 public:
  // Port 0 takes a free port; Port() tells which. `onRequest`, when given, hears every request
  // target before it is answered (on the connection's thread).
  explicit TDemoSite(std::uint16_t port = 0,
                     std::function<void(std::string_view)> onRequest = nullptr)
      : server_(port, [onRequest = std::move(onRequest)](std::string_view target) {
          if (onRequest) {
            onRequest(target);
          }
          return RoutePage(target);
        }) {}

  std::uint16_t Port() const { return server_.Port(); }
  // "http://127.0.0.1:<port>", the prefix of the site's addresses.
  std::string BaseAddress() const { return "http://127.0.0.1:" + std::to_string(Port()); }
  TServerStats Stats() const { return server_.Stats(); }

 private:
  THttpServer server_;
};

}  // namespace demo
