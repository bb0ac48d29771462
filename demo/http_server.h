// The sample site's HTTP/1.1 server: one thread that serves every connection as its bytes come
// and go, connections kept open while the client uses them and closed when they sit idle, and a
// visitor cookie on every response.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "demo/routes.h"
#include "net/address.h"
#include "net/socket.h"

namespace demo {

struct TServerStats {
  std::uint64_t Connections = 0;      // connections accepted
  std::uint64_t Requests = 0;         // responses sent
  std::uint64_t VisitorRequests = 0;  // requests that carried a well-formed visitor cookie
  std::uint64_t IdleClosed = 0;       // connections closed for sitting idle, or to make room
};

struct TServerOptions {
  // A connection that sends nothing and has nothing to receive for this long is closed, as web
  // servers close kept-alive connections nobody uses.
  std::chrono::milliseconds IdleTimeout{5000};
  // Connections served at once; a new one past it closes the one idle the longest.
  std::size_t MaxConnections = 128;
  // When positive: once no connection has been open for this long, OnIdle is called (on the
  // server's thread) and the server stops accepting. A server started on demand ends so.
  std::chrono::milliseconds ExitWhenIdle{0};
  std::function<void()> OnIdle;
};

// The address could not be had: taken, not allowed, or no such address here.
class EListenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class THttpServer {
 public:
  // Answers a GET or HEAD request target with a status (200 or 404) and a body.
  using THandler = std::function<TRoutedPage(std::string_view target)>;

  // Starts listening on `address` (port 0 takes a free port) and serves on a thread of its own
  // until stopped. Throws EListenError when the address cannot be had.
  THttpServer(const net::TAddress& address, THandler handler, TServerOptions options = {});
  // The same on 127.0.0.1:`port`.
  THttpServer(std::uint16_t port, THandler handler, TServerOptions options = {});
  // Serves on `listener`, a socket already listening (handed over by a service manager).
  THttpServer(net::TSocket listener, THandler handler, TServerOptions options = {});
  ~THttpServer();
  THttpServer(const THttpServer&) = delete;
  THttpServer& operator=(const THttpServer&) = delete;

  // The address it listens on, with the port it took.
  const net::TAddress& Address() const { return address_; }
  std::uint16_t Port() const { return address_.Port(); }
  TServerStats Stats() const;

  // Stops accepting, closes every open connection and waits for the thread. Safe to repeat.
  void Stop();

 private:
  struct TConnection;

  void Start();
  void Serve();
  void AcceptWaiting();
  void CloseLongestIdle();
  // Each returns false when the connection is to be closed.
  bool Read(TConnection& connection);
  bool Flush(TConnection& connection);
  void Answer(TConnection& connection);
  void Refuse(TConnection& connection, int status);
  std::string VisitorFor(const std::string& sent);

  THandler handler_;
  TServerOptions options_;
  net::TSocket listener_;
  net::TAddress address_;
  net::TSocket wakeRead_;  // a byte sent to wakeWrite_ ends the loop
  net::TSocket wakeWrite_;
  std::atomic<std::uint64_t> connectionCount_{0};
  std::atomic<std::uint64_t> requestCount_{0};
  std::atomic<std::uint64_t> visitorRequestCount_{0};
  std::atomic<std::uint64_t> idleClosedCount_{0};
  // Only the server's thread touches these.
  std::vector<std::unique_ptr<TConnection>> connections_;
  std::uint64_t nextVisitor_ = 0;
  std::thread thread_;
};

}  // namespace demo
