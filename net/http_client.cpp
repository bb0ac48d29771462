#include "net/http_client.h"

#include <cstdint>
#include <memory>
#include <optional>

#include "net/cookie_store.h"
#include "net/errors.h"
#include "net/request.h"
#include "net/response_reader.h"
#include "net/socket.h"
#include "net/socket_error.h"
#include "net/tls_context.h"
#include "net/tls_stream.h"
#include "net/url.h"

namespace net {

namespace {

using TClock = TResponseReader::TClock;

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
  TLoadLimits limits;
  TCookieStore cookies;
  std::unique_ptr<TTlsContext> tls;  // made for the first https connection
  // The open connection, plain or TLS, and the reader of its responses; both empty without one.
  std::unique_ptr<TByteStream> connection;
  std::optional<TResponseReader> reader;
  bool connectedSecure = false;
  std::string connectedHost;
  std::uint16_t connectedPort = 0;
  std::string statusLine;
  // How far the last exchange got, to tell whether the server ever answered it.
  bool sent = false;
  bool answered = false;

  // The open connection to `url`'s host when the server has kept it (true), otherwise a new one.
  bool Connect(const TUrl& url) {
    if (connection && (url.Secure != connectedSecure || url.Host != connectedHost ||
                       url.Port != connectedPort || connection->IsStale())) {
      Disconnect();
    }
    if (connection) {
      return true;
    }
    TSocket socket = TSocket::ConnectToAny(ResolveHost(url.Host, url.Port), limits.ConnectTimeout);
    if (url.Secure) {
      connection =
          std::make_unique<TTlsStream>(std::move(socket), Tls(), url.Host, url.Port, limits);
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

  TTlsContext& Tls() {
    if (!tls) {
      tls = std::make_unique<TTlsContext>();
    }
    return *tls;
  }

  std::string Exchange(const std::string& request, const std::string& cookieUrl,
                       TClock::time_point deadline) {
    TConnectionKeeper keeper(*reader, [this] { Disconnect(); });
    sent = answered = false;
    connection->SendAll(request);
    sent = true;
    std::optional<TResponseHead> head;
    try {
      head.emplace(reader->ReadHead(limits, deadline));
    } catch (const ENetError&) {
      answered = reader->ResponseBegan();
      throw;
    }
    answered = true;
    keeper.ResponseBegan();
    statusLine = head->StatusLine;
    cookies.Store(cookieUrl, head->FindAll({"Set-Cookie", "Set-Cookie2"}));
    return reader->ReadBody(*head);
  }

  // Whether the last exchange's `error` shows a connection the server had already dropped: the
  // send failed, or the connection was closed or reset before any byte of a response came.
  bool Unanswered(const ENetError& error) const {
    if (answered) {
      return false;
    }
    const auto* socketError = dynamic_cast<const ESocketError*>(&error);
    if (!sent) {
      return socketError != nullptr;
    }
    return (socketError && socketError->Code() == WsaConnectionReset) ||
           dynamic_cast<const EConnClosedGracefully*>(&error) != nullptr;
  }
};

THttpClient::THttpClient() : impl_(std::make_unique<Impl>()) {}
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
  const TClock::time_point deadline = DeadlineAfter(impl_->limits.Deadline);
  for (;;) {
    try {
      return impl_->Exchange(request, cookieUrl, deadline);
    } catch (const ENetError& error) {
      // Only a kept connection can have been dropped unseen, and only once per request: a new
      // connection that fails so is a failure the user is to see.
      if (!reused || !impl_->Unanswered(error)) {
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
  impl_->Tls().AddTrustedCa(pem);
}

}  // namespace net
