// The sample site's server over raw loopback sockets: the exact response head, kept-alive and
// pipelined requests, the visitor cookie, bad requests, concurrent connections, stopping.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "demo/demo_site.h"
#include "demo/page_layouts.h"
#include "demo/routes.h"
#include "raw_http.h"

namespace {

using namespace std::string_literals;
using demo_test::ClosedByServer;
using demo_test::Connect;
using demo_test::GetRequest;
using demo_test::ReadResponse;
using demo_test::SendAll;
using demo_test::TRawResponse;

// The site must still answer a plain request on a new connection.
void ExpectStillServing(const demo::TDemoSite& site) {
  // A failed ASSERT here leaves only this helper, not the test that called it; the failure is
  // still recorded. The socket and the buffer are local, so nothing left over from the caller's
  // connections can influence the answer.
  net::TSocket socket = Connect(site.Port());
  ASSERT_TRUE(socket.IsOpen());
  ASSERT_TRUE(SendAll(socket, GetRequest("/best")));
  std::string pending;
  const std::optional<TRawResponse> response = ReadResponse(socket, pending);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->StatusLine, "HTTP/1.1 200 OK");
}

// Three requests go over one socket, the first without a cookie and the next two with the one it
// was given. The counters at the end tell whether the server saw them as one connection and two
// returning visits.
TEST(DemoServer, KeepsOneConnectionForManyRequestsAndSetsTheVisitorCookie) {
  const demo::TDemoSite site;
  net::TSocket socket = Connect(site.Port());
  ASSERT_TRUE(socket.IsOpen());
  std::string pending;

  ASSERT_TRUE(SendAll(socket, GetRequest("/best")));
  const std::optional<TRawResponse> first = ReadResponse(socket, pending);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->StatusLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(first->Header("Content-Type"), "text/html; charset=windows-1251");
  EXPECT_EQ(first->Header("Connection"), "keep-alive");
  EXPECT_EQ(first->Body, demo::RoutePage("/best").Body);
  const std::string cookie = first->Header("Set-Cookie").value_or("");
  ASSERT_TRUE(cookie.starts_with("visitor=")) << cookie;
  ASSERT_TRUE(cookie.ends_with("; Path=/")) << cookie;
  // Only the name and value go back in a Cookie header, so the attributes are cut off: "visitor=X;
  // Path=/" becomes "visitor=X". The check on the ending above guarantees that a semicolon is
  // found.
  const std::string visitor = cookie.substr(0, cookie.find(';'));

  // A returning visitor keeps the id; a not-found page still carries the cookie and keeps the
  // connection.
  ASSERT_TRUE(SendAll(socket, GetRequest("/nowhere", "Cookie: " + visitor + "\r\n")));
  const std::optional<TRawResponse> missing = ReadResponse(socket, pending);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->StatusLine, "HTTP/1.1 404 Not Found");
  EXPECT_EQ(missing->Body, demo::NotFoundPage());
  // Comparing the whole header shows that the id sent in was taken over: a freshly issued id would
  // differ from the first one.
  EXPECT_EQ(missing->Header("Set-Cookie"), cookie);

  ASSERT_TRUE(SendAll(socket, GetRequest("/abyssbest/3", "Cookie: " + visitor + "\r\n")));
  const std::optional<TRawResponse> third = ReadResponse(socket, pending);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->Body, demo::RoutePage("/abyssbest/3").Body);

  const demo::TServerStats stats = site.Stats();
  EXPECT_EQ(stats.Connections, 1u);
  EXPECT_EQ(stats.Requests, 3u);
  // Three requests less the first, which carried no cookie, leave two.
  EXPECT_EQ(stats.VisitorRequests, 2u);
}

