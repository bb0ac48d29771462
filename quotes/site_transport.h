// How the program reaches its site beyond plain HTTP: the TLS transport when the site is reached
// over HTTPS, none when it is reached over plain HTTP, so that such a build loads no TLS library.
#pragma once

#include <memory>

#include "net/tls_transport.h"

namespace quotes {

std::unique_ptr<net::TTlsTransport> SiteTlsTransport();

}  // namespace quotes
