/*
 * Opens TLS streams over sockets given to it, all of them using one TLS context held by the
 * transport. Open and AddTrustedCa both reach it through Context, so a CA added before the first
 * connection is in the context which that connection uses.
 */
#include "net/tls/openssl_transport.h"

#include "net/tls/tls_context.h"
#include "net/tls/tls_stream.h"

namespace net {

namespace {

class TOpenSslTransport final : public TTlsTransport {
 public:
  std::unique_ptr<TByteStream> Open(TSocket socket, const std::string& host, std::uint16_t port,
                                    std::chrono::milliseconds handshakeTimeout,
                                    std::chrono::milliseconds waitTimeout) override {
    return std::make_unique<TTlsStream>(std::move(socket), Context(), host, port, handshakeTimeout,
                                        waitTimeout);
  }

  void AddTrustedCa(std::string_view pem) override { Context().AddTrustedCa(pem); }

 private:
  // Takes no lock, so the first use must not happen on two threads at once.
  TTlsContext& Context() {
    if (!context_) {
      context_ = std::make_unique<TTlsContext>();
    }
    return *context_;
  }

  std::unique_ptr<TTlsContext> context_;
};

}  // namespace

std::unique_ptr<TTlsTransport> MakeOpenSslTransport() {
  return std::make_unique<TOpenSslTransport>();
}

}  // namespace net
