#include "net/http_client.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "net/cookie_store.h"
#include "net/deadline.h"
#include "net/errors.h"
#include "net/proxy/http_tunnel.h"
#include "net/proxy/proxy_auth.h"
#include "net/proxy/socks5.h"
#include "net/request.h"
#include "net/response_reader.h"
#include "net/socket.h"
#include "net/socket_error.h"
#include "net/url.h"

namespace net {

namespace {

// How often a connection is tried again while what was started to listen is not listening yet.
constexpr std::chrono::milliseconds StartedRetryPause(50);

// Whether `error` is the connection's own failure rather than an answer that came over it.
bool IsConnectionFailure(const ENetError& error) {
  return dynamic_cast<const ESocketError*>(&error) || dynamic_cast<const EReadTimeout*>(&error) ||
         dynamic_cast<const EConnClosedGracefully*>(&error);
}

// Runs `open`, a step that talks to `proxy`; a failure it throws names the proxy.
template <typename TOpen>
auto AtProxy(const TProxySetting& proxy, TOpen open) {
  try {
    return open();
  } catch (const EProxyError&) {
    throw;
  } catch (const ENetError& error) {
    throw EProxyError(proxy.Address(), error.what());
  }
}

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
  std::unique_ptr<TProxyFinder> proxyFinder;
  std::unique_ptr<TProxyLogin> proxyLogin;
  // The credentials the user gave for each proxy ("host:port"), for the client's life only.
  std::map<std::string, TProxyCredentials> givenCredentials;
  // The open connection, plain or TLS, and the reader of its responses; both empty without one.
  std::unique_ptr<TByteStream> connection;
  std::optional<TResponseReader> reader;
  bool connectedSecure = false;
  std::string connectedHost;
  std::uint16_t connectedPort = 0;
  std::optional<TProxySetting> connectedProxy;
  std::string statusLine;
  // The last exchange failed because the server ended or broke the connection before a byte of
  // its response came.
  bool droppedUnanswered = false;

  // The Proxy-Authorization value sent to `proxy` unasked: for the credentials the user gave for
  // it, else for those of the setting; empty when there are none.
  std::string ProxyAuthorization(const TProxySetting& proxy) const {
    if (const auto given = givenCredentials.find(proxy.Address());
        given != givenCredentials.end()) {
      return given->second.BasicAuthorization();
    }
    return proxy.User.empty() ? std::string()
                              : TProxyCredentials{proxy.User, proxy.Password}.BasicAuthorization();
  }

  // The open connection for `url` through `proxy` (none: straight) when it was kept (true),
  // otherwise a new one.
  bool Connect(const TUrl& url, const std::optional<TProxySetting>& proxy,
               TLoadClock::time_point deadline) {
    // A connection to an HTTP proxy that takes http requests whole serves any site alike.
    const bool sameEnd = url.Secure == connectedSecure && proxy == connectedProxy &&
                         ((url.Host == connectedHost && url.Port == connectedPort) ||
                          (proxy && proxy->Kind == TProxyKind::Http && !url.Secure));
    if (connection && (!sameEnd || connection->IsStale())) {
      Disconnect();
    }
    if (connection) {
      return true;
    }
    if (url.Secure && !tls) {
      throw ETlsError("This build does not speak HTTPS.");
    }
    TSocket socket =
        proxy ? OpenThroughProxy(url, *proxy, deadline) : ConnectTo(url.Host, url.Port, deadline);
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
    connectedProxy = proxy;
    return false;
  }

  void Disconnect() {
    reader.reset();
    connection.reset();
  }

  // A connection to `proxy` that carries the site's bytes: a tunnel to the site through a SOCKS5
  // proxy, or through an HTTP proxy for https; for http, the connection to the HTTP proxy itself,
  // which takes the requests. Every failure names the proxy.
  TSocket OpenThroughProxy(const TUrl& url, const TProxySetting& proxy,
                           TLoadClock::time_point deadline) {
    return AtProxy(proxy, [&] {
      TSocket socket = ConnectTo(proxy.Host, proxy.Port, deadline, false);
      if (proxy.Kind == TProxyKind::Socks5) {
        OpenSocks5Tunnel(socket, proxy, url.Host, url.Port, limits.ReadTimeout, deadline);
      } else if (url.Secure) {
        OpenHttpTunnel(socket, proxy.Address(), HostAndPort(url.Host, url.Port),
                       ProxyAuthorization(proxy), limits, deadline);
      }
      return socket;
    });
  }

  // A connection to `host`:`port`. When it is refused and something could be started to listen
  // there (`mayStart`), the connection is tried again until it is accepted, or for as long as one
  // connection may take, within the load's time.
  TSocket ConnectTo(const std::string& host, std::uint16_t port, TLoadClock::time_point deadline,
                    bool mayStart = true) {
    const std::vector<TAddress> addresses = ResolveHost(host, port);
    try {
      return TSocket::ConnectToAny(addresses, limits.ConnectTimeout, deadline);
    } catch (const ESocketError& error) {
      if (error.Code() != WsaConnectionRefused || !mayStart || !startOnRefusal ||
          !startOnRefusal(host, port)) {
        throw;
      }
    }
    const TLoadClock::time_point givenUp = std::min(deadline, DeadlineAfter(limits.ConnectTimeout));
    for (;;) {
      std::this_thread::sleep_for(StartedRetryPause);
      try {
        return TSocket::ConnectToAny(addresses, limits.ConnectTimeout, deadline);
      } catch (const ESocketError& error) {
        const std::optional<std::chrono::milliseconds> left = TimeLeft(givenUp);
        if (error.Code() != WsaConnectionRefused || (left && *left <= StartedRetryPause)) {
          throw;
        }
      }
    }
  }

