#include "net/http_client.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "net/auth/sign_in.h"
#include "net/cookie_store.h"
#include "net/deadline.h"
#include "net/errors.h"
#include "net/proxy/http_tunnel.h"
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
  // The sign-in to each HTTP proxy ("host:port"): what it asks for, and how far it got.
  std::map<std::string, std::unique_ptr<TSignIn>> signIns;
  // The open connection, plain or TLS, and the reader of its responses; both empty without one.
  std::unique_ptr<TByteStream> connection;
  std::optional<TResponseReader> reader;
  bool connectedSecure = false;
  std::string connectedHost;
  std::uint16_t connectedPort = 0;
  std::optional<TProxySetting> connectedProxy;
  // The open connection to an HTTP proxy was signed in by a connection-bound scheme (Negotiate,
  // NTLM), so that its requests need no sign-in of their own.
  bool connectionSignedIn = false;
  std::string statusLine;
  // The last exchange failed because the server ended or broke the connection before a byte of
  // its response came.
  bool droppedUnanswered = false;

  // The sign-in to `proxy`, with the credentials the user gave for it, else those of the setting.
  TSignIn& SignIn(const TProxySetting& proxy) {
    std::unique_ptr<TSignIn>& signIn = signIns[proxy.Address()];
    if (!signIn) {
      signIn = std::make_unique<TSignIn>(proxy.Host);
    }
    if (const auto given = givenCredentials.find(proxy.Address());
        given != givenCredentials.end()) {
      signIn->SetCredentials(given->second);
    } else if (!proxy.User.empty()) {
      signIn->SetCredentials(TProxyCredentials{proxy.User, proxy.Password});
    } else {
      signIn->SetCredentials(std::nullopt);
    }
    return *signIn;
  }

  // What to send `proxy` next after its 407 `challenge` to `method` `target`: the value of the
  // next leg's Proxy-Authorization. Throws EProxyAuthRequired when the user is to give
  // credentials, EProxyError when the sign-in cannot go on.
  std::string AnswerChallenge(const TProxySetting& proxy, TSignIn& signIn,
                              const TProxyChallenge& challenge, std::string_view method,
                              std::string_view target) {
    const TSignIn::TNext next = AtProxy(proxy, [&] {
      return signIn.Answer(challenge.Head.FindAll({"Proxy-Authenticate"}), method, target,
                           challenge.Kept);
    });
    if (next.Authorization.empty()) {
      throw EProxyAuthRequired(proxy.Address(), challenge.Head.StatusLine, next.AskFor,
                               next.Refused);
    }
    return next.Authorization;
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
    connectionSignedIn = false;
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
        OpenTunnel(socket, url, proxy, deadline);
      }
      return socket;
    });
  }

  // The CONNECT exchange on `socket` to the HTTP `proxy`, signing in on the way; a leg that the
  // proxy's closing cannot carry goes on a new connection, which replaces `socket`.
  void OpenTunnel(TSocket& socket, const TUrl& url, const TProxySetting& proxy,
                  TLoadClock::time_point deadline) {
    TSignIn& signIn = SignIn(proxy);
    signIn.BeginLoad();
    const std::string authority = HostAndPort(url.Host, url.Port);
    std::string authorization = signIn.Unasked("CONNECT", authority);
    for (;;) {
      std::optional<TProxyChallenge> challenge;
      try {
        challenge =
            OpenHttpTunnel(socket, proxy.Address(), authority, authorization, limits, deadline);
      } catch (const ENetError& error) {
        if (IsConnectionFailure(error)) {
          signIn.ConnectionLost();
        }
        throw;
      }
      if (!challenge) {
        signIn.Answered();
        return;
      }
      authorization = AnswerChallenge(proxy, signIn, *challenge, "CONNECT", authority);
      if (!challenge->Kept) {
        socket = ConnectTo(proxy.Host, proxy.Port, deadline, false);
      }
    }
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

  // One request and its response on the open connection. `signIn` is the sign-in to the HTTP
  // proxy that takes the request, whose 407 answer is returned in `challenge` once its body is
  // drained, with nothing returned then.
  std::optional<std::string> Exchange(const std::string& request, const std::string& cookieUrl,
                                      TSignIn* signIn, std::optional<TProxyChallenge>& challenge,
                                      TLoadClock::time_point deadline) {
    TConnectionKeeper keeper(*reader, [this] { Disconnect(); });
    droppedUnanswered = false;
    std::optional<TResponseHead> head;
    bool sent = false;
    try {
      connection->SendAll(request, NextWait(limits.ReadTimeout, deadline));
      sent = true;
      head.emplace(reader->ReadHead(limits, deadline));
    } catch (const ENetError&) {
      // Until the reader starts on the answer, it still tells of the last response: a request
      // that could not be sent has had nothing of its answer.
      droppedUnanswered = connection->PeerGone() && !(sent && reader->ResponseBegan());
      throw;
    }
    keeper.ResponseBegan();
    if (signIn && head->StatusCode == 407 && head->Complete) {
      try {
        reader->ReadBody(*head);
      } catch (const EHttpProtocolError&) {
        // The answer's body is dropped; the connection may carry the request again.
      }
      connectionSignedIn = false;
      challenge = TProxyChallenge{std::move(*head), reader->ConnectionReusable()};
      return std::nullopt;
    }
    if (signIn && signIn->Answered()) {
      connectionSignedIn = true;
    }
    statusLine = head->StatusLine;
    cookies.Store(cookieUrl, head->FindAll({"Set-Cookie", "Set-Cookie2"}));
    return reader->ReadBody(*head);
  }

  // One load of `url` through `proxy` (none: straight), resending once a request that a kept
  // connection dropped unanswered, and signing in to an HTTP proxy that asks for it.
  std::string Load(const TUrl& url, const std::optional<TProxySetting>& proxy,
                   const std::string& cookieUrl) {
    // An HTTP proxy takes an http request whole, with the site's address in its request line.
    const TProxySetting* httpProxy =
        proxy && proxy->Kind == TProxyKind::Http && !url.Secure ? &*proxy : nullptr;
    TSignIn* signIn = httpProxy ? &SignIn(*httpProxy) : nullptr;
    if (signIn) {
      signIn->BeginLoad();
    }
    const TLoadClock::time_point deadline = DeadlineAfter(limits.Deadline);
    bool reused = Connect(url, proxy, deadline);
    std::string authorization =
        signIn && !connectionSignedIn
            ? AtProxy(*httpProxy, [&] { return signIn->Unasked("GET", cookieUrl); })
            : std::string();
    for (;;) {
      const std::string request =
          httpProxy ? BuildRequestHead(cookieUrl, url.HostHeader, cookies.HeaderFor(cookieUrl),
                                       authorization)
                    : BuildRequestHead(url.Target, url.HostHeader, cookies.HeaderFor(cookieUrl));
      std::optional<TProxyChallenge> challenge;
      try {
        if (std::optional<std::string> body =
                Exchange(request, cookieUrl, signIn, challenge, deadline)) {
          return std::move(*body);
        }
      } catch (const EProxyError&) {
        throw;
      } catch (const ENetError& error) {
        // Only a kept connection can have been dropped unseen, and only once per request: a new
        // connection that fails so is a failure the user is to see.
        if (signIn && IsConnectionFailure(error)) {
          AtProxy(*httpProxy, [&] { signIn->ConnectionLost(); });
        }
        if (!reused || !droppedUnanswered) {
          if (httpProxy && IsConnectionFailure(error)) {
            throw EProxyError(httpProxy->Address(), error.what());
          }
          throw;
        }
        reused = Connect(url, proxy, deadline);
        continue;
      }
      authorization = AnswerChallenge(*httpProxy, *signIn, *challenge, "GET", cookieUrl);
      if (connection && connection->IsStale()) {
        // The proxy closed the connection after its challenge: a connection-bound handshake
        // cannot go on on another.
        AtProxy(*httpProxy, [&] { signIn->ConnectionLost(); });
      }
      reused = Connect(url, proxy, deadline);
    }
  }

  // Asks the user for credentials for `proxy`, which answered `required`, and keeps them; throws
  // the proxy's status line when the user declines.
  void AskCredentials(const TProxySetting& proxy, const EProxyAuthRequired& required) {
    std::optional<TProxyCredentials> given =
        proxyLogin ? proxyLogin->Ask(proxy.Address(), required.Scheme(), required.Refused())
                   : std::nullopt;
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
