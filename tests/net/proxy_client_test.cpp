// The client through proxies that scripted servers play: what goes on the wire, credentials, and
// every way a proxy can fail or misbehave.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/http_client.h"
#include "tests/support/client_test.h"
#include "tests/support/fixed_proxy.h"
#include "tests/support/http_response.h"
#include "tests/support/loopback_ports.h"
#include "tests/support/scripted_server.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using namespace testsupport;
using net::TProxyCredentials;
using net::TProxyKind;
using net::TProxySetting;

// The user at the credentials dialog: notes each question and gives the answers in turn, then
// cancels.
struct TUser {
  std::vector<std::pair<std::string, bool>> Asked;  // the proxy, and whether it refused
  std::vector<std::string> Schemes;                 // the scheme asked for each time
  std::deque<TProxyCredentials> Answers;
};

class TUserLogin final : public net::TProxyLogin {
 public:
  explicit TUserLogin(TUser& user) : user_(user) {}
  std::optional<TProxyCredentials> Ask(const std::string& proxy, const std::string& scheme,
                                       bool refused) override {
    user_.Asked.emplace_back(proxy, refused);
    user_.Schemes.push_back(scheme);
    if (user_.Answers.empty()) {
      return std::nullopt;
    }
    TProxyCredentials answer = user_.Answers.front();
    user_.Answers.pop_front();
    return answer;
  }

 private:
  TUser& user_;
};

std::string Head(const std::string& requestLine, const std::string& host,
                 const std::string& extra = "") {
  return requestLine + "\r\nContent-Type: text/html\r\nHost: " + host +
         "\r\nAccept: text/html, */*\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n" +
         extra + "\r\n";
}

const std::string Required407 = HttpResponse("HTTP/1.1 407 Proxy Authentication Required", "denied",
                                             {"Proxy-Authenticate: Basic realm=\"q\""});

class ThroughProxy : public TClientTest<testing::Test> {
 protected:
  // The client goes through `server`, speaking `kind` to it.
  std::string Use(const TScriptedServer& server, TProxyKind kind, std::string user = "",
                  std::string password = "") {
    TProxySetting proxy{kind, "127.0.0.1", server.Port(), std::move(user), std::move(password)};
    http.SetProxyFinder(std::make_unique<TFixedProxy>(proxy));
    return proxy.Address();
  }

  TUser user;
};

TEST_F(ThroughProxy, AnHttpProxyTakesHttpRequestsWholeOnOneKeptConnection) {
  TScriptedServer proxy({{ServeForever(OkResponse("page"))}});
  Use(proxy, TProxyKind::Http);
  for (const char* target : {"/index", "/abyss?98999"}) {
    EXPECT_EQ(http.Get("http://quotes.example"s + target), "page");
    EXPECT_EQ(http.ResponseText(), "HTTP/1.1 200 OK");
    EXPECT_EQ(proxy.Requests().back().Head,
              Head("GET http://quotes.example"s + target + " HTTP/1.1", "quotes.example"));
  }
  EXPECT_EQ(http.Get("http://quotes.example:8080/best"), "page");
  EXPECT_EQ(proxy.Requests().back().Head,
            Head("GET http://quotes.example:8080/best HTTP/1.1", "quotes.example:8080"));
  EXPECT_EQ(proxy.ConnectionCount(), 1);

  // The setting's credentials go with every request, unasked.
  TScriptedServer withCredentials({{ServeForever(OkResponse("page"))}});
  Use(withCredentials, TProxyKind::Http, "u", "p");
  http.Get("http://quotes.example/index");
  EXPECT_EQ(withCredentials.Requests().back().Head,
            Head("GET http://quotes.example/index HTTP/1.1", "quotes.example",
                 "Proxy-Authorization: Basic dTpw\r\n"));
}

