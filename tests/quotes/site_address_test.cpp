// The quote site this build talks to, as it was configured: the prefix of every address, and the
// host and "Host" line its requests go out with. CI also builds these for a host name without a
// port, for an IPv6 address and for https, so every form is checked.
#include <gtest/gtest.h>

#include <string>

#include "net/request.h"
#include "net/url.h"
#include "quotes/section_table.h"

namespace {

const std::string Scheme = QUOTVANE_SITE_SCHEME;

TEST(SiteAddress, BaseAddressIsTheConfiguredSchemeAndHost) {
  EXPECT_EQ(quotes::SiteBaseAddress, QUOTVANE_SITE_SCHEME "://" QUOTVANE_SITE_HOST);
  EXPECT_NE(quotes::SiteBaseAddress.back(), '/');
}

TEST(SiteAddress, RequestsGoToTheConfiguredHostWithPortOnlyWhenNotTheSchemes) {
  const std::string name = QUOTVANE_SITE_NAME;
  const int port = QUOTVANE_SITE_PORT;
  const int schemePort = Scheme == "https" ? 443 : 80;
  // An IPv6 address keeps its brackets in the "Host" line, port or no port.
  const std::string written = name.find(':') == std::string::npos ? name : "[" + name + "]";
  const std::string hostLine = port == schemePort ? written : written + ":" + std::to_string(port);

  const net::TUrl url = net::ParseUrl(quotes::StartupAddress());
  EXPECT_EQ(url.Secure, Scheme == "https");
  EXPECT_EQ(url.Host, name);
  EXPECT_EQ(url.Port, port);
  EXPECT_EQ(url.Target, "/index");
  const std::string head = net::BuildRequestHead(url.Target, url.HostHeader, "");
  EXPECT_EQ(head.substr(0, head.find("Accept:")),
            "GET /index HTTP/1.1\r\n"
            "Content-Type: text/html\r\n"
            "Host: " +
                hostLine + "\r\n");
}

}  // namespace