// The answers are told apart by their order alone, so each is compared with the page of the
// request in the same place. One answer too many or too few would shift those after it.
TEST(DemoServer, AnswersPipelinedRequestsInOrderSkippingBodiesAndHeadBodies) {
  const demo::TDemoSite site;
  net::TSocket socket = Connect(site.Port());
  ASSERT_TRUE(socket.IsOpen());
  // A GET with a body, a HEAD, then a GET, all in one piece: the body must be skipped and the HEAD
  // answer must hold no body, or the answers after them would be out of step.
  ASSERT_TRUE(SendAll(socket, "GET /random HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello" +
                                  std::string("HEAD /index/7 HTTP/1.1\r\n\r\n") +
                                  GetRequest("/abysstop")));
  std::string pending;
  const std::optional<TRawResponse> random = ReadResponse(socket, pending);
  // The last argument tells the reader to expect no body. Content-Length alone would mislead it,
  // because a HEAD answer states the length that the GET body would have.
  const std::optional<TRawResponse> head = ReadResponse(socket, pending, true);
  const std::optional<TRawResponse> top = ReadResponse(socket, pending);
  ASSERT_TRUE(random && head && top);
  EXPECT_EQ(random->Body, demo::RoutePage("/random").Body);
  EXPECT_EQ(head->StatusLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(head->Header("Content-Length"),
            std::to_string(demo::RoutePage("/index/7").Body.size()));
  EXPECT_EQ(top->Body, demo::RoutePage("/abysstop").Body);
  // Bytes left here would mean that the server sent more than three answers, or a body after the
  // HEAD one.
  EXPECT_TRUE(pending.empty());
}

// HTTP/1.1 keeps a connection unless told to close it, and HTTP/1.0 closes it unless asked to keep
// it. The cases cover both defaults and a header overriding each, then two unusual but accepted
// spellings of a request.
TEST(DemoServer, ClosesOnlyWhenTheRequestAsksForIt) {
  struct TCase {
    std::string Request;
    bool Closes;
  };
  const TCase cases[] = {
      {GetRequest("/best", "Connection: close\r\n"), true},
      {"GET /best HTTP/1.0\r\n\r\n", true},
      {"GET /best HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", false},
      {"\r\n" + GetRequest("/best"), false},  // a blank line before a request is allowed
      {"GET http://127.0.0.1/best HTTP/1.1\n\n", false},  // absolute form, bare line ends
  };
  const demo::TDemoSite site;
  for (const TCase& c : cases) {
    // Each case needs its own connection, since some of them end with the server closing it.
    net::TSocket socket = Connect(site.Port());
    ASSERT_TRUE(socket.IsOpen());
    ASSERT_TRUE(SendAll(socket, c.Request));
    std::string pending;
    const std::optional<TRawResponse> response = ReadResponse(socket, pending);
    ASSERT_TRUE(response) << c.Request;
    EXPECT_EQ(response->StatusLine, "HTTP/1.1 200 OK") << c.Request;
    EXPECT_EQ(response->Header("Connection"), c.Closes ? "close" : "keep-alive") << c.Request;
    if (c.Closes) {
      EXPECT_TRUE(ClosedByServer(socket)) << c.Request;
    } else {
      // The header only promises to keep the connection; a second answer on the same socket proves
      // it.
      ASSERT_TRUE(SendAll(socket, GetRequest("/best")));
      EXPECT_TRUE(ReadResponse(socket, pending)) << c.Request;
    }
  }
}

// Each malformed or unsupported request must get its own status line before the connection ends.
// Only the POST keeps the connection: its head is well formed and its Content-Length tells where
// the next request starts.
TEST(DemoServer, RefusesBadRequestsAndGoesOnServing) {
  struct TCase {
    std::string Request;
    std::string StatusLine;
    bool Closes;
  };
  // The s suffix on the second request matters: it makes a std::string of the full literal,
  // whereas a plain literal would be cut at the \0 and the server would never see that byte or the
  // line ends after it.
  const TCase cases[] = {
      {"hello\r\n\r\n", "HTTP/1.1 400 Bad Request", true},
      {"GET /best HTTP/1.1\r\nX: \0\r\n\r\n"s, "HTTP/1.1 400 Bad Request", true},
      {"GET /best HTTP/2.0\r\n\r\n", "HTTP/1.1 400 Bad Request", true},
      {"GET best HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request", true},
      {"GET /best HTTP/1.1\r\n folded\r\n\r\n", "HTTP/1.1 400 Bad Request", true},
      {"GET /best HTTP/1.1\r\nContent-Length: -1\r\n\r\n", "HTTP/1.1 400 Bad Request", true},
      {"GET /best HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
       "HTTP/1.1 400 Bad Request", true},
      {"GET /best HTTP/1.1\r\nX: " + std::string(70000, 'a') + "\r\n\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large", true},
      {"GET /best HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
       "HTTP/1.1 501 Not Implemented", true},
      {"POST /best HTTP/1.1\r\nContent-Length: 2\r\n\r\nhi", "HTTP/1.1 405 Method Not Allowed",
       false},
  };
  const demo::TDemoSite site;
  for (const TCase& c : cases) {
    net::TSocket socket = Connect(site.Port());
    ASSERT_TRUE(socket.IsOpen());
    ASSERT_TRUE(SendAll(socket, c.Request));
    std::string pending;
    const std::optional<TRawResponse> response = ReadResponse(socket, pending);
    ASSERT_TRUE(response) << c.StatusLine;
    EXPECT_EQ(response->StatusLine, c.StatusLine);
    // Refusals carry the visitor cookie too, even when the request could not be parsed.
    EXPECT_TRUE(response->Header("Set-Cookie"));
    if (c.Closes) {
      EXPECT_TRUE(ClosedByServer(socket)) << c.StatusLine;
    } else {
      // This also checks that the refused POST's two-byte body was consumed. Left unread, it would
      // run into the next request, which would then begin "hiGET /best".
      ASSERT_TRUE(SendAll(socket, GetRequest("/best")));
      EXPECT_TRUE(ReadResponse(socket, pending)) << c.StatusLine;
    }
  }
  ExpectStillServing(site);
}

// The fixed seed gives the same bytes on every run with the same standard library, so a failure
// can be repeated. Nothing is expected of the individual answers, only that the site still serves
// afterwards.
TEST(DemoServer, SurvivesRandomBytes) {
  const demo::TDemoSite site;
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> size(1, 3000);
  const std::string prefixes[] = {"", "GET ", "GET /index/1 HTTP/1.1\r\n", "\r\n\r\n"};
  for (int round = 0; round < 200; ++round) {
    // The prefix repeats every 4 rounds and the closing blank line every 3, so 12 rounds go
    // through every pairing. Round 6, for example, has a valid request line (6 % 4 = 2) and the
    // blank line (6 % 3 = 0).
    std::string bytes = prefixes[round % 4];
    // The length is drawn once, when the loop starts; each pass then draws one byte.
    for (int i = size(random); i > 0; --i) {
      bytes.push_back(static_cast<char>(byte(random)));
    }
    if (round % 3 == 0) {
      bytes += "\r\n\r\n";
    }
    net::TSocket socket = Connect(site.Port());
    ASSERT_TRUE(socket.IsOpen());
    // The result is ignored on purpose: the server may refuse the request and close the connection
    // before all the bytes are sent.
    SendAll(socket, bytes);
  }
  ExpectStillServing(site);
}

// The optional lets the test destroy the site halfway through, while the client sockets live on to
// observe it.
TEST(DemoServer, AStalledClientHoldsUpNoOtherAndStoppingEndsEveryConnection) {
  std::optional<demo::TDemoSite> site(std::in_place);
  net::TSocket stalled = Connect(site->Port());
  net::TSocket idle = Connect(site->Port());
  ASSERT_TRUE(stalled.IsOpen() && idle.IsOpen());
  ASSERT_TRUE(SendAll(stalled, "GET /best HTTP/1.1\r\nHost: 127"));
  ExpectStillServing(*site);

  ASSERT_TRUE(SendAll(stalled, ".0.0.1\r\n\r\n"));
  std::string pending;
  const std::optional<TRawResponse> late = ReadResponse(stalled, pending);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->StatusLine, "HTTP/1.1 200 OK");

  ASSERT_TRUE(SendAll(stalled, "GET /best HTTP/1.1\r\n"));  // stalled again, mid-head
  site.reset();                                             // must not wait for either client
  // The two clients cover both waits: one in the middle of a request head, the other before any
  // byte was sent.
  EXPECT_TRUE(ClosedByServer(stalled));
  EXPECT_TRUE(ClosedByServer(idle));
}