TEST_F(ThroughProxy, AsksForCredentialsOn407AndKeepsThemForTheRun) {
  TScriptedServer proxy({{ReadRequest(), Send(Required407), ServeForever(OkResponse("page"))}});
  const std::string address = Use(proxy, TProxyKind::Http);
  user.Answers = {{"u", "p"}};
  http.SetProxyLogin(std::make_unique<TUserLogin>(user));
  EXPECT_EQ(http.Get("http://quotes.example/index"), "page");
  EXPECT_EQ(http.Get("http://quotes.example/best"), "page");
  EXPECT_EQ(user.Asked, (std::vector<std::pair<std::string, bool>>{{address, false}}));
  const auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].Head, Head("GET http://quotes.example/index HTTP/1.1", "quotes.example",
                                   "Proxy-Authorization: Basic dTpw\r\n"));
  EXPECT_EQ(requests[2].Head, Head("GET http://quotes.example/best HTTP/1.1", "quotes.example",
                                   "Proxy-Authorization: Basic dTpw\r\n"));
  EXPECT_EQ(proxy.ConnectionCount(), 1) << "the 407's body was drained and the connection kept";
}

TEST_F(ThroughProxy, RefusedOrDeclinedCredentialsEndWithTheProxysStatusLine) {
  TScriptedServer proxy({{ServeForever(Required407)}});
  const std::string address = Use(proxy, TProxyKind::Http, "u", "wrong");
  const std::string declined = "Proxy " + address + ": HTTP/1.1 407 Proxy Authentication Required";
  // Without anyone to ask, as with a user who cancels.
  EXPECT_EQ(Outcome("http://quotes.example/"), declined);
  // The setting's credentials refused, the user is asked; credentials refused again are asked for
  // again, until the user cancels.
  http.SetProxyLogin(std::make_unique<TUserLogin>(user));
  user.Answers = {{"u", "still wrong"}};
  EXPECT_EQ(Outcome("http://quotes.example/"), declined);
  EXPECT_EQ(user.Asked,
            (std::vector<std::pair<std::string, bool>>{{address, true}, {address, true}}));
  const auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[2].Head.find("Proxy-Authorization: Basic dTpzdGlsbCB3cm9uZw==\r\n"),
            std::string::npos);
  for (const auto& request : requests) {
    EXPECT_EQ(request.Head.find("wrong"), std::string::npos) << "credentials go encoded only";
  }
}

TEST_F(ThroughProxy, NamesTheSchemeOfAProxyThatAsksForOtherCredentials) {
  TScriptedServer proxy({{ServeForever(
      HttpResponse("HTTP/1.1 407 Proxy Authentication Required", "",
                   {"Proxy-Authenticate: Bearer", "Proxy-Authenticate: Mutual, bearer x=1"}))}});
  const std::string address = Use(proxy, TProxyKind::Http);
  http.SetProxyLogin(std::make_unique<TUserLogin>(user));
  EXPECT_EQ(Outcome("http://quotes.example/"),
            "Proxy " + address +
                ": It asks for Bearer, Mutual authentication, which this program cannot give.");
  EXPECT_TRUE(user.Asked.empty());
}

