// The cookies the site has set, held in memory for the client's life and sent back under the
// ordinary cookie rules (domain, path, expiry), within the bounds common browsers keep per site,
// so that a site setting new cookies on every response cannot make each load dearer.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QNetworkCookieJar;

namespace net {

// At most this many cookies are kept; past it the one set longest ago goes.
inline constexpr int MaxCookies = 180;
// A cookie whose Set-Cookie value (name, value and attributes) is longer is ignored.
inline constexpr std::size_t MaxCookieBytes = 4096;

class TCookieStore {
 public:
  TCookieStore();
  ~TCookieStore();
  TCookieStore(const TCookieStore&) = delete;
  TCookieStore& operator=(const TCookieStore&) = delete;

  // Takes the values of the Set-Cookie and Set-Cookie2 headers of a response to `url`, one cookie
  // each. A cookie that has already expired removes a stored one of the same name; setting one
  // again counts as setting it anew.
  void Store(std::string_view url, const std::vector<std::string>& setCookieValues);

  // The Cookie header value for a request to `url`: "name=value" pairs joined by "; ", longer
  // paths first; empty when no stored cookie applies.
  std::string HeaderFor(std::string_view url) const;

 private:
  std::unique_ptr<QNetworkCookieJar> jar_;
  bool everStored_ = false;  // until the site sets a cookie, no request needs the jar's rules
};

}  // namespace net
