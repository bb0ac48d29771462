/*
 * Keeps cookies in a Qt cookie jar that trims itself on insertion. Store parses header values and
 * hands them to the jar with the response's address; HeaderFor asks the jar which cookies match a
 * request and joins them.
 */
#include "net/cookie_store.h"

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QUrl>

namespace net {

namespace {

QUrl ToQUrl(std::string_view url) {
  return QUrl(QString::fromLatin1(url.data(), static_cast<qsizetype>(url.size())));
}

// The jar keeps its cookies in the order they were last set, so the oldest stands first.
class TBoundedJar final : public QNetworkCookieJar {
 protected:
  bool insertCookie(const QNetworkCookie& cookie) override {
    const bool inserted = QNetworkCookieJar::insertCookie(cookie);
    QList<QNetworkCookie> cookies = allCookies();
    if (cookies.size() > MaxCookies) {
      // With 181 cookies against a bound of 180, one is cut from the front, where the oldest
      // stands.
      cookies.remove(0, cookies.size() - MaxCookies);
      setAllCookies(cookies);
    }
    return inserted;
  }
};

}  // namespace

TCookieStore::TCookieStore() : jar_(std::make_unique<TBoundedJar>()) {}

// Defined here because the header only forward-declares the jar, and deleting it through
// unique_ptr needs the complete type.
TCookieStore::~TCookieStore() = default;

void TCookieStore::Store(std::string_view url, const std::vector<std::string>& setCookieValues) {
  if (setCookieValues.empty()) {
    return;
  }
  QList<QNetworkCookie> cookies;
  for (const std::string& value : setCookieValues) {
    if (value.size() > MaxCookieBytes) {
      continue;
    }
    cookies += QNetworkCookie::parseCookies(
        QByteArray(value.data(), static_cast<qsizetype>(value.size())));
  }
  // The address supplies the domain and path a cookie leaves out, and the jar rejects cookies for
  // foreign domains.
  jar_->setCookiesFromUrl(cookies, ToQUrl(url));
  everStored_ = true;
}

std::string TCookieStore::HeaderFor(std::string_view url) const {
  std::string header;
  if (!everStored_) {
    return header;
  }
  for (const QNetworkCookie& cookie : jar_->cookiesForUrl(ToQUrl(url))) {
    if (!header.empty()) {
      header += "; ";
    }
    header += cookie.toRawForm(QNetworkCookie::NameAndValueOnly).toStdString();
  }
  return header;
}

}  // namespace net