TEST_F(ThroughProxy, AFailedConnectExchangeNamesTheProxy) {
  limits.Deadline = 500ms;
  limits.MaxHeadBytes = 4096;
  http.SetLimits(limits);
  struct TCase {
    const char* Name;
    TScript Script;
    std::string Failure;
  };
  const TCase cases[] = {
      {"refused",
       {ReadRequest(), Send(HttpResponse("HTTP/1.1 403 Forbidden", "no"))},
       "HTTP/1.1 403 Forbidden"},
      {"after an interim answer",
       {ReadRequest(), Send("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 502 Bad Gateway\r\n\r\n")},
       "HTTP/1.1 502 Bad Gateway"},
      {"closed", {ReadRequest(), Close()}, "Connection Closed Gracefully."},
      {"garbage", {ReadRequest(), Send("SSH-2.0-OpenSSH\r\n\r\n")}, "SSH-2.0-OpenSSH"},
      {"data before the site speaks",
       {ReadRequest(), Send("HTTP/1.1 200 Connection established\r\n\r\nhello"), KeepOpen()},
       "Unexpected data after HTTP/1.1 200 Connection established"},
      {"a head cut short",
       {ReadRequest(), Send("HTTP/1.1 200 Conn"), Close()},
       "Connection Closed Gracefully."},
      {"dripping past the deadline",
       {ReadRequest(), Drip("HTTP/1.1 200 Connection established\r\n\r\n", 50ms)},
       "Read Timeout"},
      {"an endless head",
       {ReadRequest(), Send("HTTP/1.1 200 OK\r\n"), SendForever("X-A: b\r\n")},
       "Response too large."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScriptedServer proxy({c.Script});
    const std::string address = Use(proxy, TProxyKind::Http);
    EXPECT_EQ(Outcome("https://quotes.example/index"), "Proxy " + address + ": " + c.Failure);
    ASSERT_FALSE(proxy.Requests().empty());
    EXPECT_EQ(proxy.Requests()[0].Head,
              "CONNECT quotes.example:443 HTTP/1.1\r\nHost: quotes.example:443\r\n"
              "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n\r\n");
  }
}

TEST_F(ThroughProxy, AConnectAnsweredWith407IsAskedAgainWithCredentials) {
  TScriptedServer proxy({{ReadRequest(), Send(Required407)},
                         {ReadRequest(), Send(HttpResponse("HTTP/1.1 403 Forbidden", ""))}});
  const std::string address = Use(proxy, TProxyKind::Http);
  user.Answers = {{"u", "p"}};
  http.SetProxyLogin(std::make_unique<TUserLogin>(user));
  EXPECT_EQ(Outcome("https://[::1]:8443/"), "Proxy " + address + ": HTTP/1.1 403 Forbidden");
  const auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Head,
            "CONNECT [::1]:8443 HTTP/1.1\r\nHost: [::1]:8443\r\n"
            "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
            "Proxy-Authorization: Basic dTpw\r\n\r\n");
}

// SOCKS5 replies, byte by byte.
const std::string NoAuthChosen = "\x05\x00"s;
const std::string ConnectedReply = "\x05\x00\x00\x01\x7f\x00\x00\x01\x1f\x90"s;

TEST_F(ThroughProxy, ASocks5ProxyIsGivenTheSitesNameAndCarriesTheRequest) {
  const std::string connect = "\x05\x01\x00\x03\x0equotes.example\x1f\x90"s;
  TScriptedServer proxy({{ReadBytes(3), Send(NoAuthChosen), ReadBytes(connect.size()),
                          Send(ConnectedReply), ReadRequest(), Send(OkResponse("page"))}});
  Use(proxy, TProxyKind::Socks5);
  EXPECT_EQ(http.Get("http://quotes.example:8080/index"), "page");
  const auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Head, "\x05\x01\x00"s);
  EXPECT_EQ(requests[1].Head, connect);
  EXPECT_EQ(requests[2].Head, Head("GET /index HTTP/1.1", "quotes.example:8080"));

  // With credentials, and an address given as one; the reply may name the bound address by name.
  const std::string login = "\x01\x04user\x06secret"s;
  const std::string connectAddress = "\x05\x01\x00\x01\x7f\x00\x00\x02\x00\x50"s;
  TScriptedServer authenticating(
      {{ReadBytes(4), Send("\x05\x02"s), ReadBytes(login.size()), Send("\x01\x00"s),
        ReadBytes(connectAddress.size()), Send("\x05\x00\x00\x03\x04host\x00\x50"s), ReadRequest(),
        Send(OkResponse("page"))}});
  Use(authenticating, TProxyKind::Socks5, "user", "secret");
  EXPECT_EQ(http.Get("http://127.0.0.2/"), "page");
  const auto steps = authenticating.Requests();
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].Head, "\x05\x02\x00\x02"s);
  EXPECT_EQ(steps[1].Head, login);
  EXPECT_EQ(steps[2].Head, connectAddress);
}

