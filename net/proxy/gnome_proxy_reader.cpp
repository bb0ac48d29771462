#include "net/proxy/gnome_proxy_reader.h"

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <string>

namespace net {

namespace {

constexpr char Schema[] = "org.gnome.system.proxy";

struct TUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using TSettings = std::unique_ptr<GSettings, TUnref>;

std::string String(GSettings* settings, const char* key) {
  const std::unique_ptr<gchar, decltype(&g_free)> value(g_settings_get_string(settings, key),
                                                        g_free);
  return value.get();
}

// The proxy that the child `child` ("http", "https" or "socks") names, written with `scheme`. As
// libproxy reads them, a host with port 0 names none, and only the http one takes credentials.
TManualProxy Proxy(GSettings* settings, const char* child, const char* scheme) {
  const TSettings proxy(g_settings_get_child(settings, child));
  const std::string host = String(proxy.get(), "host");
  const int port = g_settings_get_int(proxy.get(), "port");
  if (host.empty() || port <= 0 || port > 65535) {
    return {};
  }
  TManualProxy manual;
  manual.Url = std::string(scheme) + "://" + HostAndPort(host, static_cast<std::uint16_t>(port));
  if (std::string(child) == "http" && g_settings_get_boolean(proxy.get(), "use-authentication")) {
    manual.User = String(proxy.get(), "authentication-user");
    manual.Password = String(proxy.get(), "authentication-password");
  }
  return manual;
}

// ignore-hosts as a no_proxy list; GNOME's "*.example.com" is no_proxy's ".example.com".
std::string IgnoreList(GSettings* settings) {
  const std::unique_ptr<gchar*, decltype(&g_strfreev)> hosts(
      g_settings_get_strv(settings, "ignore-hosts"), g_strfreev);
  std::string list;
  for (gchar** host = hosts.get(); *host != nullptr; ++host) {
    const std::string_view entry = *host;
    list += std::string(list.empty() ? "" : ",") +
            std::string(entry.starts_with("*.") ? entry.substr(1) : entry);
  }
  return list;
}

// The settings object, made at the first load that asks: a program told its proxy by the
// environment never opens GSettings.
class TGnomeReader {
 public:
  std::optional<TDesktopProxySettings> operator()() {
    if (!opened_) {
      opened_ = true;
      settings_ = Open();
    }
    if (!settings_) {
      return std::nullopt;
    }
    TDesktopProxySettings read;
    const std::string mode = String(settings_.get(), "mode");
    if (mode == "manual") {
      read.Mode = TDesktopProxyMode::Manual;
      // GNOME's https proxy is an HTTP proxy that tunnels; use-same-proxy, which GNOME's own
      // panel never sets, is passed over as libproxy and Firefox pass over it.
      read.Http = Proxy(settings_.get(), "http", "http");
      read.Https = Proxy(settings_.get(), "https", "http");
      read.Socks = Proxy(settings_.get(), "socks", "socks5");
      read.Ignore = IgnoreList(settings_.get());
    } else if (mode == "auto") {
      read.Mode = TDesktopProxyMode::Automatic;
    }
    return read;
  }

 private:
  static std::shared_ptr<GSettings> Open() {
    // A machine without GNOME's schemas has no such settings: g_settings_new would abort there.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        source != nullptr ? g_settings_schema_source_lookup(source, Schema, TRUE) : nullptr;
    if (schema == nullptr) {
      return nullptr;
    }
    g_settings_schema_unref(schema);
    return std::shared_ptr<GSettings>(g_settings_new(Schema), TUnref());
  }

  bool opened_ = false;
  // Kept for the finder's life; each load reads the values afresh.
  std::shared_ptr<GSettings> settings_;
};

}  // namespace

TDesktopProxyReader MakeGnomeProxyReader() {
  return TGnomeReader();
}

}  // namespace net
