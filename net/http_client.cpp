#include "net/http_client.h"

#include <cstdint>
#include <memory>
#include <optional>

#include "net/cookie_store.h"
#include "net/deadline.h"
#include "net/errors.h"
#include "net/request.h"
#include "net/response_reader.h"
#include "net/socket.h"
#include "net/url.h"

namespace net {

namespace {

// Drops the connection when the exchange leaves it in a state no next request can rely on,
// whichever way the exchange ends: before the response began (a failed send), or with a response
// the reader did not find cleanly ended.
template <typename TDisconnect>
class TConnectionKeeper {
 public:
  TConnectionKeeper(const TResponseReader& reader, TDisconnect disconnect)
      : reader_(reader), disconnect_(disconnect) {}
  ~TConnectionKeeper() {
    if (!responseBegan_ || !reader_.ConnectionReusable()) {
      disconnect_();
    }
  }
  TConnectionKeeper(const TConnectionKeeper&) = delete;
  TConnectionKeeper& operator=(const TConnectionKeeper&) = delete;

  void ResponseBegan() { responseBegan_ = true; }

 private:
  const TResponseReader& reader_;
  TDisconnect disconnect_;
  bool responseBegan_ = false;
};

}  // namespace

struct THttpClient::Impl {
  explicit Impl(std::unique_ptr<TTlsTransport> transport) : tls(std::move(transport)) {}

  TLoadLimits limits;
  TCookieStore cookies;
  std::unique_ptr<TTlsTransport> tls;
  // The open connection, plain or TLS, and the reader of its responses; both empty without one.
  std::unique_ptr<TByteStream> connection;
  std::optional<TResponseReader> reader;
  bool connectedSecure = false;
  std::string connectedHost;
  std::uint16_t connectedPort = 0;
  std::string statusLine;
  // The last exchange failed because the server ended or broke the connection before a byte of
  // its response came.
  bool droppedUnanswered = false;

  // The open connection to `url`'s host when the server has kept it (true), otherwise a new one.
  bool Connect(const TUrl& url) {
    if (connection && (url.Secure != connectedSecure || url.Host != connectedHost ||
                       url.Port != connectedPort || connection->IsStale())) {
      Disconnect();
    }
    if (connection) {
      return true;
    }
    if (url.Secure && !tls) {
      throw ETlsError("This build does not speak HTTPS.");
    }
    TSocket socket = TSocket::ConnectToAny(ResolveHost(url.Host, url.Port), limits.ConnectTimeout);
    if (url.Secure) {
      connection = tls->Open(std::move(socket), url.Host, url.Port, limits.ConnectTimeout,
                             limits.ReadTimeout);
    } else {
      connection = std::make_unique<TSocket>(std::move(socket));
    }
    reader.emplace(*connection);
    connectedSecure = url.Secure;
    connectedHost = url.Host;
    connectedPort = url.Port;
    return false;
  }

  void Disconnect() {
    reader.reset();
    connection.reset();
  }

  std::string Exchange(const std::string& request, const std::string& cookieUrl,
                       TLoadClock::time_point deadline) {
    TConnectionKeeper keeper(*reader, [this] { Disconnect(); });
    droppedUnanswered = false;
    std::optional<TResponseHead> head;
    try {
      connection->SendAll(request, NextWait(limits.ReadTimeout, deadline));
      head.emplace(reader->ReadHead(limits, deadline));
    } catch (const ENetError&) {
      droppedUnanswered = connection->PeerGone() && !reader->ResponseBegan();
      throw;
    }
    keeper.ResponseBegan();
    statusLine = head->StatusLine;
    cookies.Store(cookieUrl, head->FindAll({"Set-Cookie", "Set-Cookie2"}));
    return reader->ReadBody(*head);
  }
};

THttpClient::THttpClient(std::unique_ptr<TTlsTransport> tls)
    : impl_(std::make_unique<Impl>(std::move(tls))) {}
THttpClient::~THttpClient() = default;

std::string THttpClient::Get(const std::string& url) {
  impl_->statusLine.clear();
  const TUrl parsed = ParseUrl(url);
  // The cookie rules see the address without a fragment and with the default port left out.
  const std::string cookieUrl =
      std::string(parsed.SchemePrefix()) + parsed.HostHeader + parsed.Target;
  const std::string request =
      BuildRequestHead(parsed.Target, parsed.HostHeader, impl_->cookies.HeaderFor(cookieUrl));
  bool reused = impl_->Connect(parsed);
  const TLoadClock::time_point deadline = DeadlineAfter(impl_->limits.Deadline);
  for (;;) {
    try {
      return impl_->Exchange(request, cookieUrl, deadline);
    } catch (const ENetError&) {
      // Only a kept connection can have been dropped unseen, and only once per request: a new
      // connection that fails so is a failure the user is to see.
      if (!reused || !impl_->droppedUnanswered) {
        throw;
      }
    }
    reused = impl_->Connect(parsed);
  }
}

const std::string& THttpClient::ResponseText() const {
  return impl_->statusLine;
}

void THttpClient::SetLimits(const TLoadLimits& limits) {
  impl_->limits = limits;
}

void THttpClient::AddTrustedCa(std::string_view pem) {
  if (!impl_->tls) {
    throw ETlsError("This build does not speak HTTPS.");
  }
  impl_->tls->AddTrustedCa(pem);
}

}  // namespace net
