/*
 * Supplies a null transport for builds using plain HTTP.
 */
#include "quotes/site_transport.h"

namespace quotes {

std::unique_ptr<net::TTlsTransport> SiteTlsTransport() {
  return nullptr;
}

}  // namespace quotes
