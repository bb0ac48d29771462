// GNOME's proxy settings read through GSettings, from a keyfile of the test's own as GSettings
// reads one when told to: the schema's key names, and what each mode gives.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "net/proxy/gnome_proxy_reader.h"
#include "net/url.h"

namespace {

TEST(GnomeProxyReader, ReadsManualProxiesAndTheHostsLeftOut) {
  char folder[] = "/tmp/gnome_proxy_reader.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::filesystem::path settings = std::filesystem::path(folder) / "glib-2.0" / "settings";
  std::filesystem::create_directories(settings);
  std::ofstream(settings / "keyfile") << "[system/proxy]\n"
                                         "mode='manual'\n"
                                         "ignore-hosts=['localhost', '*.intranet.example']\n"
                                         "[system/proxy/http]\n"
                                         "host='web.example'\n"
                                         "port=3128\n"
                                         "use-authentication=true\n"
                                         "authentication-user='user'\n"
                                         "authentication-password='p@ss'\n"
                                         "[system/proxy/https]\n"
                                         "host='::1'\n"
                                         "port=8443\n"
                                         "[system/proxy/socks]\n"
                                         "host='socks.example'\n"
                                         "port=0\n";
  // Read before GSettings is first used in this process, which is the test's alone.
  setenv("GSETTINGS_BACKEND", "keyfile", 1);
  setenv("XDG_CONFIG_HOME", folder, 1);

  const net::TDesktopProxyReader reader = net::MakeGnomeProxyReader();
  const std::optional<net::TDesktopProxySettings> read = reader();
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(read) << "GNOME's proxy schema (gsettings-desktop-schemas) is not installed";
  EXPECT_EQ(read->Mode, net::TDesktopProxyMode::Manual);
  EXPECT_EQ(read->Http.Url, "http://web.example:3128");
  EXPECT_EQ(read->Http.User, "user");
  EXPECT_EQ(read->Http.Password, "p@ss");
  EXPECT_EQ(read->Https.Url, "http://[::1]:8443");
  EXPECT_EQ(read->Https.User, "");
  // Port 0 names no proxy, as libproxy reads it.
  EXPECT_EQ(read->Socks.Url, "");
  EXPECT_EQ(read->Ignore, "localhost,.intranet.example");
  const auto proxy = net::ManualProxyFor(*read, net::ParseUrl("http://www.intranet.example/"), "s");
  EXPECT_EQ(proxy, std::nullopt);
}

}  // namespace
