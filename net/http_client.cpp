#include "net/http_client.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "net/cookie_store.h"
#include "net/deadline.h"
#include "net/errors.h"
#include "net/request.h"
#include "net/response_reader.h"
#include "net/socket.h"
#include "net/socket_error.h"
#include "net/url.h"

namespace net {

namespace {

// How often a connection is tried again while what was started to listen is not listening yet.
constexpr std::chrono::milliseconds StartedRetryPause(50);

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
  TStartOnRefusal startOnRefusal;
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
  bool Connect(const TUrl& url, TLoadClock::time_point deadline) {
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
    TSocket socket = ConnectTo(url.Host, url.Port, deadline);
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

  // A connection to `host`:`port`. When it is refused and something could be started to listen
  // there, the connection is tried again until it is accepted, or for as long as one connection
  // may take, within the load's time.
  TSocket ConnectTo(const std::string& host, std::uint16_t port, TLoadClock::time_point deadline) {
    const std::vector<TAddress> addresses = ResolveHost(host, port);
    try {
      return TSocket::ConnectToAny(addresses, limits.ConnectTimeout);
    } catch (const ESocketError& error) {
      if (error.Code() != WsaConnectionRefused || !startOnRefusal || !startOnRefusal(host, port)) {
        throw;
      }
    }
    const TLoadClock::time_point givenUp = std::min(deadline, DeadlineAfter(limits.ConnectTimeout));
    for (;;) {
      std::this_thread::sleep_for(StartedRetryPause);
      try {
        return TSocket::ConnectToAny(addresses, limits.ConnectTimeout);
      } catch (const ESocketError& error) {
        const std::optional<std::chrono::milliseconds> left = TimeLeft(givenUp);
        if (error.Code() != WsaConnectionRefused || (left && *left <= StartedRetryPause)) {
          throw;
        }
      }
    }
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
  const TLoadClock::time_point deadline = DeadlineAfter(impl_->limits.Deadline);
  bool reused = impl_->Connect(parsed, deadline);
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
    reused = impl_->Connect(parsed, deadline);
  }
}

const std::string& THttpClient::ResponseText() const {
  return impl_->statusLine;
}

void THttpClient::SetLimits(const TLoadLimits& limits) {
  impl_->limits = limits;
}

void THttpClient::SetStartOnRefusal(TStartOnRefusal start) {
  impl_->startOnRefusal = std::move(start);
}

void THttpClient::AddTrustedCa(std::string_view pem) {
  if (!impl_->tls) {
    throw ETlsError("This build does not speak HTTPS.");
  }
  impl_->tls->AddTrustedCa(pem);
}

}  // namespace net
