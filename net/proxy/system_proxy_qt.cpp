// The system's proxy settings on Windows: the Internet settings, as Qt reads them through WinHTTP,
// a PAC file and auto-detection included. Qt, as Windows, never sends a loopback address through
// them, so the sample site on this computer is reached straight. Qt stays inside this file.
#include <QList>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QString>
#include <QUrl>

#include "net/proxy/proxy_finder.h"

namespace net {

namespace {

class TQtSystemProxy final : public TProxyFinder {
 public:
  std::optional<TProxySetting> Find(const TUrl& url) override {
    const QString query = QString::fromStdString(url.Origin() + "/");
    QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(query)));
    // A per-scheme list with no entry for the site's scheme comes back whole, its FTP proxy too
    // ("ftp=host:port"), which serves ftp: addresses alone: Windows passes over it, and so do we.
    proxies.removeIf(
        [](const QNetworkProxy& proxy) { return proxy.type() == QNetworkProxy::FtpCachingProxy; });
    // The first proxy is the one to use; the others are fallbacks a failure must not reach.
    if (proxies.isEmpty()) {
      return std::nullopt;
    }
    const QNetworkProxy& first = proxies.first();
    TProxySetting setting;
    switch (first.type()) {
      case QNetworkProxy::HttpProxy:
      case QNetworkProxy::HttpCachingProxy:
        setting.Kind = TProxyKind::Http;
        break;
      case QNetworkProxy::Socks5Proxy:
        setting.Kind = TProxyKind::Socks5;
        break;
      case QNetworkProxy::NoProxy:
      case QNetworkProxy::DefaultProxy:
        return std::nullopt;
      default:
        throw EProxySettingError(
            "The proxy in the system's proxy settings is of a kind this program cannot use.");
    }
    setting.Host = first.hostName().toStdString();
    setting.Port = first.port();
    setting.User = first.user().toStdString();
    setting.Password = first.password().toStdString();
    if (setting.Host.empty() || setting.Port == 0) {
      throw EProxySettingError(
          "The proxy in the system's proxy settings is not a valid proxy address.");
    }
    return setting;
  }
};

}  // namespace

std::unique_ptr<TProxyFinder> MakeSystemProxyFinder() {
  return std::make_unique<TQtSystemProxy>();
}

}  // namespace net
