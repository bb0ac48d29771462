// The sample site's HTTP/1.1 server: 127.0.0.1 only, a thread per connection, connections kept
// open until the client closes them, and a visitor cookie on every response.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "demo/routes.h"
#include "net/posix_fd.h"

namespace demo {

struct TServerStats {
  std::uint64_t Connections = 0;      // connections accepted
  std::uint64_t Requests = 0;         // responses sent
  std::uint64_t VisitorRequests = 0;  // requests that carried a well-formed visitor cookie
};

class THttpServer {
 public:
  // Answers a GET or HEAD request target with a status (200 or 404) and a body.
  using THandler = std::function<TRoutedPage(std::string_view target)>;

  // Starts listening on 127.0.0.1:`port` (0 takes a free port) and serves on background threads
  // until stopped. Throws std::system_error when the port cannot be had.
  THttpServer(std::uint16_t port, THandler handler);
  ~THttpServer();
  THttpServer(const THttpServer&) = delete;
  THttpServer& operator=(const THttpServer&) = delete;

  std::uint16_t Port() const { return port_; }
  TServerStats Stats() const;

  // Stops accepting, cuts every open connection and waits for all threads. Safe to repeat.
  void Stop();

 private:
  struct TConnection;

  void AcceptLoop();
  void Serve(int socket);
  std::string VisitorFor(const std::string& sent);

  THandler handler_;
  net::TUniqueFd listener_;
  net::TUniqueFd wakeRead_;  // a byte written to wakeWrite_ ends the accept loop
  net::TUniqueFd wakeWrite_;
  std::uint16_t port_ = 0;
  // Only the accept thread touches the connection list, so it needs no lock.
  std::list<std::unique_ptr<TConnection>> connections_;
  std::atomic<std::uint64_t> connectionCount_{0};
  std::atomic<std::uint64_t> requestCount_{0};
  std::atomic<std::uint64_t> visitorRequestCount_{0};
  std::atomic<std::uint64_t> nextVisitor_{0};
  std::thread acceptThread_;
};

}  // namespace demo
