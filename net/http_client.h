// A small HTTP/1.1 client: one GET per call on a kept-alive connection, with an in-memory cookie
// store, no redirects and no content decoding.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/load_limits.h"
#include "net/proxy/proxy_finder.h"
#include "net/proxy/proxy_login.h"
#include "net/tls_transport.h"

namespace net {

class THttpClient {
 public:
  // Reaches https addresses through `tls`; without one, loading an https address fails.
  explicit THttpClient(std::unique_ptr<TTlsTransport> tls = nullptr);
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // Sends one GET request for `url` ("http://host[:port]/target", or "https://" for TLS) and
  // returns the response body as bytes. Throws on any failure with the message the user is to see.
  // Over TLS the server's certificate must be trusted and be for the address's host, also through
  // a proxy, which only ever sees the tunnel.
  //
  // A request on a kept connection that the server ended or broke before any byte of its response
  // arrived (it dropped the connection as the request went out) is sent once more on a new
  // connection; the server never handled the first one.
  std::string Get(const std::string& url);

  // The status line of the last response, without its line end.
  const std::string& ResponseText() const;

  // The time and size limits of every load. The program keeps the defaults; tests shorten them.
  void SetLimits(const TLoadLimits& limits);

  // What to do when nothing accepts a connection to `host`:`port`: `start` may start what is to
  // listen there, and says whether it did. The connection is then tried again and again until
  // it is accepted or the load's time is up. The program sets it only where it can start its
  // own site.
  using TStartOnRefusal = std::function<bool(const std::string& host, std::uint16_t port)>;
  void SetStartOnRefusal(TStartOnRefusal start);

  // Where each load finds its proxy; without a finder every load goes straight to the site. An
  // HTTP proxy takes http requests whole and opens tunnels for https; a SOCKS5 proxy opens tunnels
  // for both. A failure at the proxy names it; a setting that cannot be used fails the load.
  void SetProxyFinder(std::unique_ptr<TProxyFinder> finder);
  // Whom to ask for credentials when an HTTP proxy answers 407; without a login the load fails
  // with the proxy's status line. Credentials given are kept for the client's life, in memory only.
  void SetProxyLogin(std::unique_ptr<TProxyLogin> login);

  // Trusts the CA certificates in `pem` besides the system's store, so that tests can run their own
  // TLS servers. The program never calls it: it trusts only what the system trusts. Throws
  // ETlsError when the client has no TLS transport or `pem` holds no certificate.
  void AddTrustedCa(std::string_view pem);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace net
