// The client through proxies that scripted servers play: what goes on the wire, credentials, and
// every way a proxy can fail or misbehave.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <tuple>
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

// The Proxy-Authorization line of a request head, without its value's token.
std::string SignInOf(const std::string& head) {
  const std::string name = "Proxy-Authorization: ";
  const std::size_t at = head.find(name);
  if (at == std::string::npos) {
    return "none";
  }
  const std::size_t end = head.find_first_of(" \r", at + name.size());
  return head.substr(at + name.size(), end - at - name.size());
}

// NTLM here is the client's own NTLMv2; on Windows it is SSPI's, which needs the system's NTLM
// provider (under Wine, Samba's ntlm_auth), so these cases run outside Windows only.
#ifndef _WIN32
// NTLM's three legs as a proxy plays them: the bare challenge, then one with its server challenge.
const std::string NtlmAsked =
    HttpResponse("HTTP/1.1 407 Proxy Authentication Required", "denied",
                 {"Proxy-Authenticate: NTLM", "Proxy-Authenticate: Basic"});
const std::string NtlmChallenge =
    "TlRMTVNTUAACAAAAAAAAADAAAAAFgokAASNFZ4mrze8AAAAAAAAAAAQABAAwAAAAAAAAAA==";
std::string NtlmChallenged(const std::string& extra = "") {
  std::vector<std::string> headers{"Proxy-Authenticate: NTLM " + NtlmChallenge};
  if (!extra.empty()) {
    headers.push_back(extra);
  }
  return HttpResponse("HTTP/1.1 407 Proxy Authentication Required", "", headers);
}

TEST_F(ThroughProxy, NtlmSignsInOneConnectionThatLaterLoadsReuse) {
  const TScript signIn = {ReadRequest(),          Send(NtlmAsked), ReadRequest(),
                          Send(NtlmChallenged()), ReadRequest(),   Send(OkResponse("page"))};
  TScript first = signIn;
  first.insert(first.end(), {ReadRequest(), Send(OkResponse("more")), Close()});
  TScriptedServer proxy({first, signIn});
  Use(proxy, TProxyKind::Http, "DOMAIN\\user", "secret");
  http.SetProxyLogin(std::make_unique<TUserLogin>(user));
  EXPECT_EQ(http.Get("http://quotes.example/index"), "page");
  EXPECT_EQ(http.Get("http://quotes.example/best"), "more");
  ASSERT_TRUE(proxy.WaitForFinishedScripts(1));
  // The proxy closed the signed-in connection: the next one signs in again, unasked.
  EXPECT_EQ(http.Get("http://quotes.example/index"), "page");
  EXPECT_TRUE(user.Asked.empty());
  std::vector<std::pair<int, std::string>> legs;
  for (const auto& request : proxy.Requests()) {
    legs.emplace_back(request.Connection, SignInOf(request.Head));
    EXPECT_EQ(request.Head.find("secret"), std::string::npos);
  }
  EXPECT_EQ(legs, (std::vector<std::pair<int, std::string>>{{0, "Basic"},
                                                            {0, "NTLM"},
                                                            {0, "NTLM"},
                                                            {0, "none"},
                                                            {1, "none"},
                                                            {1, "NTLM"},
                                                            {1, "NTLM"}}))
      << "the setting's credentials go unasked as Basic until the proxy names its scheme";
}

