/*
 * Turns a load's net::ENetError into its message; an exception of another type passes through.
 */
#include "tests/support/load_outcome.h"

#include "net/errors.h"

namespace testsupport {

std::string LoadOutcome(net::THttpClient& http, const std::string& url) {
  try {
    http.Get(url);
  } catch (const net::ENetError& error) {
    return error.what();
  }
  return "no error";
}

}  // namespace testsupport