TEST(DemoServer, ClosesAConnectionLeftIdleButNotOneInUse) {
  using namespace std::chrono_literals;
  demo::TServerOptions options;
  options.IdleTimeout = 300ms;
  const demo::TDemoSite site(0, nullptr, options);
  net::TSocket idle = Connect(site.Port());
  net::TSocket busy = Connect(site.Port());
  ASSERT_TRUE(idle.IsOpen() && busy.IsOpen());
  // Requests every 100 ms keep one connection in use well past the idle time-out.
  std::string pending;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(SendAll(busy, GetRequest("/best")));
    ASSERT_TRUE(ReadResponse(busy, pending));
    std::this_thread::sleep_for(100ms);
  }
  // The six rounds sleep at least 600 ms in all, twice the time-out, so the silent connection is
  // overdue by now.
  EXPECT_TRUE(ClosedByServer(idle));
  // Exactly one closure means that the busy connection was not counted out along with the idle
  // one.
  EXPECT_EQ(site.Stats().IdleClosed, 1u);
  ASSERT_TRUE(SendAll(busy, GetRequest("/best")));
  EXPECT_TRUE(ReadResponse(busy, pending));
}

// Clients that open connections and leave them (a browser's spare connections, a test that forgot
// to close) cannot lock the site: a newcomer makes room by closing the connection idle longest.
TEST(DemoServer, ANewClientIsServedWhenIdleConnectionsTakeEverySlot) {
  demo::TServerOptions options;
  // A small limit makes the 500 connections below overrun the slots many times over.
  options.MaxConnections = 8;
  const demo::TDemoSite site(0, nullptr, options);
  std::vector<net::TSocket> idle;
  for (int i = 0; i < 500; ++i) {
    idle.push_back(Connect(site.Port()));
    ASSERT_TRUE(idle.back().IsOpen());
  }
  net::TSocket client = Connect(site.Port());
  ASSERT_TRUE(client.IsOpen());
  ASSERT_TRUE(SendAll(client, GetRequest("/best")));
  std::string pending;
  const std::optional<TRawResponse> page = ReadResponse(client, pending);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Body, demo::RoutePage("/best").Body);
  // The oldest went first; the newest idle ones are still served.
  EXPECT_TRUE(ClosedByServer(idle.front()));
  ASSERT_TRUE(SendAll(idle.back(), GetRequest("/best")));
  EXPECT_TRUE(ReadResponse(idle.back(), pending));
  // The 500 idle connections and the client make 501; with 8 slots, 493 of them had to be closed
  // to make room.
  EXPECT_EQ(site.Stats().IdleClosed, 501u - options.MaxConnections);
}

TEST(DemoServer, TellsItsPortAndRefusesATakenOne) {
  const demo::TDemoSite site;
  EXPECT_NE(site.Port(), 0);
  EXPECT_EQ(site.BaseAddress(), "http://127.0.0.1:" + std::to_string(site.Port()));
  // The first site still holds the port here, so the constructor itself must throw rather than
  // leave a site that does not listen.
  EXPECT_THROW(demo::TDemoSite{site.Port()}, demo::EListenError);
}

}  // namespace
