// Finding the proxy: proxy URLs, no_proxy, the environment before the system, and what a 407
// answer asks for.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "net/proxy/no_proxy.h"
#include "net/proxy/proxy_finder.h"
#include "net/proxy/proxy_login.h"
#include "net/url.h"

namespace {

using net::TProxyKind;
using net::TProxySetting;

TEST(ProxyUrl, ReadsTheKindHostPortAndCredentials) {
  struct TCase {
    const char* Url;
    TProxySetting Expected;
  };
  const TCase cases[] = {
      {"http://proxy.example:3128", {TProxyKind::Http, "proxy.example", 3128, "", ""}},
      {"proxy.example:3128", {TProxyKind::Http, "proxy.example", 3128, "", ""}},
      {"http://proxy.example", {TProxyKind::Http, "proxy.example", 80, "", ""}},
      {"HTTP://Proxy.example:8080/", {TProxyKind::Http, "Proxy.example", 8080, "", ""}},
      {" http://proxy.example:3128/ignored/path ",
       {TProxyKind::Http, "proxy.example", 3128, "", ""}},
      {"socks5://127.0.0.1", {TProxyKind::Socks5, "127.0.0.1", 1080, "", ""}},
      {"socks5h://127.0.0.1:9050", {TProxyKind::Socks5, "127.0.0.1", 9050, "", ""}},
      {"http://[::1]:3128", {TProxyKind::Http, "::1", 3128, "", ""}},
      {"http://[::1]", {TProxyKind::Http, "::1", 80, "", ""}},
      {"http://user:secret@proxy.example:3128",
       {TProxyKind::Http, "proxy.example", 3128, "user", "secret"}},
      {"http://us%40er:p%3Ass%2Fw@proxy.example:3128",
       {TProxyKind::Http, "proxy.example", 3128, "us@er", "p:ss/w"}},
      {"socks5://user@[::1]:1081", {TProxyKind::Socks5, "::1", 1081, "user", ""}},
      {"http://a:b@c@proxy.example:1", {TProxyKind::Http, "proxy.example", 1, "a", "b@c"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Url);
    EXPECT_EQ(net::ParseProxyUrl(c.Url, "http_proxy"), c.Expected);
  }
  EXPECT_EQ(net::ParseProxyUrl("http://[::1]:3128", "x").Address(), "[::1]:3128");
}

TEST(ProxyUrl, RefusesWhatItCannotUseInOneSentenceWithoutTheValue) {
  const std::string invalid = "The proxy in https_proxy is not a valid proxy address.";
  const std::map<std::string, std::string> cases = {
      {"socks4://127.0.0.1:1080",
       "The proxy in https_proxy is a socks4 proxy, which this program cannot use: use http, "
       "socks5 or socks5h."},
      {"https://user:secret@proxy.example:443",
       "The proxy in https_proxy is a https proxy, which this program cannot use: use http, "
       "socks5 or socks5h."},
      {"http://", invalid},
      {"http://:3128", invalid},
      {"http://proxy.example:0", invalid},
      {"http://proxy.example:65536", invalid},
      {"http://proxy.example:31x8", invalid},
      {"http://user:sec%zzret@proxy.example", invalid},
      {"http://prox y.example", invalid},
      {"http://[::1", invalid},
      {"http://[not-an-address]:3128", invalid},
      {"://proxy.example", invalid},
  };
  for (const auto& [url, message] : cases) {
    SCOPED_TRACE(url);
    try {
      net::ParseProxyUrl(url, "https_proxy");
      ADD_FAILURE() << "accepted";
    } catch (const net::EProxySettingError& error) {
      EXPECT_EQ(error.what(), message);
      EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
    }
  }
}

TEST(NoProxy, CoversHostsAsCurlDoes) {
  struct TCase {
    const char* List;
    const char* Host;
    bool Covered;
  };
  const TCase cases[] = {
      {"*", "quotes.example", true},
      {"*", "127.0.0.1", true},
      {"example.com", "example.com", true},
      {"example.com", "www.example.com", true},
      {".example.com", "example.com", true},
      {".example.com", "www.example.com", true},
      {"example.com", "badexample.com", false},
      {"www.example.com", "example.com", false},
      {"EXAMPLE.com.", "Www.Example.COM", true},
      {"other.org, example.com", "example.com", true},
      {"other.org example.com", "example.com", true},
      {"other.org,,", "example.com", false},
      {"", "example.com", false},
      {"*.example.com", "www.example.com", false},
      {"*,example.com", "other.org", false},
      {"127.0.0.1", "127.0.0.1", true},
      {"127.0.0.1", "127.0.0.2", false},
      {"127.0.0.0/8", "127.1.2.3", true},
      {"10.0.0.0/8", "127.1.2.3", false},
      {"192.168.1.0/33", "192.168.1.1", false},
      {"::1", "::1", true},
      {"[::1]", "::1", true},
      {"fd00::/8", "fd12::1", true},
      {"fd00::/8", "fe80::1", false},
      {"127.0.0.1", "localhost", false},
      {"localhost", "127.0.0.1", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.List) + " / " + c.Host);
    EXPECT_EQ(net::NoProxyCovers(c.List, c.Host), c.Covered);
  }
}

// The system's settings, as a test gives them: a fixed answer, and a count of the questions.
class TFixedFinder final : public net::TProxyFinder {
 public:
  TFixedFinder(std::optional<TProxySetting> answer, int& asked)
      : answer_(std::move(answer)), asked_(asked) {}
  std::optional<TProxySetting> Find(const net::TUrl&) override {
    ++asked_;
    return answer_;
  }

