// A small HTTP/1.1 client: one GET per call on a kept-alive connection, with an in-memory cookie
// store, no redirects and no content decoding.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace net {

class THttpClient {
 public:
  THttpClient();
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // Sends one GET request for `url` ("http://host[:port]/target") and returns the response body
  // as bytes. Throws on any failure with the message the user is to see.
  std::string Get(const std::string& url);

  // The status line of the last response, without its line end.
  const std::string& ResponseText() const;

  // Limits that keep a stalled server from freezing the program; tests make them short. The
  // connect time-out applies to each address tried (default 21 s, then "Connection timed out."),
  // the read time-out to every wait for response data (default 30 s, then "Read Timeout"); zero
  // means no limit.
  void SetConnectTimeout(std::chrono::milliseconds timeout);
  void SetReadTimeout(std::chrono::milliseconds timeout);
  // How long each wait may last while the body of a failed response is read and dropped
  // (default 2 s).
  void SetDrainTimeout(std::chrono::milliseconds timeout);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace net
