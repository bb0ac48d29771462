/*
 * Talks HTTP/1.1 to a loopback server over a plain socket and hands replies back with little
 * interpretation. A test connects, sends the text of a request and then reads replies in order. It
 * must pass the same `pending` string with the same socket each time, since one receive can bring
 * the end of one reply and the start of the next. While connecting, sending and reading, a
 * net::ENetError becomes an empty socket, false or nullopt, so tests check results instead of
 * catching.
 */
#include "raw_http.h"

#include <chrono>

#include "net/errors.h"
#include "net/socket_error.h"

namespace demo_test {

namespace {

constexpr std::chrono::seconds Patience(5);

bool ReceiveMore(net::TSocket& socket, std::string& pending) {
  char buffer[16384];
  try {
    const std::size_t received = socket.Receive(buffer, sizeof buffer, Patience);
    pending.append(buffer, received);
    // Zero bytes mean the peer ended the stream. Reporting that as failure stops the callers'
    // loops, which would otherwise wait for data that cannot come.
    return received > 0;
  } catch (const net::ENetError&) {
    return false;
  }
}

}  // namespace

net::TSocket Connect(std::uint16_t port) {
  try {
    return net::TSocket::ConnectToAny({net::LoopbackAddress(port)}, Patience);
  } catch (const net::ENetError&) {
    return {};
  }
}

bool SendAll(net::TSocket& socket, std::string_view bytes) {
  try {
    socket.SendAll(bytes, Patience);
    return true;
  } catch (const net::ENetError&) {
    return false;
  }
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

std::optional<TRawResponse> ReadResponse(net::TSocket& socket, std::string& pending,
                                         bool headOnly) {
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
  // For "HTTP/1.1 200 OK\r\nA: b" the first break is at 15, so 17 characters go and "A: b" is
  // split at 1 into "A" and "b". The last line has no break after it, which ends the loop once it
  // is stored.
  while (lineEnd != std::string_view::npos) {
    head.remove_prefix(lineEnd + 2);
    lineEnd = head.find("\r\n");
    const std::string_view line = head.substr(0, lineEnd);
    const std::size_t colon = line.find(": ");
    response.Headers.emplace_back(line.substr(0, colon),
                                  colon == std::string_view::npos ? "" : line.substr(colon + 2));
  }
  // `head` is a view into `pending`, so this must wait until the status line and headers have been
  // copied out.
  pending.erase(0, end + 4);

  const std::optional<std::string> length = response.Header("Content-Length");
  // A reply to HEAD may state a Content-Length with no body behind it; waiting for those bytes
  // would end in nullopt.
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

bool ClosedByServer(net::TSocket& socket) {
  char byte;
  try {
    return socket.Receive(&byte, 1, Patience) == 0;
  } catch (const net::ESocketError& error) {
    // A reset also counts as closing: a TCP stack may send one when a socket is closed with unread
    // input.
    return error.Code() == net::WsaConnectionReset;
  } catch (const net::ENetError&) {
    return false;
  }
}

std::uint16_t FreePort() {
  return net::TSocket::Bind(net::LoopbackAddress(0), -1).LocalAddress().Port();
}

}  // namespace demo_test