  // One request and its response on the open connection. `httpProxy` names the HTTP proxy that
  // takes the request, whose 407 answer throws EProxyAuthRequired once its body is drained.
  std::string Exchange(const std::string& request, const std::string& cookieUrl,
                       const TProxySetting* httpProxy, TLoadClock::time_point deadline) {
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
    if (httpProxy && head->StatusCode == 407 && head->Complete) {
      try {
        reader->ReadBody(*head);
      } catch (const EHttpProtocolError&) {
        // The answer's body is dropped; the connection may carry the request again.
      }
      throw AuthRequired(httpProxy->Address(), *head);
    }
    statusLine = head->StatusLine;
    cookies.Store(cookieUrl, head->FindAll({"Set-Cookie", "Set-Cookie2"}));
    return reader->ReadBody(*head);
  }

  // One load of `url` through `proxy` (none: straight), resending once a request that a kept
  // connection dropped unanswered.
  std::string Load(const TUrl& url, const std::optional<TProxySetting>& proxy,
                   const std::string& cookieUrl) {
    // An HTTP proxy takes an http request whole, with the site's address in its request line.
    const TProxySetting* httpProxy =
        proxy && proxy->Kind == TProxyKind::Http && !url.Secure ? &*proxy : nullptr;
    const std::string request =
        httpProxy ? BuildRequestHead(cookieUrl, url.HostHeader, cookies.HeaderFor(cookieUrl),
                                     ProxyAuthorization(*httpProxy))
                  : BuildRequestHead(url.Target, url.HostHeader, cookies.HeaderFor(cookieUrl));
    const TLoadClock::time_point deadline = DeadlineAfter(limits.Deadline);
    bool reused = Connect(url, proxy, deadline);
    for (;;) {
      try {
        return Exchange(request, cookieUrl, httpProxy, deadline);
      } catch (const EProxyError&) {
        throw;
      } catch (const ENetError& error) {
        // Only a kept connection can have been dropped unseen, and only once per request: a new
        // connection that fails so is a failure the user is to see.
        if (!reused || !droppedUnanswered) {
          if (httpProxy && IsConnectionFailure(error)) {
            throw EProxyError(httpProxy->Address(), error.what());
          }
          throw;
        }
      }
      reused = Connect(url, proxy, deadline);
    }
  }

  // Asks the user for credentials for `proxy`, which answered `required`, and keeps them; throws
  // when the proxy wants another kind of credentials or the user declines.
  void AskCredentials(const TProxySetting& proxy, const EProxyAuthRequired& required) {
    if (!required.OffersBasic()) {
      throw EProxyError(proxy.Address(), "It asks for " + required.Schemes() +
                                             " authentication, which this program cannot give.");
    }
    const bool refused = !ProxyAuthorization(proxy).empty();
    std::optional<TProxyCredentials> given =
        proxyLogin ? proxyLogin->Ask(proxy.Address(), refused) : std::nullopt;
    if (!given) {
      throw static_cast<const EProxyError&>(required);
    }
    givenCredentials[proxy.Address()] = std::move(*given);
  }
};

THttpClient::THttpClient(std::unique_ptr<TTlsTransport> tls)
    : impl_(std::make_unique<Impl>(std::move(tls))) {}
THttpClient::~THttpClient() = default;

std::string THttpClient::Get(const std::string& url) {
  impl_->statusLine.clear();
  const TUrl parsed = ParseUrl(url);
  // The cookie rules see the address without a fragment and with the default port left out.
  const std::string cookieUrl = parsed.Origin() + parsed.Target;
  const std::optional<TProxySetting> proxy =
      impl_->proxyFinder ? impl_->proxyFinder->Find(parsed) : std::nullopt;
  // Each round that the proxy asks for credentials, the user is asked; the time they take is not
  // the load's, which starts anew.
  for (;;) {
    try {
      return impl_->Load(parsed, proxy, cookieUrl);
    } catch (const EProxyAuthRequired& required) {
      impl_->AskCredentials(*proxy, required);
    }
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

void THttpClient::SetProxyFinder(std::unique_ptr<TProxyFinder> finder) {
  impl_->proxyFinder = std::move(finder);
}

void THttpClient::SetProxyLogin(std::unique_ptr<TProxyLogin> login) {
  impl_->proxyLogin = std::move(login);
}

void THttpClient::AddTrustedCa(std::string_view pem) {
  if (!impl_->tls) {
    throw ETlsError("This build does not speak HTTPS.");
  }
  impl_->tls->AddTrustedCa(pem);
}

}  // namespace net
