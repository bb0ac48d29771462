// The client's TLS settings for the quote site, made once and shared by its connections: TLS 1.2
// or later, the server's certificate checked against the system's trust store, and the site's
// last session kept so that a new connection can resume it.
#pragma once

#include <openssl/types.h>

#include <memory>
#include <string>
#include <string_view>

// As <openssl/ssl.h> declares it, which this header need not pull in whole.
typedef struct ssl_session_st SSL_SESSION;

namespace net {

class TTlsContext {
 public:
  // Throws ETlsError when OpenSSL cannot make the context.
  TTlsContext();
  ~TTlsContext();
  TTlsContext(const TTlsContext&) = delete;
  TTlsContext& operator=(const TTlsContext&) = delete;

  SSL_CTX* Get() const { return context_.get(); }

  // Trusts the CA certificates in `pem` besides the system's. Throws ETlsError when it holds none.
  void AddTrustedCa(std::string_view pem);

  // The session that the server at `peer` ("host:port") gave last, or null; the context keeps it.
  SSL_SESSION* SessionFor(std::string_view peer) const;

  // Makes the connection `ssl` keep every session its server gives in this context, as the one to
  // resume with `*peer` (which must outlive `ssl`).
  static void KeepSessionsOf(SSL* ssl, const std::string* peer);

 private:
  struct TFreeContext {
    void operator()(SSL_CTX* context) const;
  };
  struct TFreeSession {
    void operator()(SSL_SESSION* session) const;
  };
  static int OnNewSession(SSL* ssl, SSL_SESSION* session);

  std::unique_ptr<SSL_CTX, TFreeContext> context_;
  std::string sessionPeer_;
  std::unique_ptr<SSL_SESSION, TFreeSession> session_;
};

}  // namespace net
