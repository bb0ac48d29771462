/*
 * Runs the HTTP client against scripted loopback servers and checks the exact request heads, the
 * body or error message of a load, and how many connections it took. A case hands the server
 * scripts that are played connection by connection, loads through the client, and then reads back
 * what the server recorded. The order and number of loads therefore have to fit the scripts'
 * steps. Later cases use a hook that may start a server after a refusal, and a stream that hides a
 * reset from the client's staleness check, put in through the TLS transport interface.
 */
#include "net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/byte_stream.h"
#include "net/socket.h"
#include "net/tls_transport.h"
#include "tests/support/client_test.h"
#include "tests/support/http_response.h"
#include "tests/support/loopback_ports.h"
#include "tests/support/scheme_servers.h"
#include "tests/support/scripted_server.h"

namespace {

using namespace std::chrono_literals;
using namespace testsupport;

// The head is compared as one string, so the order of the headers and their spelling count as
// well. The Cookie line comes last and is left out entirely when there are no cookies.
std::string ExpectedHead(const std::string& target, const std::string& host,
                         const std::string& cookies = "") {
  return "GET " + target + " HTTP/1.1\r\n" +
         "Content-Type: text/html\r\n"
         "Host: " +
         host + "\r\n" +
         "Accept: text/html, */*\r\n"
         "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n" +
         (cookies.empty() ? "" : "Cookie: " + cookies + "\r\n") + "\r\n";
}

// Every case runs over plain HTTP and over HTTPS: the client must behave the same on both.
class HttpClient : public TSchemeClientTest {};

TEST_P(HttpClient, SendsTheExactRequestHeadAndReturnsTheBody) {
  const auto server = Serve({{ServeForever(HttpResponse("HTTP/1.0 200 OK", "page"))}});
  for (const std::string target : {"/index", "/abyss?98999", "/index/-1"}) {
    EXPECT_EQ(http.Get(server->Url(target)), "page");
    EXPECT_EQ(http.ResponseText(), "HTTP/1.0 200 OK");
    EXPECT_EQ(server->Requests().back().Head, ExpectedHead(target, server->HostHeader()));
  }
  // An address without a path has to ask for "/", since a request line cannot have an empty
  // target.
  http.Get(server->Url(""));
  EXPECT_EQ(server->Requests().back().Head, ExpectedHead("/", server->HostHeader()));
}

TEST_P(HttpClient, KeepsOneConnectionAcrossRequests) {
  const auto server = Serve({{ServeForever(OkResponse("same"))}});
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(http.Get(server->Url("/best")), "same");
  }
  EXPECT_EQ(server->ConnectionCount(), 1);
  // A failed response drained to its end does not cost the connection either.
  const auto failing = Serve({{ReadRequest(), Send(HttpResponse("HTTP/1.1 404 Not Found", "gone")),
                               ReadRequest(), Send(OkResponse("back"))}});
  // Both answers stand in one script, so "back" comes only if /b follows on the same connection.
  // The client must have read "gone" to its end by then, or those bytes would be taken for the
  // next status line.
  EXPECT_EQ(Outcome(failing->Url("/a")), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(http.Get(failing->Url("/b")), "back");
  EXPECT_EQ(failing->ConnectionCount(), 1);
}

TEST_P(HttpClient, OpensANewConnectionAfterConnectionClose) {
  // The value counts in upper or lower case and with blanks or tabs around it. The header is
  // joined without a space after the colon, so the blanks sent are exactly those listed here.
  for (const char* value : {"close", "CLOSE", " Close ", "\tclose"}) {
    SCOPED_TRACE(value);
    // The server leaves the first connection open: the client alone must decide to drop it.
    const auto server = Serve({
        {ReadRequest(),
         Send(HttpResponse("HTTP/1.1 200 OK", "one", {std::string("Connection:") + value})),
         KeepOpen()},
        {ReadRequest(), Send(OkResponse("two"))},
    });
    EXPECT_EQ(http.Get(server->Url("/1")), "one");
    EXPECT_EQ(http.Get(server->Url("/2")), "two");
    EXPECT_EQ(server->ConnectionCount(), 2);
  }
}

TEST_P(HttpClient, ReconnectsSilentlyWhenTheServerDroppedTheConnection) {
  struct TCase {
    const char* Name;
    TStep Drop;
  };
  // Stray bytes on an idle connection are as bad as a close: they look like a status line and
  // would be read as the answer to the next request.
  for (const TCase& c : {TCase{"closed", Close()}, TCase{"reset", Reset()},
                         TCase{"stray bytes", Send("HTTP/1.1 200 OK\r\n")}}) {
    SCOPED_TRACE(c.Name);
    if (!PlayableHere({c.Drop})) {
      continue;
    }
    const auto server = Serve({
        {ReadRequest(), Send(OkResponse("one")), c.Drop},
        {ReadRequest(), Send(OkResponse("two"))},
    });
    EXPECT_EQ(http.Get(server->Url("/1")), "one");
    // The drop has to be carried out before the second request starts. Without this wait the
    // request might go out first, and the case would test the retry of a lost request instead.
    ASSERT_TRUE(server->WaitForFinishedScripts(1));
    std::this_thread::sleep_for(20ms);  // let the close reach the client's side of loopback
    EXPECT_EQ(http.Get(server->Url("/2")), "two");
    EXPECT_EQ(server->ConnectionCount(), 2);
  }
}

TEST_P(HttpClient, ReturnsABodyCutShortAndReconnectsAfterIt) {
  const auto server = Serve({
      {ReadRequest(), Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial"), Close()},
      {ReadRequest(), Send(OkResponse("whole"))},
  });
  // The length promises 100 bytes and 7 arrive before the close. A body cut short like this is
  // returned without an error, unlike a chunked one, which fails.
  EXPECT_EQ(http.Get(server->Url("/1")), "partial");
  EXPECT_EQ(http.Get(server->Url("/2")), "whole");
  EXPECT_EQ(server->ConnectionCount(), 2);
}

TEST_P(HttpClient, FailsWithTheMessageTheUserIsToSee) {
  // One byte more than 16 KiB; with "X: " before it the line is longer than the client accepts.
  const std::string tooLong(16385, 'x');
  struct TCase {
    const char* Name;
    TScript Script;
    std::string Message;
    int Connections;  // for this request and the next: a failed response read to its end keeps it
  };
  // The message depends on how far the response got. Closing before any byte gives the graceful
  // close, closing within the status line an empty message, and closing in the headers of a
  // success "Undefined situation". A failed status is reported as its status line once its body
  // has been drained; if the drain stalls, the time-out is reported in its place.
  const std::vector<TCase> cases = {
      {"closed without a byte", {ReadRequest(), Close()}, "Connection Closed Gracefully.", 2},
      {"reset", {ReadRequest(), Reset()}, "Socket Error # 10054\r\nConnection reset by peer.", 2},
      {"not found",
       {ReadRequest(), Send(HttpResponse("HTTP/1.1 404 Not Found", "no"))},
       "HTTP/1.1 404 Not Found",
       1},
      {"redirect",
       {ReadRequest(), Send(HttpResponse("HTTP/1.1 302 Found", "", {"Location: /index"}))},
       "HTTP/1.1 302 Found",
       1},
      {"status line cut short", {ReadRequest(), Send("HTTP/1.1 2"), Close()}, "", 2},
      {"success closed within the headers",
       {ReadRequest(), Send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"), Close()},
       "Undefined situation",
       2},
      {"chunked body cut short",
       {ReadRequest(), Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nabc"),
        Close()},
       "Connection Closed Gracefully.",
       2},
      {"overlong header",
       {ReadRequest(), Send("HTTP/1.1 200 OK\r\nX: " + tooLong + "\r\n\r\n")},
       "Max line length exceeded.",
       2},
      {"stalled in the headers",
       {ReadRequest(), Send("HTTP/1.1 200 OK\r\n"), KeepOpen()},
       "Read Timeout",
       2},
      {"stalled in a failed body",
       {ReadRequest(), Send("HTTP/1.1 500 Oops\r\nContent-Length: 10\r\n\r\nabc"), KeepOpen()},
       "Read Timeout",
       2},
  };
  const TScript next = {ReadRequest(), Send(OkResponse("fine"))};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!PlayableHere(c.Script)) {
      continue;
    }
    // A script that closes or parks its connection never reaches the appended answer; one that
    // leaves the connection usable answers the next request on it.
    TScript first = c.Script;
    first.insert(first.end(), next.begin(), next.end());
    // The second script answers on a new connection when the first one has been given up.
    const auto server = Serve({first, next});
    EXPECT_EQ(Outcome(server->Url("/x")), c.Message);
    EXPECT_EQ(Outcome(server->Url("/y")), "no error");
    // After the 404, /y is answered on the same connection by the appended steps, which makes 1.
    // After a reset it needs the second script, which makes 2.
    EXPECT_EQ(server->ConnectionCount(), c.Connections);
  }
}

TEST_P(HttpClient, DrainsAFailedBodyWithItsOwnTimeOut) {
  // This moves the general read time-out out of the way. The 301 names no length, so its body
  // lasts until the server closes, and the server holds the connection open; the drain's own
  // time-out has to end the load.
  limits.ReadTimeout = 30s;
  http.SetLimits(limits);
  const auto server =
      Serve({{ReadRequest(), Send("HTTP/1.1 301 Moved\r\nLocation: /\r\n\r\n"), KeepOpen()}});
  EXPECT_EQ(Outcome(server->Url("/")), "Read Timeout");
}

TEST_P(HttpClient, FailsToConnectWithSocketErrors) {
  const TRefusingPort refusing;
  // Connecting fails before any TLS handshake could begin, so both schemes give the same socket
  // messages.
  EXPECT_EQ(Outcome(WithScheme(GetParam(), refusing.Url("/"))),
            "Socket Error # 10061\r\nConnection refused.");
  const TStalledListener stalled;
  EXPECT_EQ(Outcome(WithScheme(GetParam(), stalled.Url("/"))),
            "Socket Error # 10060\r\nConnection timed out.");
  // A name the resolver rejects by its syntax, so that no name server is ever asked.
  EXPECT_EQ(Outcome(WithScheme(GetParam(), "http://no such host/")),
            "Socket Error # 11001\r\nHost not found.");
}

TEST_P(HttpClient, SendsStoredCookiesBackUnderTheCookieRules) {
  // The start of Unix time, a date in the past, so a cookie with it is expired on arrival.
  const std::string expired = "Thu, 01 Jan 1970 00:00:00 GMT";
  // The first answer leaves four cookies: session, deep, two and lasting. The other two are
  // expired as they come, one by Max-Age=0 and one by its date. The header's name is matched in
  // any case, and Set-Cookie2 is taken as well.
  const auto server = Serve({{
      ReadRequest(),
      Send(HttpResponse(
          "HTTP/1.1 200 OK", "",
          {"Set-Cookie: session=abc", "set-cookie: deep=1; Path=/sub", "SET-COOKIE2: two=2",
           "Set-Cookie: lasting=3; Max-Age=3600", "Set-Cookie: never=0; Max-Age=0",
           "Set-Cookie: old=0; Expires=" + expired})),
      ReadRequest(),
      Send(OkResponse("")),
      ReadRequest(),
      // A failed response sets cookies too; this one drops two of them.
      Send(HttpResponse(
          "HTTP/1.1 404 Not Found", "",
          {"Set-Cookie: session=gone; Max-Age=0", "Set-Cookie: lasting=gone; Expires=" + expired})),
      ReadRequest(),
      Send(OkResponse("")),
  }});
  const std::string host = server->HostHeader();
  http.Get(server->Url("/index"));
  EXPECT_EQ(server->Requests()[0].Head, ExpectedHead("/index", host));
  // The cookie limited to /sub comes first, as the longer path goes before the shorter; the others
  // follow in the order they were set.
  http.Get(server->Url("/sub/page"));
  EXPECT_EQ(server->Requests()[1].Head,
            ExpectedHead("/sub/page", host, "deep=1; session=abc; two=2; lasting=3"));
  // This load ends in a 404, so it goes through Outcome, which turns the failure into a message.
  // Outside /sub the cookie "deep" is not sent.
  Outcome(server->Url("/index"));
  EXPECT_EQ(server->Requests()[2].Head,
            ExpectedHead("/index", host, "session=abc; two=2; lasting=3"));
  // Deleting works by setting the same cookie again, already expired. The 404 answered /index, as
  // the first response did, so both sets of cookies get the same default path and the new ones
  // replace the old.
  http.Get(server->Url("/index"));
  EXPECT_EQ(server->Requests()[3].Head, ExpectedHead("/index", host, "two=2"));
}

TEST_P(HttpClient, SkipsContinueAndUndoesChunking) {
  // The interim and the final response are sent together, so what is left in the buffer after the
  // 100 has to be read on as the next response.
  const auto server = Serve({{
      ReadRequest(),
      Send("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
           ChunkedBody({"Hello, ", "world"})),
      ReadRequest(),
      Send(HttpResponse("HTTP/1.1 204 No Content", "")),
  }});
  EXPECT_EQ(http.Get(server->Url("/")), "Hello, world");
  EXPECT_EQ(http.ResponseText(), "HTTP/1.1 200 OK");
  // A 204 has no body by definition. The client must not wait for one, although the connection
  // stays open.
  EXPECT_EQ(http.Get(server->Url("/")), "");
  EXPECT_EQ(http.ResponseText(), "HTTP/1.1 204 No Content");
  // Staying on one connection also shows that the chunked body was read through its end marker.
  EXPECT_EQ(server->ConnectionCount(), 1);
}

TEST_P(HttpClient, SkipsEveryInterimResponseButFailsOnASwitchOfProtocols) {
  const auto server = Serve({
      {ReadRequest(),
       Send("HTTP/1.1 103 Early Hints\r\nLink: </s.css>; rel=preload\r\n\r\n"
            "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n" +
            OkResponse("page")),
       ReadRequest(), Send("HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n"), KeepOpen()},
      {ReadRequest(), Send(OkResponse("again"))},
  });
  EXPECT_EQ(http.Get(server->Url("/")), "page");
  EXPECT_EQ(http.ResponseText(), "HTTP/1.1 200 OK");
  // A 101 cannot be skipped like the other interim responses: after it the connection speaks
  // another protocol, and no final HTTP response would follow.
  EXPECT_EQ(Outcome(server->Url("/")), "HTTP/1.1 101 Switching Protocols");
  // The switched connection is given up; the next load opens a new one.
  EXPECT_EQ(http.Get(server->Url("/")), "again");
  EXPECT_EQ(server->ConnectionCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Schemes, HttpClient, testing::Values(TScheme::Http, TScheme::Https),
                         SchemeName);

}  // namespace

namespace {

// A client that may start what is to listen where its connection was refused.
class StartOnRefusal : public TClientTest<testing::Test> {};

TEST_F(StartOnRefusal, StartsOnceAndLoadsOnceTheStartedServerListens) {
  // Held in an optional so that the hook can give up the port in the middle of the load. The
  // number is copied first, because the object is gone by the time the server needs it.
  std::optional<TRefusingPort> refusing(std::in_place);
  const std::uint16_t port = refusing->Port();
  std::unique_ptr<TScriptedServer> started;
  std::thread starting;
  std::vector<std::string> starts;
  // The hook returns true at once, while the server is still 150 ms away. The client has to keep
  // trying to connect during that time without calling the hook again.
  http.SetStartOnRefusal([&](const std::string& host, std::uint16_t refusedPort) {
    starts.push_back(host + ":" + std::to_string(refusedPort));
    refusing.reset();
    // As a started program does, it listens a moment later.
    starting = std::thread([&] {
      std::this_thread::sleep_for(150ms);
      started = std::make_unique<TScriptedServer>(
          std::vector<TScript>{{ServeForever(OkResponse("page"))}}, port);
    });
    return true;
  });
  EXPECT_EQ(http.Get("http://127.0.0.1:" + std::to_string(port) + "/index"), "page");
  // The thread writes to the server's pointer, so it has to be finished before the locals go away;
  // destroying a thread that was not joined would end the program.
  starting.join();
  // A single entry: refusals met while waiting for the server must not start it a second time.
  EXPECT_EQ(starts, std::vector<std::string>{"127.0.0.1:" + std::to_string(port)});
}

TEST_F(StartOnRefusal, EndsWithTheRefusalWhenNothingStartsListening) {
  const TRefusingPort refusing;
  // With true the hook claims a start but nothing ever listens; with false it started nothing.
  // Both end in the original refusal, after one call.
  for (const bool started : {true, false}) {
    int starts = 0;
    http.SetStartOnRefusal([&](const std::string&, std::uint16_t) {
      ++starts;
      return started;
    });
    EXPECT_EQ(Outcome(refusing.Url("/")), "Socket Error # 10061\r\nConnection refused.");
    EXPECT_EQ(starts, 1);
  }
  // Other failures start nothing.
  int starts = 0;
  // The hook would report success if it were asked, so the count of 0 shows that a connection
  // timing out does not reach it.
  http.SetStartOnRefusal([&](const std::string&, std::uint16_t) { return ++starts > 0; });
  const TStalledListener stalled;
  EXPECT_EQ(Outcome(stalled.Url("/")), "Socket Error # 10060\r\nConnection timed out.");
  EXPECT_EQ(starts, 0);
}

// A connection whose check for staleness misses the peer's reset, as when the reset lands between
// that check and the request on a busy machine; handed out for https addresses, without TLS.
class TResetSeenLate : public net::TByteStream {
 public:
  explicit TResetSeenLate(net::TSocket socket) : socket_(std::move(socket)) {}
  void SendAll(std::string_view bytes, std::chrono::milliseconds timeout) override {
    socket_.SendAll(bytes, timeout);
  }
  std::size_t Receive(char* buffer, std::size_t size, std::chrono::milliseconds timeout) override {
    return socket_.Receive(buffer, size, timeout);
  }
  // Reports the connection as usable whatever has happened to it, so the client goes on to send
  // its request there.
  bool IsStale() override { return false; }
  // This still asks the real socket, so once the send has failed the client can learn that the
  // peer is gone.
  bool PeerGone() const override { return socket_.PeerGone(); }

