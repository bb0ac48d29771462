/*
 * Checks the two steps between an address and the bytes of a request: ParseUrl cuts the address
 * into scheme, host, port, target and Host value, and BuildRequestHead writes the target and Host
 * value into a GET head. The tests need no connection, since both work on strings alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/errors.h"
#include "net/request.h"
#include "net/url.h"

namespace {

TEST(ParseUrl, SplitsHostPortAndTarget) {
  struct TCase {
    std::string Url;
    bool Secure;
    std::string Host;
    std::uint16_t Port;
    std::string Target;
    // Carries the port just when it differs from the scheme's own: http on 443 gives
    // "quotes.example:443", while https on 443 gives the bare name. An IPv6 address keeps its
    // brackets here but loses them in Host.
    std::string HostHeader;
  };
  // A missing path becomes "/", so "?x=1" gives the target "/?x=1". A fragment is dropped, and the
  // scheme matches in either case.
  const std::vector<TCase> cases = {
      {"http://quotes.example/index", false, "quotes.example", 80, "/index", "quotes.example"},
      {"http://quotes.example:80/best", false, "quotes.example", 80, "/best", "quotes.example"},
      {"http://127.0.0.1:48081/index/3", false, "127.0.0.1", 48081, "/index/3", "127.0.0.1:48081"},
      {"http://quotes.example/abyss?42", false, "quotes.example", 80, "/abyss?42",
       "quotes.example"},
      {"http://quotes.example?x=1", false, "quotes.example", 80, "/?x=1", "quotes.example"},
      {"http://quotes.example", false, "quotes.example", 80, "/", "quotes.example"},
      {"HTTP://quotes.example:8080", false, "quotes.example", 8080, "/", "quotes.example:8080"},
      {"http://quotes.example/a#part", false, "quotes.example", 80, "/a", "quotes.example"},
      {"http://[::1]:8080/x", false, "::1", 8080, "/x", "[::1]:8080"},
      {"http://quotes.example:443/", false, "quotes.example", 443, "/", "quotes.example:443"},
      // https has its own port, left out of the Host line like 80 is for http.
      {"https://quotes.example/index", true, "quotes.example", 443, "/index", "quotes.example"},
      {"HTTPS://quotes.example:443/x", true, "quotes.example", 443, "/x", "quotes.example"},
      {"https://quotes.example:80/", true, "quotes.example", 80, "/", "quotes.example:80"},
      {"https://127.0.0.1:48081/index", true, "127.0.0.1", 48081, "/index", "127.0.0.1:48081"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Url);
    const net::TUrl url = net::ParseUrl(c.Url);
    EXPECT_EQ(url.Secure, c.Secure);
    EXPECT_EQ(url.Host, c.Host);
    EXPECT_EQ(url.Port, c.Port);
    EXPECT_EQ(url.Target, c.Target);
    EXPECT_EQ(url.HostHeader, c.HostHeader);
  }
}

TEST(ParseUrl, RejectsWhatItCannotConnectTo) {
  // Port 0 and 65536 lie just outside the usable range 1 to 65535, "8o" ends in a letter, and the
  // last address never closes its bracket.
  for (const char* url : {"ftp://quotes.example/", "quotes.example/index", "http:///index",
                          "https:///index", "httpss://quotes.example/", "http://host:0/",
                          "http://host:65536/", "http://host:8o/", "http://[::1/"}) {
    SCOPED_TRACE(url);
    EXPECT_THROW(net::ParseUrl(url), net::EInvalidUrl);
  }
}

TEST(BuildRequestHead, WritesTheFixedHeadersInOrderAndCookiesLast) {
  const std::string fixed =
      "Content-Type: text/html\r\n"
      "Host: quotes.example\r\n"
      "Accept: text/html, */*\r\n"
      "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
  // An empty cookie string must leave out the whole Cookie line, not write an empty one.
  EXPECT_EQ(net::BuildRequestHead("/index", "quotes.example", ""),
            "GET /index HTTP/1.1\r\n" + fixed + "\r\n");
  EXPECT_EQ(net::BuildRequestHead("/abyss?7", "quotes.example", "a=1; b=2"),
            "GET /abyss?7 HTTP/1.1\r\n" + fixed + "Cookie: a=1; b=2\r\n\r\n");
}

}  // namespace
