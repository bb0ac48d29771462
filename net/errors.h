// The failures of an HTTP exchange. Each what() is exactly the message the user is to see.
#pragma once

#include <stdexcept>
#include <string>

namespace net {

// The common base, so that callers can tell a failed request from other errors.
class ENetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure reported by the socket layer or by name resolution, numbered as Windows Sockets
// numbers them: "Socket Error # <code>", CR LF, then the code's text.
class ESocketError : public ENetError {
 public:
  ESocketError(int code, const std::string& text)
      : ENetError("Socket Error # " + std::to_string(code) + "\r\n" + text), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

// The server closed the connection before the response began, or in the middle of a chunked body.
class EConnClosedGracefully : public ENetError {
 public:
  EConnClosedGracefully() : ENetError("Connection Closed Gracefully.") {}
};

// No data arrived within the read time-out.
class EReadTimeout : public ENetError {
 public:
  EReadTimeout() : ENetError("Read Timeout") {}
};

// A status or header line (or a chunk-size line) longer than the line limit.
class EMaxLineLengthExceeded : public ENetError {
 public:
  EMaxLineLengthExceeded() : ENetError("Max line length exceeded.") {}
};

// The response was not a success (status outside 200-299, or a redirect); the message is the
// status line as received.
class EHttpProtocolError : public ENetError {
 public:
  explicit EHttpProtocolError(const std::string& statusLine) : ENetError(statusLine) {}
};

// A success status whose connection closed before the headers ended.
class EUndefinedSituation : public ENetError {
 public:
  EUndefinedSituation() : ENetError("Undefined situation") {}
};

// An address the client cannot take apart into host, port and target.
class EInvalidUrl : public ENetError {
 public:
  explicit EInvalidUrl(const std::string& url) : ENetError("Invalid URL: " + url) {}
};

}  // namespace net