 private:
  std::optional<TProxySetting> answer_;
  int& asked_;
};

TEST(ProxyFinder, ReadsTheEnvironmentAsCurlDoesBeforeTheSystem) {
  const TProxySetting system{TProxyKind::Http, "system.example", 8080, "", ""};
  struct TCase {
    const char* Name;
    std::map<std::string, std::string> Environment;
    const char* Url;
    std::optional<std::string> Proxy;  // Address() of the proxy found; nullopt: straight
    bool SystemAsked;
  };
  const TCase cases[] = {
      {"nothing set: the system decides",
       {},
       "http://quotes.example/",
       "system.example:8080",
       true},
      {"http_proxy for http",
       {{"http_proxy", "http://h:1"}},
       "http://quotes.example/",
       "h:1",
       false},
      {"upper case too", {{"HTTP_PROXY", "http://H:2"}}, "http://quotes.example/", "H:2", false},
      {"lower case first",
       {{"http_proxy", "http://h:1"}, {"HTTP_PROXY", "http://H:2"}},
       "http://quotes.example/",
       "h:1",
       false},
      {"an empty value is none",
       {{"http_proxy", ""}, {"HTTP_PROXY", "http://H:2"}},
       "http://quotes.example/",
       "H:2",
       false},
      {"https_proxy for https",
       {{"https_proxy", "http://s:3"}, {"http_proxy", "http://h:1"}},
       "https://quotes.example/",
       "s:3",
       false},
      {"http_proxy is not for https",
       {{"http_proxy", "http://h:1"}},
       "https://quotes.example/",
       std::nullopt,
       false},
      {"all_proxy for both",
       {{"all_proxy", "socks5h://a:4"}},
       "https://quotes.example/",
       "a:4",
       false},
      {"the scheme's own before all_proxy",
       {{"all_proxy", "socks5h://a:4"}, {"http_proxy", "http://h:1"}},
       "http://quotes.example/",
       "h:1",
       false},
      {"ALL_PROXY", {{"ALL_PROXY", "socks5://A:5"}}, "http://quotes.example/", "A:5", false},
      {"no_proxy covers the host",
       {{"http_proxy", "http://h:1"}, {"no_proxy", ".example"}},
       "http://quotes.example/",
       std::nullopt,
       false},
      {"NO_PROXY covers the host",
       {{"http_proxy", "http://h:1"}, {"NO_PROXY", "*"}},
       "http://quotes.example/",
       std::nullopt,
       false},
      {"no_proxy for another host",
       {{"http_proxy", "http://h:1"}, {"no_proxy", "other.org"}},
       "http://quotes.example/",
       "h:1",
       false},
      {"no_proxy alone: the system decides",
       {{"no_proxy", "other.org"}},
       "http://quotes.example/",
       "system.example:8080",
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    int asked = 0;
    const auto finder = net::MakeProxyFinder(
        [&c](const char* name) -> std::optional<std::string> {
          const auto found = c.Environment.find(name);
          return found == c.Environment.end() ? std::nullopt
                                              : std::optional<std::string>(found->second);
        },
        std::make_unique<TFixedFinder>(system, asked));
    const std::optional<TProxySetting> found = finder->Find(net::ParseUrl(c.Url));
    EXPECT_EQ(found ? std::optional<std::string>(found->Address()) : std::nullopt, c.Proxy);
    EXPECT_EQ(asked > 0, c.SystemAsked);
  }
}

TEST(ProxyFinder, AnUnusableSettingFailsTheLoadRatherThanGoingStraight) {
  int asked = 0;
  const auto finder = net::MakeProxyFinder(
      [](const char* name) -> std::optional<std::string> {
        return std::string(name) == "http_proxy" ? std::optional<std::string>("socks4://s:1")
                                                 : std::nullopt;
      },
      std::make_unique<TFixedFinder>(std::nullopt, asked));
  EXPECT_THROW(finder->Find(net::ParseUrl("http://quotes.example/")), net::EProxySettingError);
  EXPECT_EQ(asked, 0);
}

TEST(ProxyAuth, BasicCredentials) {
  EXPECT_EQ((net::TProxyCredentials{"Aladdin", "open sesame"}.BasicAuthorization()),
            "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  EXPECT_EQ((net::TProxyCredentials{"a", "b"}.BasicAuthorization()), "Basic YTpi");
  EXPECT_EQ((net::TProxyCredentials{"ab", ""}.BasicAuthorization()), "Basic YWI6");
}

}  // namespace
