// The cookies the site has set, held in memory for the client's life and sent back under the
// ordinary cookie rules (domain, path, expiry).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QNetworkCookieJar;

namespace net {

class TCookieStore {
 public:
  TCookieStore();
  ~TCookieStore();
  TCookieStore(const TCookieStore&) = delete;
  TCookieStore& operator=(const TCookieStore&) = delete;

  // Takes the values of the Set-Cookie and Set-Cookie2 headers of a response to `url`. A cookie
  // that has already expired removes a stored one of the same name.
  void Store(std::string_view url, const std::vector<std::string>& setCookieValues);

  // The Cookie header value for a request to `url`: "name=value" pairs joined by "; ", longer
  // paths first; empty when no stored cookie applies.
  std::string HeaderFor(std::string_view url) const;

 private:
  std::unique_ptr<QNetworkCookieJar> jar_;
  bool everStored_ = false;  // until the site sets a cookie, no request needs the jar's rules
};

}  // namespace net