 private:
  net::TSocket socket_;
};

class TResetSeenLateTransport : public net::TTlsTransport {
 public:
  // No handshake takes place and the host and time-outs go unused: the socket is moved into the
  // stream and its bytes stay plain. That lets a server without TLS answer https addresses.
  std::unique_ptr<net::TByteStream> Open(net::TSocket socket, const std::string&, std::uint16_t,
                                         std::chrono::milliseconds,
                                         std::chrono::milliseconds) override {
    return std::make_unique<TResetSeenLate>(std::move(socket));
  }
  // Nothing is verified here, so a certificate authority has no use and is dropped.
  void AddTrustedCa(std::string_view) override {}
};

TEST(KeptConnection, AResetFoundOnlyBySendingTheRequestIsRetriedOnANewConnection) {
  const TScript dropped = {ReadRequest(), Send(OkResponse("one")), Reset()};
  if (!PlayableHere(dropped)) {
    GTEST_SKIP() << "resets are passed over here (QUOTVANE_TEST_NO_RESETS)";
  }
  TScriptedServer server({dropped, {ReadRequest(), Send(OkResponse("two"))}});
  net::THttpClient http(std::make_unique<TResetSeenLateTransport>());
  // The https scheme is what sends the client to the transport above, and so to the stream that
  // hides the reset.
  const std::string base = "https://127.0.0.1:" + std::to_string(server.Port());
  EXPECT_EQ(http.Get(base + "/1"), "one");
  // The reset has to be carried out before the second load; otherwise its request could be sent
  // without meeting it.
  ASSERT_TRUE(server.WaitForFinishedScripts(1));
  std::this_thread::sleep_for(20ms);  // let the reset reach the client's side of loopback
  // The request's send is what meets the reset; nothing of the answer has come.
  EXPECT_EQ(http.Get(base + "/2"), "two");
  // The first connection served /1 and was reset; the second served the retried /2.
  EXPECT_EQ(server.ConnectionCount(), 2);
}

}  // namespace