TEST_F(ThroughProxy, EverySocks5FailureHasASentenceAndNoReplyIsReadPastItsLength) {
  limits.Deadline = 500ms;
  http.SetLimits(limits);
  // What the client sends: its greeting, with credentials u/p its login, and its request.
  const TStep greeting = ReadBytes(3);
  const TStep request = ReadBytes(21);
  const auto replied = [&](const std::string& reply, const TStep& end) {
    return TScript{greeting, Send(NoAuthChosen), request, Send(reply), end};
  };
  const auto refusedWith = [&](char code) {
    return replied("\x05"s + code + "\x00\x01"s, KeepOpen());
  };
  const std::string failed = "The SOCKS5 connection to quotes.example:80 failed: ";
  struct TCase {
    const char* Name;
    TScript Script;
    std::string Failure;
    bool Credentials = false;
  };
  const TCase cases[] = {
      {"general failure", refusedWith(1), failed + "General SOCKS server failure."},
      {"not allowed", refusedWith(2), failed + "Connection not allowed by the proxy's rules."},
      {"network unreachable", refusedWith(3), failed + "Network unreachable."},
      {"host unreachable", refusedWith(4), failed + "Host unreachable."},
      {"refused", refusedWith(5), failed + "Connection refused."},
      {"TTL expired", refusedWith(6), failed + "TTL expired."},
      {"command not supported", refusedWith(7), failed + "Command not supported."},
      {"address type not supported", refusedWith(8), failed + "Address type not supported."},
      {"an unknown code", refusedWith(42), failed + "Reply code 42."},
      {"no acceptable method",
       {greeting, Send("\x05\xff"s), KeepOpen()},
       "The proxy asks for a user name and password, which the setting does not give."},
      {"a method not offered",
       {greeting, Send("\x05\x01"s), KeepOpen()},
       "The proxy asks for a way of logging in that this program does not speak."},
      {"credentials refused",
       {ReadBytes(4), Send("\x05\x02"s), ReadBytes(5), Send("\x01\x01"s), KeepOpen()},
       "The proxy refused the user name and password.",
       true},
      {"not SOCKS5",
       {greeting, Send("HTTP/1.1 400 Bad Request\r\n\r\n"), KeepOpen()},
       "It does not answer as a SOCKS5 proxy."},
      {"a reply of another version", replied("\x04\x5a\x00\x01"s, KeepOpen()),
       "It does not answer as a SOCKS5 proxy."},
      {"an unknown address type", replied("\x05\x00\x00\x09"s, KeepOpen()),
       "Its reply names an address of an unknown type."},
      {"closed in the reply", replied("\x05\x00\x00\x01\x7f"s, Close()),
       "The proxy closed the connection during the SOCKS5 handshake."},
      {"a bound name cut short", replied("\x05\x00\x00\x03\xff"s + "abc", Close()),
       "The proxy closed the connection during the SOCKS5 handshake."},
      {"dripping past the deadline",
       {greeting, Drip(NoAuthChosen + ConnectedReply, 60ms)},
       "Read Timeout"},
      {"silent", {KeepOpen()}, "Read Timeout"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScriptedServer proxy({c.Script});
    const std::string address =
        c.Credentials ? Use(proxy, TProxyKind::Socks5, "u", "p") : Use(proxy, TProxyKind::Socks5);
    EXPECT_EQ(Outcome("http://quotes.example/"), "Proxy " + address + ": " + c.Failure);
  }
}

TEST_F(ThroughProxy, AProxyThatCannotBeReachedIsNamed) {
  const TRefusingPort refusing;
  for (const TProxyKind kind : {TProxyKind::Http, TProxyKind::Socks5}) {
    TProxySetting proxy{kind, "127.0.0.1", refusing.Port(), "u", "secret"};
    http.SetProxyFinder(std::make_unique<TFixedProxy>(proxy));
    int starts = 0;
    http.SetStartOnRefusal([&](const std::string&, std::uint16_t) { return ++starts > 0; });
    EXPECT_EQ(Outcome("http://quotes.example/"),
              "Proxy " + proxy.Address() + ": Socket Error # 10061\r\nConnection refused.");
    EXPECT_EQ(starts, 0) << "only the site is ever started";
  }
}

}  // namespace
