/*
 * Supplies an OpenSSL transport, which the caller then owns.
 */
#include "net/tls/openssl_transport.h"
#include "quotes/site_transport.h"

namespace quotes {

std::unique_ptr<net::TTlsTransport> SiteTlsTransport() {
  return net::MakeOpenSslTransport();
}

}  // namespace quotes