TEST_F(ThroughProxy, AConnectSignsInOnOneConnectionBeforeTheTunnelOpens) {
  // The credentials the user gives answer the challenge they were asked for at once, on the
  // connection that the CONNECT goes on.
  TScriptedServer proxy({{ReadRequest(), Send(NtlmAsked)},
                         {ReadRequest(), Send(NtlmChallenged()), ReadRequest(),
                          Send(HttpResponse("HTTP/1.1 403 Forbidden", ""))}});
  const std::string address = Use(proxy, TProxyKind::Http);
  user.Answers = {{"user@DOMAIN", "secret"}};
  http.SetProxyLogin(std::make_unique<TUserLogin>(user));
  EXPECT_EQ(Outcome("https://quotes.example/"), "Proxy " + address + ": HTTP/1.1 403 Forbidden");
  EXPECT_EQ(user.Schemes, std::vector<std::string>{"NTLM"});
  const auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const std::size_t leg : {1u, 2u}) {
    EXPECT_EQ(requests[leg].Head.rfind("CONNECT quotes.example:443 HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(SignInOf(requests[leg].Head), "NTLM");
    EXPECT_EQ(requests[leg].Connection, 1);
  }
}

TEST_F(ThroughProxy, AHandshakeThatCannotGoOnEndsInOneSentence) {
  limits.Deadline = 2s;
  http.SetLimits(limits);
  struct TCase {
    const char* Name;
    TScript Script;
    std::string Failure;
  };
  const auto afterNegotiate = [](TScript rest) {
    TScript script{ReadRequest(), Send(NtlmAsked), ReadRequest()};
    script.insert(script.end(), rest.begin(), rest.end());
    return script;
  };
  const std::string closed = "It closed the connection during the NTLM sign-in.";
  const TCase cases[] = {
      {"closed as it challenges",
       afterNegotiate({Send(NtlmChallenged("Connection: close")), Close()}), closed},
      {"closed just after the challenge", afterNegotiate({Send(NtlmChallenged()), Close()}),
       closed},
      {"bad base64",
       afterNegotiate({Send(HttpResponse("HTTP/1.1 407 Proxy Authentication Required", "",
                                         {"Proxy-Authenticate: NTLM TlRM%%%"})),
                       KeepOpen()}),
       "Its NTLM challenge is not valid base64."},
      {"not an NTLM message",
       afterNegotiate({Send(HttpResponse("HTTP/1.1 407 Proxy Authentication Required", "",
                                         {"Proxy-Authenticate: NTLM aGVsbG8="})),
                       KeepOpen()}),
       "Its NTLM challenge is malformed."},
      {"a broken Digest challenge",
       {ReadRequest(),
        Send(HttpResponse("HTTP/1.1 407 Proxy Authentication Required", "",
                          {"Proxy-Authenticate: Digest realm=\"r\" nonce=\"n\""})),
        KeepOpen()},
       "Its Digest challenge is malformed."},
      {"only Negotiate, and no ticket",
       {ReadRequest(), Send(HttpResponse("HTTP/1.1 407 Proxy Authentication Required", "",
                                         {"Proxy-Authenticate: Negotiate"}))},
       "Kerberos sign-in failed: "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const char* url : {"http://quotes.example/", "https://quotes.example/"}) {
      SCOPED_TRACE(url);
      TScriptedServer proxy({c.Script});
      const std::string address = Use(proxy, TProxyKind::Http, "u", "p");
      http.SetProxyLogin(std::make_unique<TUserLogin>(user));
      const std::string outcome = Outcome(url);
      EXPECT_EQ(outcome.substr(0, ("Proxy " + address + ": " + c.Failure).size()),
                "Proxy " + address + ": " + c.Failure);
      EXPECT_EQ(outcome.find('\n'), std::string::npos);
    }
  }
  EXPECT_TRUE(user.Asked.empty());
}

TEST_F(ThroughProxy, AProxyThatKeepsChallengingEndsAfterFewLegs) {
  struct TCase {
    const char* Name;
    std::string Answer;
    std::size_t Requests;
  };
  const TCase cases[] = {
      // The setting's credentials go unasked as Basic, then NTLM negotiates and answers the
      // challenge; another challenge refuses it.
      {"NTLM", NtlmChallenged(), 3},
      // Basic unasked, the first Digest answer, then once more for a stale nonce.
      {"Digest",
       HttpResponse("HTTP/1.1 407 Proxy Authentication Required", "",
                    {"Proxy-Authenticate: Digest realm=\"r\", nonce=\"n\", qop=auth, stale=true"}),
       3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScriptedServer proxy({{ServeForever(c.Answer)}});
    const std::string address = Use(proxy, TProxyKind::Http, "u", "p");
    TUser declining;
    http.SetProxyLogin(std::make_unique<TUserLogin>(declining));
    EXPECT_EQ(Outcome("http://quotes.example/"),
              "Proxy " + address + ": HTTP/1.1 407 Proxy Authentication Required");
    EXPECT_EQ(declining.Asked, (std::vector<std::pair<std::string, bool>>{{address, true}}));
    EXPECT_EQ(declining.Schemes, std::vector<std::string>{c.Name});
    EXPECT_EQ(proxy.Requests().size(), c.Requests);
    EXPECT_EQ(proxy.ConnectionCount(), 1);
  }
}

#endif  // _WIN32

TEST_F(ThroughProxy, DigestSignsEachRequestAndCountsTheNonceOn) {
  TScriptedServer proxy({{ReadRequest(),
                          Send(HttpResponse("HTTP/1.1 407 Proxy Authentication Required", "",
                                            {"Proxy-Authenticate: Digest realm=\"q\", "
                                             "nonce=\"abc\", qop=\"auth\", algorithm=SHA-256"})),
                          ServeForever(OkResponse("page"))}});
  Use(proxy, TProxyKind::Http);
  user.Answers = {{"u", "p"}};
  http.SetProxyLogin(std::make_unique<TUserLogin>(user));
  EXPECT_EQ(http.Get("http://quotes.example/index"), "page");
  EXPECT_EQ(http.Get("http://quotes.example/best"), "page");
  EXPECT_EQ(user.Schemes, std::vector<std::string>{"Digest"});
  const auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(SignInOf(requests[0].Head), "none");
  for (const auto& [request, uri, count] :
       {std::tuple{1, "http://quotes.example/index", "00000001"},
        std::tuple{2, "http://quotes.example/best", "00000002"}}) {
    const std::string& head = requests[static_cast<std::size_t>(request)].Head;
    EXPECT_NE(head.find("Proxy-Authorization: Digest username=\"u\", realm=\"q\", uri=\""s + uri +
                        "\", algorithm=SHA-256, nonce=\"abc\", nc=" + count),
              std::string::npos)
        << head;
  }
}

TEST_F(ThroughProxy, NoSignInGoesToTheSiteAndASites407StaysAnError) {
  // Straight to a site that asks as a proxy would, and one that asks as a site does.
  for (const char* answer :
       {"HTTP/1.1 407 Proxy Authentication Required", "HTTP/1.1 401 Unauthorized"}) {
    SCOPED_TRACE(answer);
    TScriptedServer site({{ServeForever(HttpResponse(
        answer, "no", {"Proxy-Authenticate: NTLM", "WWW-Authenticate: Negotiate, NTLM, Basic"}))}});
    TUser asked;
    http.SetProxyLogin(std::make_unique<TUserLogin>(asked));
    EXPECT_EQ(Outcome(site.Url("/")), answer);
    EXPECT_TRUE(asked.Asked.empty());
    ASSERT_EQ(site.Requests().size(), 1u);
    EXPECT_EQ(SignInOf(site.Requests()[0].Head), "none");
  }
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
