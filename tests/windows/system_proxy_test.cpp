// The system's proxy settings as the program finds them on Windows: a proxy written into the
// Internet settings of the test prefix as Windows keeps them, read back through Qt and WinHTTP.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "net/proxy/proxy_finder.h"
#include "net/url.h"

namespace {

using net::TProxyKind;
using net::TProxySetting;

const wchar_t Connections[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
const wchar_t Settings[] = L"DefaultConnectionSettings";

class InternetSettings : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, Connections, 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &key_, nullptr),
              ERROR_SUCCESS);
  }
  // The prefix is left without a proxy, as it was made.
  void TearDown() override {
    if (key_) {
      ::RegDeleteValueW(key_, Settings);
      ::RegCloseKey(key_);
    }
  }

  // Names a proxy list ("host:port", or "http=host:port;https=...") and the hosts reached straight,
  // as Windows' own settings page does: a version (0x46), a count of changes, the flags "direct"
  // and "proxy", then the proxy list, the bypass list and the PAC address, each after its length,
  // and fields Windows keeps after them, zero here. Each call counts one change more, so that Qt,
  // which watches the key, reads the settings anew.
  void UseProxy(const std::string& proxies, const std::string& bypass) {
    std::string blob;
    const auto add = [&blob](std::uint32_t value) {
      for (int shift = 0; shift < 32; shift += 8) {
        blob += static_cast<char>(value >> shift & 0xff);
      }
    };
    add(0x46);
    add(++changes_);
    add(0x1 | 0x2);
    for (const std::string& text : {proxies, bypass, std::string()}) {
      add(static_cast<std::uint32_t>(text.size()));
      blob += text;
    }
    blob.append(32, '\0');
    ASSERT_EQ(
        ::RegSetValueExW(key_, Settings, 0, REG_BINARY, reinterpret_cast<const BYTE*>(blob.data()),
                         static_cast<DWORD>(blob.size())),
        ERROR_SUCCESS);
  }

  HKEY key_ = nullptr;
  std::uint32_t changes_ = 0;
};

TEST_F(InternetSettings, GiveTheProxyForTheSiteAsWindowsPicksIt) {
  struct TCase {
    const char* Proxies;
    const char* Bypass;
    const char* Url;
    std::optional<TProxySetting> Expected;
  };
  const TProxySetting squid{TProxyKind::Http, "127.0.0.1", 3128, "", ""};
  const TCase cases[] = {
      {"127.0.0.1:3128", "", "http://quotes.test:8080/index", squid},
      {"127.0.0.1:3128", "", "https://quotes.test/index", squid},
      {"http=web.example:81;https=tls.example:82", "", "http://quotes.test/",
       TProxySetting{TProxyKind::Http, "web.example", 81, "", ""}},
      {"http=web.example:81;https=tls.example:82", "", "https://quotes.test/",
       TProxySetting{TProxyKind::Http, "tls.example", 82, "", ""}},
      {"socks=socks.example:1081", "", "https://quotes.test/",
       TProxySetting{TProxyKind::Socks5, "socks.example", 1081, "", ""}},
      // An FTP proxy serves ftp: addresses alone, whatever else the list holds.
      {"ftp=ftp.example:21", "", "https://quotes.test/", std::nullopt},
      {"ftp=ftp.example:21;socks=socks.example:1081", "", "http://quotes.test/",
       TProxySetting{TProxyKind::Socks5, "socks.example", 1081, "", ""}},
      {"127.0.0.1:3128", "*.test", "http://quotes.test/", std::nullopt},
      // A loopback address is never reached through the proxy: the sample site stays straight.
      {"127.0.0.1:3128", "", "http://127.0.0.1:48081/index", std::nullopt},
      {"127.0.0.1:3128", "", "https://[::1]:48081/index", std::nullopt},
  };
  const auto finder = net::MakeSystemProxyFinder();
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Proxies) + " / " + c.Bypass + " / " + c.Url);
    UseProxy(c.Proxies, c.Bypass);
    EXPECT_EQ(finder->Find(net::ParseUrl(c.Url)), c.Expected);
  }
}

}  // namespace
