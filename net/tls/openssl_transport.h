// The TLS transport of a build that speaks https: OpenSSL, with the system's trusted
// certificates.
#pragma once

#include <memory>

#include "net/tls_transport.h"

namespace net {

// Makes its TLS context with the first connection, or the first trusted CA, and keeps it for the
// transport's life, so that connections to the site can resume its session.
std::unique_ptr<TTlsTransport> MakeOpenSslTransport();

}  // namespace net
