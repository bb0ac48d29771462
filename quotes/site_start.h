// Starting the bundled sample site when the program finds nothing listening where it should be.
// On Linux systemd starts it at the program's first connection; on Windows nothing would, so a
// build that talks to it straight, over plain HTTP, starts it itself (site_start_windows.cpp).
// Every other build starts nothing (site_start_none.cpp).
#pragma once

#include "net/http_client.h"

namespace quotes {

// What the program's client is to do when a connection is refused
// (net::THttpClient::SetStartOnRefusal): empty where nothing is to be started.
net::THttpClient::TStartOnRefusal SiteStarter();

}  // namespace quotes
