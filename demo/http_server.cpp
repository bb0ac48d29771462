#include "demo/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "demo/http_request.h"

namespace demo {

namespace {

constexpr std::size_t MaxHeadSize = 64 * 1024;
constexpr std::size_t MaxConnections = 128;
constexpr int LingerMilliseconds = 1000;

[[noreturn]] void ThrowErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Receives what is there (at most one buffer) onto `received`; false once the peer has closed
// the connection or it failed.
bool Receive(int socket, std::string& received) {
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
    if (n > 0) {
      received.append(buffer, static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    return false;
  }
}

// Reads and drops `length` body bytes, the first of them possibly already in `received`.
bool DiscardBody(int socket, std::string& received, std::uint64_t length) {
  const auto buffered = static_cast<std::size_t>(std::min<std::uint64_t>(length, received.size()));
  received.erase(0, buffered);
  length -= buffered;
  while (length > 0) {
    std::string chunk;
    if (!Receive(socket, chunk)) {
      return false;
    }
    const auto used = static_cast<std::size_t>(std::min<std::uint64_t>(length, chunk.size()));
    length -= used;
    received.append(chunk, used, std::string::npos);  // the next request's first bytes
  }
  return true;
}

// Closing a socket with unread bytes in it resets the connection, which can destroy the
// response still on its way; so the server ends its side, then reads until the client closes
// or a second has passed.
void CloseGently(int socket) {
  ::shutdown(socket, SHUT_WR);
  char buffer[4096];
  pollfd watch{socket, POLLIN, 0};
  while (::poll(&watch, 1, LingerMilliseconds) > 0 &&
         ::recv(socket, buffer, sizeof buffer, 0) > 0) {
  }
}

std::string_view Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 431:
      return "Request Header Fields Too Large";
    default:
      return "Not Implemented";
  }
}

std::string ErrorBody(int status) {
  return "<html><body><h1>" + std::to_string(status) + " " + std::string(Reason(status)) +
         "</h1></body></html>\n";
}

struct TResponse {
  int Status;
  std::string Body;
  bool SendBody = true;  // false answers HEAD: the headers describe a body that is not sent
};

std::string Serialize(const TResponse& response, const std::string& visitor, bool keepAlive) {
  std::string out = "HTTP/1.1 " + std::to_string(response.Status) + " ";
  out += Reason(response.Status);
  out += "\r\nServer: quotvane-demo-site\r\nContent-Type: text/html; charset=windows-1251\r\n";
  out += "Content-Length: " + std::to_string(response.Body.size()) + "\r\n";
  out += "Set-Cookie: visitor=" + visitor + "; Path=/\r\n";
  if (response.Status == 405) {
    out += "Allow: GET, HEAD\r\n";
  }
  out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  if (response.SendBody) {
    out += response.Body;
  }
  return out;
}

bool IsVisitorId(std::string_view id) {
  return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

struct THttpServer::TConnection {
  net::TUniqueFd Socket;
  std::thread Thread;
  std::atomic<bool> Finished{false};
};

THttpServer::THttpServer(std::uint16_t port, THandler handler) : handler_(std::move(handler)) {
  listener_.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener_.IsOpen()) {
    ThrowErrno("socket");
  }
  const int on = 1;
  ::setsockopt(listener_.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listener_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ThrowErrno(("bind 127.0.0.1:" + std::to_string(port)).c_str());
  }
  if (::listen(listener_.Get(), SOMAXCONN) != 0) {
    ThrowErrno("listen");
  }
  socklen_t length = sizeof address;
  if (::getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ThrowErrno("getsockname");
  }
  port_ = ntohs(address.sin_port);

  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) != 0) {
    ThrowErrno("pipe2");
  }
  wakeRead_.Reset(wake[0]);
  wakeWrite_.Reset(wake[1]);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

THttpServer::~THttpServer() {
  Stop();
}

void THttpServer::Stop() {
  if (!acceptThread_.joinable()) {
    return;
  }
  const char wake = 1;
  while (::write(wakeWrite_.Get(), &wake, 1) < 0 && errno == EINTR) {
  }
  acceptThread_.join();
}

