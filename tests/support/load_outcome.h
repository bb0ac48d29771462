// What a load ends in, as a test compares it: the message the user would see, or "no error".
#pragma once

#include <string>

#include "net/http_client.h"

namespace testsupport {

// Loads `url` with `http` and returns the message of the client's error, or "no error".
std::string LoadOutcome(net::THttpClient& http, const std::string& url);

}  // namespace testsupport
