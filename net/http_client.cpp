#include "net/http_client.h"

#include <cstdint>
#include <optional>

#include "net/cookie_store.h"
#include "net/request.h"
#include "net/response_reader.h"
#include "net/socket.h"
#include "net/url.h"

namespace net {

namespace {

using std::chrono::milliseconds;

// Closes the connection when the exchange leaves it in a state no next request can rely on,
// whichever way the exchange ends: before the response began (a failed send), or with a response
// the reader did not find cleanly ended.
class TConnectionKeeper {
 public:
  TConnectionKeeper(TSocket& socket, const TResponseReader& reader)
      : socket_(socket), reader_(reader) {}
  ~TConnectionKeeper() {
    if (!responseBegan_ || !reader_.ConnectionReusable()) {
      socket_.Close();
    }
  }
  TConnectionKeeper(const TConnectionKeeper&) = delete;
  TConnectionKeeper& operator=(const TConnectionKeeper&) = delete;

  void ResponseBegan() { responseBegan_ = true; }

 private:
  TSocket& socket_;
  const TResponseReader& reader_;
  bool responseBegan_ = false;
};

}  // namespace

struct THttpClient::Impl {
  milliseconds connectTimeout{21000};
  milliseconds readTimeout{30000};
  milliseconds drainTimeout{2000};
  TCookieStore cookies;
  TSocket socket;
  std::optional<TResponseReader> reader;  // the open connection's, empty without one
  std::string connectedHost;
  std::uint16_t connectedPort = 0;
  std::string statusLine;

  // The open connection to `url`'s host when the server has kept it, otherwise a new one.
  void Connect(const TUrl& url) {
    if (socket.IsOpen() &&
        (url.Host != connectedHost || url.Port != connectedPort || socket.IsStale())) {
      socket.Close();
    }
    if (!socket.IsOpen()) {
      socket = TSocket::ConnectToAny(ResolveHost(url.Host, url.Port), connectTimeout);
      reader.emplace(socket);
      connectedHost = url.Host;
      connectedPort = url.Port;
    }
  }
};

THttpClient::THttpClient() : impl_(std::make_unique<Impl>()) {}
THttpClient::~THttpClient() = default;

std::string THttpClient::Get(const std::string& url) {
  impl_->statusLine.clear();
  const TUrl parsed = ParseUrl(url);
  // The cookie rules see the address without a fragment and with the default port left out.
  const std::string cookieUrl = "http://" + parsed.HostHeader + parsed.Target;
  impl_->Connect(parsed);

  TResponseReader& reader = *impl_->reader;
  TConnectionKeeper keeper(impl_->socket, reader);
  impl_->socket.SendAll(
      BuildRequestHead(parsed.Target, parsed.HostHeader, impl_->cookies.HeaderFor(cookieUrl)));
  const TResponseHead head = reader.ReadHead({impl_->readTimeout, impl_->drainTimeout});
  keeper.ResponseBegan();
  impl_->statusLine = head.StatusLine;
  impl_->cookies.Store(cookieUrl, head.FindAll({"Set-Cookie", "Set-Cookie2"}));
  return reader.ReadBody(head);
}

const std::string& THttpClient::ResponseText() const {
  return impl_->statusLine;
}

void THttpClient::SetConnectTimeout(milliseconds timeout) {
  impl_->connectTimeout = timeout;
}
void THttpClient::SetReadTimeout(milliseconds timeout) {
  impl_->readTimeout = timeout;
}
void THttpClient::SetDrainTimeout(milliseconds timeout) {
  impl_->drainTimeout = timeout;
}

}  // namespace net
