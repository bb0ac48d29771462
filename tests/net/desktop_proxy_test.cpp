// The desktop's own proxy settings: which desktop the session runs, KDE's kioslaverc, the proxy
// manual settings name for a site, and a PAC engine made only for settings that need one.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "net/proxy/desktop_proxy.h"
#include "net/proxy/kde_proxy_reader.h"
#include "net/url.h"

namespace {

using net::TDesktop;
using net::TDesktopProxyMode;
using net::TDesktopProxySettings;
using net::TProxySetting;

// The map is moved into the closure, so the returned lookup owns its variables and stays usable
// after the argument is gone. A name not in the map reads as unset, not as an empty value, and the
// process's own environment is not consulted.
net::TEnvironment EnvironmentOf(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
}

// Folds both outcomes into one comparable value: nullopt for a direct connection, otherwise the
// proxy as host and port, such as "web.example:3128".
std::optional<std::string> AddressOf(const std::optional<TProxySetting>& setting) {
  return setting ? std::optional<std::string>(setting->Address()) : std::nullopt;
}

TEST(DesktopProxy, TellsTheDesktopAsLibproxyAndBrowsersDo) {
  struct TCase {
    std::map<std::string, std::string> Environment;
    TDesktop Expected;
  };
  // Rows with two variables settle which one wins. KDE in XDG_CURRENT_DESKTOP beats "gnome" in
  // DESKTOP_SESSION, while XFCE decides nothing, so "gnome-wayland" is looked at next. In
  // "ubuntu:GNOME", a list split by colons, the second entry is the one that counts.
  const TCase cases[] = {
      {{{"XDG_CURRENT_DESKTOP", "GNOME"}}, TDesktop::Gnome},
      {{{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}, TDesktop::Gnome},
      {{{"XDG_CURRENT_DESKTOP", "X-Cinnamon"}}, TDesktop::Gnome},
      {{{"XDG_CURRENT_DESKTOP", "KDE"}, {"DESKTOP_SESSION", "gnome"}}, TDesktop::Kde},
      {{{"DESKTOP_SESSION", "gnome"}}, TDesktop::Gnome},
      {{{"DESKTOP_SESSION", "mate"}}, TDesktop::Gnome},
      {{{"XDG_CURRENT_DESKTOP", "XFCE"}, {"DESKTOP_SESSION", "gnome-wayland"}}, TDesktop::Gnome},
      {{{"GNOME_DESKTOP_SESSION_ID", "this-is-deprecated"}}, TDesktop::Gnome},
      {{{"KDE_FULL_SESSION", "true"}}, TDesktop::Kde},
      {{{"XDG_CURRENT_DESKTOP", "XFCE"}, {"DESKTOP_SESSION", "xfce"}}, TDesktop::Other},
      {{}, TDesktop::Other},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Environment));
    EXPECT_EQ(net::DetectDesktop(EnvironmentOf(c.Environment)), c.Expected);
  }
}

TEST(DesktopProxy, ReadsKdesProxySettings) {
  // Manual must come from the 1 under [Proxy Settings], not Automatic from the 2 under [Other].
  // The sample also varies the writing: the port follows a space or a colon, a key carries the
  // [$e] mark, and one line has blanks around key and value and ends in a carriage return.
  const TDesktopProxySettings manual = net::ParseKioslaverc(
      "[Other]\nProxyType=2\n\n"
      "[Proxy Settings]\n"
      "ProxyType=1\n"
      "httpProxy=http://proxy.example 3128\n"
      "httpsProxy[$e]=tunnel.example:8443\n"
      "socksProxy=socks://[::1] 1080\n"
      " NoProxyFor = localhost,.example.org \r\n"
      "ReversedException=true\n");
  EXPECT_EQ(manual.Mode, TDesktopProxyMode::Manual);
  EXPECT_EQ(manual.Http.Url, "http://proxy.example:3128");
  EXPECT_EQ(manual.Https.Url, "http://tunnel.example:8443");
  EXPECT_EQ(manual.Socks.Url, "socks5://[::1]:1080");
  EXPECT_EQ(manual.Ignore, "localhost,.example.org");
  EXPECT_TRUE(manual.IgnoreReversed);

  const std::pair<const char*, TDesktopProxyMode> types[] = {
      {"0", TDesktopProxyMode::None},      {"1", TDesktopProxyMode::Manual},
      {"2", TDesktopProxyMode::Automatic}, {"3", TDesktopProxyMode::Automatic},
      {"4", TDesktopProxyMode::None},
  };
  for (const auto& [type, mode] : types) {
    SCOPED_TRACE(type);
    // The text ends right after the digit, so a last line without a line break has to be read too.
    EXPECT_EQ(net::ParseKioslaverc(std::string("[Proxy Settings]\nProxyType=") + type).Mode, mode);
  }
  EXPECT_EQ(net::ParseKioslaverc("[Proxy Settings]\nhttpProxy=\n").Mode, TDesktopProxyMode::None);
  EXPECT_EQ(net::ParseKioslaverc("[Proxy Settings]\nhttpProxy=\n").Http.Url, "");
}

