// The client through real proxies: squid as an HTTP proxy, with and without Basic credentials, and
// dante as a SOCKS5 proxy, started by with_proxies.sh. The site is quotes.test, a name that only
// the proxies resolve, so every load that succeeds went through them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <optional>
#include <string>

#include "net/http_client.h"
#include "tests/support/client_test.h"
#include "tests/support/fixed_proxy.h"
#include "tests/support/http_response.h"
#include "tests/support/scheme_servers.h"
#include "tests/support/scripted_server.h"
#include "tests/support/test_certificates.h"

namespace {

using namespace testsupport;
using net::TProxyKind;
using net::TProxySetting;

class TGivingLogin final : public net::TProxyLogin {
 public:
  explicit TGivingLogin(int& asked) : asked_(asked) {}
  std::optional<net::TProxyCredentials> Ask(const std::string&, const std::string&,
                                            bool refused) override {
    ++asked_;
    EXPECT_TRUE(refused);
    return net::TProxyCredentials{"quser", "qpass"};
  }

 private:
  int& asked_;
};

std::uint16_t PortOf(const char* variable) {
  const char* value = std::getenv(variable);
  return value ? static_cast<std::uint16_t>(std::atoi(value)) : 0;
}

// Where with_proxies.sh started them.
const std::uint16_t Squid = PortOf("QUOTVANE_TEST_SQUID");
const std::uint16_t AuthSquid = PortOf("QUOTVANE_TEST_SQUID_AUTH");
const std::uint16_t Dante = PortOf("QUOTVANE_TEST_DANTE");

// A site that answers each connection once and closes it: a proxy may keep its own connection to
// the site open, and the site serves one connection at a time.
std::unique_ptr<TScriptedServer> Site(TScheme scheme, const std::string& name = "quotes.test") {
  TScript script{ReadRequest(),
                 Send(HttpResponse("HTTP/1.1 200 OK", "page", {"Connection: close"}))};
  if (scheme == TScheme::Https) {
    return std::make_unique<TScriptedServer>(TestCa().Issue({name}), std::vector<TScript>{script});
  }
  return std::make_unique<TScriptedServer>(std::vector<TScript>{script});
}

std::string Url(TScheme scheme, const TScriptedServer& site) {
  return (scheme == TScheme::Https ? "https://" : "http://") + std::string("quotes.test:") +
         std::to_string(site.Port()) + "/index";
}

class RealProxy : public TClientTest<testing::TestWithParam<TScheme>> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Squid && AuthSquid && Dante) << "run through with_proxies.sh";
    // A real proxy takes its time at its first requests; the tests' short limits suit servers of
    // their own.
    limits.ConnectTimeout = limits.ReadTimeout = std::chrono::seconds(10);
    http.SetLimits(limits);
  }
  void Use(TProxyKind kind, std::uint16_t port, std::string user = "", std::string password = "") {
    http.SetProxyFinder(std::make_unique<TFixedProxy>(
        TProxySetting{kind, "127.0.0.1", port, std::move(user), std::move(password)}));
  }
};

TEST_P(RealProxy, LoadsASiteOnlyTheProxyCanFindThroughEachKind) {
  const auto site = Site(GetParam());
  for (const auto& [kind, port] :
       {std::pair{TProxyKind::Http, Squid}, std::pair{TProxyKind::Socks5, Dante}}) {
    SCOPED_TRACE(port);
    Use(kind, port);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(http.Get(Url(GetParam(), *site)), "page");
      EXPECT_NE(site->Requests().back().Head.find(
                    "\r\nHost: quotes.test:" + std::to_string(site->Port()) + "\r\n"),
                std::string::npos);
    }
  }
}

TEST_P(RealProxy, GivesCredentialsFromTheSettingOrTheUser) {
  const auto site = Site(GetParam());
  Use(TProxyKind::Http, AuthSquid, "quser", "qpass");
  EXPECT_EQ(http.Get(Url(GetParam(), *site)), "page");
  Use(TProxyKind::Socks5, Dante, "qsocks", "qsockspass");
  EXPECT_EQ(http.Get(Url(GetParam(), *site)), "page");

  // Refused ones are asked for, and the user's are kept.
  int asked = 0;
  http.SetProxyLogin(std::make_unique<TGivingLogin>(asked));
  Use(TProxyKind::Http, AuthSquid, "quser", "wrong");
  EXPECT_EQ(http.Get(Url(GetParam(), *site)), "page");
  EXPECT_EQ(http.Get(Url(GetParam(), *site)), "page");
  EXPECT_EQ(asked, 1);

  Use(TProxyKind::Socks5, Dante, "qsocks", "wrong");
  EXPECT_EQ(Outcome(Url(GetParam(), *site)), "Proxy 127.0.0.1:" + std::to_string(Dante) +
                                                 ": The proxy refused the user name and password.");
}

TEST_P(RealProxy, NamesTheProxyWhenItCannotReachTheSite) {
  // A port nothing listens on, once a site has come and gone there.
  std::uint16_t closed = 0;
  { closed = Site(GetParam())->Port(); }
  const std::string url = std::string(GetParam() == TScheme::Https ? "https" : "http") +
                          "://quotes.test:" + std::to_string(closed) + "/";
  Use(TProxyKind::Socks5, Dante);
  EXPECT_EQ(Outcome(url), "Proxy 127.0.0.1:" + std::to_string(Dante) +
                              ": The SOCKS5 connection to quotes.test:" + std::to_string(closed) +
                              " failed: Connection refused.");
  Use(TProxyKind::Http, Squid);
  // squid answers an http request itself, as the site would, and a CONNECT for the tunnel.
  EXPECT_EQ(Outcome(url),
            GetParam() == TScheme::Https
                ? "Proxy 127.0.0.1:" + std::to_string(Squid) + ": HTTP/1.1 503 Service Unavailable"
                : "HTTP/1.1 503 Service Unavailable");
}

INSTANTIATE_TEST_SUITE_P(Schemes, RealProxy, testing::Values(TScheme::Http, TScheme::Https),
                         SchemeName);

// The site's certificate is checked through the tunnel, as if there were no proxy.
TEST(RealProxyTunnel, ChecksTheSitesCertificateNotTheProxys) {
  const auto site = Site(TScheme::Https, "other.test");
  for (const auto& [kind, port] :
       {std::pair{TProxyKind::Http, Squid}, std::pair{TProxyKind::Socks5, Dante}}) {
    net::THttpClient http(net::MakeOpenSslTransport());
    http.AddTrustedCa(TestCa().CertificatePem());
    http.SetProxyFinder(
        std::make_unique<TFixedProxy>(TProxySetting{kind, "127.0.0.1", port, "", ""}));
    try {
      http.Get(Url(TScheme::Https, *site));
      ADD_FAILURE() << "a certificate for another name was taken";
    } catch (const net::ETlsError& error) {
      EXPECT_STREQ(error.what(), "Certificate does not match quotes.test: hostname mismatch.");
    }
  }
}

}  // namespace
