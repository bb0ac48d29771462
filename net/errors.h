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

// No data arrived within the read time-out, or the load passed its deadline.
class EReadTimeout : public ENetError {
 public:
  EReadTimeout() : ENetError("Read Timeout") {}
};

// A status or header line (or a chunk-size line) longer than the line limit.
class EMaxLineLengthExceeded : public ENetError {
 public:
  EMaxLineLengthExceeded() : ENetError("Max line length exceeded.") {}
};

// A response the client will not take as it stands: past a size limit, or with a body length it
// cannot read. For a failed response the status line is shown instead, as for any failure.
class EUnreadableResponse : public ENetError {
 public:
  using ENetError::ENetError;
};

// The head or the body of the response is larger than the client takes.
class EResponseTooLarge : public EUnreadableResponse {
 public:
  EResponseTooLarge() : EUnreadableResponse("Response too large.") {}
};

// A Content-Length that is not one decimal number (identical comma-separated repeats count as one).
class EInvalidContentLength : public EUnreadableResponse {
 public:
  EInvalidContentLength() : EUnreadableResponse("Invalid Content-Length.") {}
};

// A chunk-size line that is not hex digits, optionally followed by ";" and an extension.
class EInvalidChunkSize : public EUnreadableResponse {
 public:
  EInvalidChunkSize() : EUnreadableResponse("Invalid chunk size.") {}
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

// The secure connection failed: the server's certificate was refused, the handshake failed, or
// TLS reported an error on an established connection. The message names which, with OpenSSL's
// reason.
class ETlsError : public ENetError {
 public:
  using ENetError::ENetError;
};

// An address the client cannot take apart into host, port and target.
class EInvalidUrl : public ENetError {
 public:
  explicit EInvalidUrl(const std::string& url) : ENetError("Invalid URL: " + url) {}
};

}  // namespace net