TEST(DesktopProxy, ManualSettingsNameAProxyPerSchemeWithSocksForTheRest) {
  // Https is left empty at first, so that an https address has to fall back to the SOCKS proxy.
  TDesktopProxySettings settings;
  settings.Mode = TDesktopProxyMode::Manual;
  settings.Http = {"http://web.example:3128", "user", "secret"};
  settings.Socks = {"socks5://socks.example:1080", "", ""};
  settings.Ignore = "localhost,127.0.0.0/8,::1,.intranet.example";
  struct TCase {
    const char* Url;
    std::optional<std::string> Proxy;
  };
  const TCase cases[] = {
      {"http://quotes.example/", "web.example:3128"},
      {"https://quotes.example/", "socks.example:1080"},
      {"http://127.0.0.1:8080/", std::nullopt},
      {"http://[::1]/", std::nullopt},
      {"http://localhost/", std::nullopt},
      {"http://www.intranet.example/", std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Url);
    EXPECT_EQ(AddressOf(net::ManualProxyFor(settings, net::ParseUrl(c.Url), "s")), c.Proxy);
  }
  const auto http = net::ManualProxyFor(settings, net::ParseUrl("http://quotes.example/"), "s");
  EXPECT_EQ(http->User, "user");
  EXPECT_EQ(http->Password, "secret");

  // Once https has a proxy of its own, that one is taken before SOCKS.
  settings.Https = {"http://tunnel.example:8443", "", ""};
  EXPECT_EQ(AddressOf(net::ManualProxyFor(settings, net::ParseUrl("https://quotes.example/"), "s")),
            "tunnel.example:8443");
  // A reversed list names the only hosts that go through the proxy.
  settings.IgnoreReversed = true;
  EXPECT_EQ(AddressOf(net::ManualProxyFor(settings, net::ParseUrl("http://quotes.example/"), "s")),
            std::nullopt);
  EXPECT_EQ(
      AddressOf(net::ManualProxyFor(settings, net::ParseUrl("http://a.intranet.example/"), "s")),
      "web.example:3128");

  TDesktopProxySettings unusable;
  unusable.Mode = TDesktopProxyMode::Manual;
  // The space makes the host invalid. Asking for the proxy must then throw, as a quiet nullopt
  // would send the request out directly.
  unusable.Http.Url = "http://bad host:1";
  EXPECT_THROW(net::ManualProxyFor(unusable, net::ParseUrl("http://quotes.example/"), "s"),
               net::EProxySettingError);
}

// Stands in for the PAC engine. The count is kept through a reference because the finder ends up
// owned by the one under test, so the counter has to outlive both.
class TCountingFinder final : public net::TProxyFinder {
 public:
  explicit TCountingFinder(int& asked) : asked_(asked) {}
  std::optional<TProxySetting> Find(const net::TUrl&) override {
    ++asked_;
    return TProxySetting{net::TProxyKind::Http, "pac.example", 3128, "", ""};
  }

 private:
  int& asked_;
};

TEST(DesktopProxy, OnlySettingsThatNameAPacFileOrAutoDetectionMakeThePacEngine) {
  struct TCase {
    const char* Name;
    std::optional<TDesktopProxyMode> Mode;  // nullopt: the desktop keeps no settings
    std::optional<std::string> Proxy;
    int Made;
  };
  const TCase cases[] = {
      {"no settings", std::nullopt, std::nullopt, 0},
      {"none", TDesktopProxyMode::None, std::nullopt, 0},
      {"manual", TDesktopProxyMode::Manual, "manual.example:8080", 0},
      {"automatic", TDesktopProxyMode::Automatic, "pac.example:3128", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    int made = 0;
    int asked = 0;
    const auto finder = net::MakeDesktopProxyFinder(
        [&c]() -> std::optional<TDesktopProxySettings> {
          if (!c.Mode) {
            return std::nullopt;
          }
          TDesktopProxySettings settings;
          settings.Mode = *c.Mode;
          // The URL is filled in for the None and Automatic modes as well, so the mode has to
          // decide, not the presence of an address.
          settings.Http.Url = "http://manual.example:8080";
          return settings;
        },
        [&made, &asked] {
          ++made;
          return std::make_unique<TCountingFinder>(asked);
        });
    // Two loads tell making from asking: the automatic case makes the engine once and asks it
    // twice, so the same engine serves both loads. In the other cases both counts stay 0.
    for (int load = 0; load < 2; ++load) {
      EXPECT_EQ(AddressOf(finder->Find(net::ParseUrl("http://quotes.example/"))), c.Proxy);
    }
    EXPECT_EQ(made, c.Made);
    EXPECT_EQ(asked, 2 * c.Made);
  }
}

}  // namespace
