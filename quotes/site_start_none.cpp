/*
 * Returns an empty callback, so a refused connection starts nothing.
 */
#include "quotes/site_start.h"

namespace quotes {

net::THttpClient::TStartOnRefusal SiteStarter() {
  return nullptr;
}

}  // namespace quotes
