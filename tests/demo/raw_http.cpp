#include "raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>

namespace demo_test {

namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

bool ReceiveMore(int socket, std::string& pending) {
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    pending.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
}

}  // namespace

net::TUniqueFd Connect(std::uint16_t port) {
  net::TUniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const timeval timeout{5, 0};
  ::setsockopt(socket.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  const sockaddr_in address = Loopback(port);
  if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return {};
  }
  return socket;
}

std::string GetRequest(std::string_view target, std::string_view extraHeaders) {
  std::string request = "GET ";
  request += target;
  request += " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  request += extraHeaders;
  request += "\r\n";
  return request;
}

std::optional<std::string> TRawResponse::Header(std::string_view name) const {
  for (const auto& [key, value] : Headers) {
    if (key == name) {
      return value;
    }
  }
  return std::nullopt;
}

std::optional<TRawResponse> ReadResponse(int socket, std::string& pending, bool headOnly) {
  std::size_t end;
  while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
    if (!ReceiveMore(socket, pending)) {
      return std::nullopt;
    }
  }
  TRawResponse response;
  std::string_view head = std::string_view(pending).substr(0, end);
  std::size_t lineEnd = head.find("\r\n");
  response.StatusLine = head.substr(0, lineEnd);
  while (lineEnd != std::string_view::npos) {
    head.remove_prefix(lineEnd + 2);
    lineEnd = head.find("\r\n");
    const std::string_view line = head.substr(0, lineEnd);
    const std::size_t colon = line.find(": ");
    response.Headers.emplace_back(line.substr(0, colon),
                                  colon == std::string_view::npos ? "" : line.substr(colon + 2));
  }
  pending.erase(0, end + 4);

  const std::optional<std::string> length = response.Header("Content-Length");
  const std::size_t bodyLength = headOnly || !length ? 0 : std::stoul(*length);
  while (pending.size() < bodyLength) {
    if (!ReceiveMore(socket, pending)) {
      return std::nullopt;
    }
  }
  response.Body = pending.substr(0, bodyLength);
  pending.erase(0, bodyLength);
  return response;
}

bool ClosedByServer(int socket) {
  char byte;
  for (;;) {
    const ssize_t n = ::recv(socket, &byte, 1, 0);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    return n == 0 || (n < 0 && errno == ECONNRESET);
  }
}

std::uint16_t FreePort() {
  const net::TUniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address = Loopback(0);
  ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

}  // namespace demo_test