TServerStats THttpServer::Stats() const {
  return {connectionCount_.load(), requestCount_.load(), visitorRequestCount_.load()};
}

void THttpServer::AcceptLoop() {
  for (;;) {
    pollfd watch[2] = {{listener_.Get(), POLLIN, 0}, {wakeRead_.Get(), POLLIN, 0}};
    if (::poll(watch, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    if (watch[1].revents != 0) {
      break;
    }
    if ((watch[0].revents & POLLIN) == 0) {
      continue;
    }
    net::TUniqueFd socket(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!socket.IsOpen()) {
      if (errno == EMFILE || errno == ENFILE) {
        ::poll(nullptr, 0, 50);  // out of descriptors: let connections finish before retrying
      }
      continue;
    }
    connections_.remove_if([](const std::unique_ptr<TConnection>& c) {
      if (!c->Finished) {
        return false;
      }
      c->Thread.join();
      return true;
    });
    if (connections_.size() >= MaxConnections) {
      continue;  // refused: the socket closes here
    }
    ++connectionCount_;
    auto connection = std::make_unique<TConnection>();
    connection->Socket = std::move(socket);
    TConnection* const serving = connection.get();
    serving->Thread = std::thread([this, serving] {
      Serve(serving->Socket.Get());
      serving->Finished = true;
    });
    connections_.push_back(std::move(connection));
  }
  // Shutting a socket down wakes its thread from a blocking receive or send; the descriptor
  // itself stays open until the thread is joined, so it cannot be reused under the thread.
  for (const auto& c : connections_) {
    ::shutdown(c->Socket.Get(), SHUT_RDWR);
  }
  for (const auto& c : connections_) {
    c->Thread.join();
  }
  connections_.clear();
}

std::string THttpServer::VisitorFor(const std::string& sent) {
  if (IsVisitorId(sent)) {
    ++visitorRequestCount_;
    return sent;
  }
  // SplitMix64 of a counter: distinct, unremarkable-looking ids.
  std::uint64_t z = (++nextVisitor_) * 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
  z ^= z >> 31U;
  char id[17];
  std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(z));
  return id;
}

void THttpServer::Serve(int socket) {
  std::string received;
  for (;;) {
    std::optional<THeadEnd> end;
    for (;;) {
      // Blank lines before a request are allowed and skipped.
      received.erase(0, std::min(received.find_first_not_of("\r\n"), received.size()));
      end = FindHeadEnd(received);
      if (end || received.size() > MaxHeadSize + 3) {
        break;
      }
      if (!Receive(socket, received)) {
        return;
      }
    }
    // Counted before sending, so a client that has its answer also sees it counted.
    const auto refuse = [&](int status) {
      ++requestCount_;
      net::SendAll(socket, Serialize({status, ErrorBody(status)}, VisitorFor({}), false));
      CloseGently(socket);
    };
    if (!end || end->HeadLength > MaxHeadSize) {
      return refuse(431);
    }
    const std::optional<THttpRequest> request =
        ParseRequestHead(std::string_view(received).substr(0, end->HeadLength));
    received.erase(0, end->HeadLength + end->TerminatorLength);
    if (!request) {
      return refuse(400);
    }
    if (request->HasTransferEncoding) {
      return refuse(501);  // its body's end is unknown, so the connection cannot go on
    }
    if (!DiscardBody(socket, received, request->ContentLength)) {
      return;
    }

    TResponse response{405, ErrorBody(405)};
    if (request->Method == "GET" || request->Method == "HEAD") {
      TRoutedPage page = handler_(request->Target);
      response = {page.Status, std::move(page.Body), request->Method == "GET"};
    }
    ++requestCount_;
    if (!net::SendAll(socket,
                      Serialize(response, VisitorFor(request->Visitor), request->KeepAlive))) {
      return;
    }
    if (!request->KeepAlive) {
      return CloseGently(socket);
    }
  }
}

}  // namespace demo
