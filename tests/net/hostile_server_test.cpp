// The client against servers that misbehave as a user might meet them: every load ends, within
// its limits, with a message; a routine close of a kept connection costs no load; the cookie
// store stays bounded. The limits are short here so that the cases end quickly, and every case
// runs over plain HTTP and over HTTPS.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/http_client.h"
#include "tests/support/client_test.h"
#include "tests/support/http_response.h"
#include "tests/support/scheme_servers.h"
#include "tests/support/scripted_server.h"

namespace {

using namespace std::chrono_literals;
using namespace testsupport;

std::string Repeat(std::string_view unit, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += unit;
  }
  return text;
}

class HostileServer : public TSchemeClientTest {
 protected:
  HostileServer() {
    // Limits not set here stay as the base fixture left them. The new values reach the client
    // through SetLimits, so a test that changes the member has to call it again.
    limits.Deadline = 400ms;
    limits.MaxHeadBytes = 64 << 10;
    limits.MaxBodyBytes = 256 << 10;
    http.SetLimits(limits);
  }
};

const std::string Ok = "HTTP/1.1 200 OK\r\n";
// One piece is 64 KiB, so four pieces fill the 256 KiB body limit exactly and the fifth goes over
// it.
const std::string Filler(65536, 'x');
// Drips come faster than the read time-out, so that only the deadline can end them.
constexpr auto DripInterval = 40ms;

TEST_P(HostileServer, EveryLoadEndsWithAMessageAndTheClientGoesOn) {
  struct TCase {
    const char* Name;
    TScript Script;
    std::string Message;
  };
  const std::string tooLarge = "Response too large.";
  // Running out of the whole load's deadline gives the same message as a single read that waits
  // too long.
  const std::string timeout = "Read Timeout";
  // The endless rows have to be ended by a size limit, the drips by the deadline. The short header
  // lines come in pieces of 5 × 1000 = 5000 bytes: no line is long, but with the status line the
  // fourteenth piece passes 64 KiB in total. Interim responses and trailers are bounded as well,
  // or a server could keep a load busy without sending a body. A failed status with an endless
  // body still reports the status, since that answer is the news for the user.
  const std::vector<TCase> cases = {
      {"endless body", {ReadRequest(), Send(Ok + "\r\n"), SendForever(Filler)}, tooLarge},
      {"huge length",
       {ReadRequest(), Send(Ok + "Content-Length: 5000000000\r\n\r\n"), SendForever(Filler)},
       tooLarge},
      {"huge chunk",
       {ReadRequest(), Send(Ok + "Transfer-Encoding: chunked\r\n\r\nffffffffffff\r\n"),
        SendForever(Filler)},
       tooLarge},
      {"endless short header lines",
       {ReadRequest(), Send(Ok), SendForever(Repeat("a:b\r\n", 1000))},
       tooLarge},
      {"endless continues",
       {ReadRequest(), SendForever(Repeat("HTTP/1.1 100 Continue\r\n\r\n", 100))},
       tooLarge},
      {"endless early hints",
       {ReadRequest(),
        SendForever(
            Repeat("HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n", 100))},
       tooLarge},
      {"endless trailers",
       {ReadRequest(), Send(Ok + "Transfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n"),
        SendForever(Repeat("a:b\r\n", 1000))},
       tooLarge},
      {"failed status with an endless body",
       {ReadRequest(), Send("HTTP/1.1 500 Internal Server Error\r\n\r\n"), SendForever(Filler)},
       "HTTP/1.1 500 Internal Server Error"},
      {"drip in the status line",
       {ReadRequest(), Drip(Ok + "Content-Length: 0\r\n\r\n", DripInterval)},
       timeout},
      {"drip in the headers",
       {ReadRequest(), Send(Ok), Drip("X-Slow: " + Filler, DripInterval)},
       timeout},
      {"drip in the body",
       {ReadRequest(), Send(Ok + "Content-Length: 100\r\n\r\n"), Drip(Filler, DripInterval)},
       timeout},
      {"drip in a failed body",
       {ReadRequest(), Send("HTTP/1.1 500 Oops\r\nContent-Length: 100\r\n\r\n"),
        Drip(Filler, DripInterval)},
       timeout},
      {"dripped continues",
       {ReadRequest(), Drip(Repeat("HTTP/1.1 100 Continue\r\n\r\n", 20), DripInterval)},
       timeout},
      {"dripped trailers",
       {ReadRequest(), Send(Ok + "Transfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n"),
        Drip(Repeat("a:b\r\n", 100), DripInterval)},
       timeout},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The first script belongs to the first connection, the second to the next one. After a
    // failure the client has to drop its connection, because the bytes still arriving there would
    // be taken for the next response; the second load succeeds only on a new connection.
    const auto server = Serve({c.Script, {ReadRequest(), Send(OkResponse("fine"))}});
    EXPECT_EQ(Outcome(server->Url("/index")), c.Message);
    EXPECT_EQ(Outcome(server->Url("/index")), "no error");
  }
}

TEST_P(HostileServer, MalformedLengthsFailClearlyAndRepeatsOfOneNumberCount) {
  struct TCase {
    std::string Framing;
    std::string Message;
  };
  // Signs and the 0x prefix are refused although C's number functions can accept them. The
  // explicit 18 counts the 16 characters up to the digit, the 5 and the NUL; without it the string
  // would end before the NUL and hold a valid length. "5, 5" counts as a single 5, the size of
  // "hello".
  const std::vector<TCase> cases = {
      {"Content-Length: 5, 5", "no error"},
      {"Content-Length: +5", "Invalid Content-Length."},
      {"Content-Length: 0x10", "Invalid Content-Length."},
      {"Content-Length: -1", "Invalid Content-Length."},
      {std::string("Content-Length: 5\0", 18), "Invalid Content-Length."},
      {"Transfer-Encoding: chunked\r\n\r\n-1", "Invalid chunk size."},
      {"Transfer-Encoding: chunked\r\n\r\n0x10", "Invalid chunk size."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Framing);
    // The connection stays open after "hello", so in the accepted row the length has to end the
    // body, not a close.
    const auto server =
        Serve({{ReadRequest(), Send(Ok + c.Framing + "\r\n\r\nhello"), KeepOpen()}});
    EXPECT_EQ(Outcome(server->Url("/index")), c.Message);
  }
}

TEST_P(HostileServer, AKeptConnectionDroppedAsTheRequestWentOutIsRetriedOnceOnANewOne) {
  // Depending on timing and system, a dropped connection shows as an orderly end or as an error,
  // and both have to lead to the retry.
  for (const TStep& drop : {Close(), Reset()}) {
    SCOPED_TRACE(drop.Kind == TStep::TKind::Close ? "closed" : "reset");
    if (!PlayableHere({drop})) {
      continue;
    }
    // Connection 0 reads the second request and then drops without a byte of answer; connection 1
    // waits for the same request again.
    const auto server = Serve({
        {ReadRequest(), Send(OkResponse("one")), ReadRequest(), drop},
        {ReadRequest(), Send(OkResponse("two"))},
    });
    EXPECT_EQ(http.Get(server->Url("/1")), "one");
    EXPECT_EQ(http.Get(server->Url("/2")), "two");
    const std::vector<TRecordedRequest> requests = server->Requests();
    // The three are /1, /2 and the repeated /2. This has to be an ASSERT, as the next lines index
    // the third entry.
    ASSERT_EQ(requests.size(), 3u);
    // Connections are numbered from 0, so 1 is the second one. The repeated head must equal the
    // lost one byte for byte.
    EXPECT_EQ(requests[2].Connection, 1);
    EXPECT_EQ(requests[2].Head, requests[1].Head);
  }
}

TEST_P(HostileServer, NoRetryAfterAResponseByteOnAFreshConnectionOrTwice) {
  struct TCase {
    const char* Name;
    std::vector<TScript> Scripts;  // the first load always succeeds on connection 0
    std::string Message;
    int Connections;
  };
  const TScript first = {ReadRequest(), Send(OkResponse("one"))};
  // Puts the given steps behind a successful first exchange, so that the second load meets them on
  // a kept connection. It works on a copy, which leaves the shared start unchanged for the next
  // row.
  const auto then = [&first](std::vector<TStep> steps) {
    TScript script = first;
    script.insert(script.end(), steps.begin(), steps.end());
    return script;
  };
  // A retry is allowed while nothing of the answer has come. A single response byte shows that the
  // server took the request, and repeating it could then have it carried out twice. A failure on
  // the new connection is final, hence 2 connections and not 3. A server that stays silent has not
  // dropped the connection, so the time-out is reported as it is.
  const std::vector<TCase> cases = {
      {"closed after a response byte",
       {then({ReadRequest(), Send(Ok), Close()})},
       "Undefined situation",
       1},
      {"reset after a response byte",
       {then({ReadRequest(), Send("HTTP/1.1 2"), Reset()})},
       "Socket Error # 10054\r\nConnection reset by peer.",
       1},
      {"the retry fails too",
       {then({ReadRequest(), Close()}), {ReadRequest(), Close()}},
       "Connection Closed Gracefully.",
       2},
      {"a stalled server is not retried", {then({ReadRequest(), KeepOpen()})}, "Read Timeout", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!std::ranges::all_of(c.Scripts, PlayableHere)) {
      continue;
    }
    const auto server = Serve(c.Scripts);
    EXPECT_EQ(http.Get(server->Url("/1")), "one");
    EXPECT_EQ(Outcome(server->Url("/2")), c.Message);
    std::this_thread::sleep_for(50ms);  // a retry, if any, would connect meanwhile
    EXPECT_EQ(server->ConnectionCount(), c.Connections);
  }
}

TEST_P(HostileServer, AServerClosingEachConnectionJustAfterItsResponseFailsNoLoad) {
  for (const TStep& drop : {Close(), Reset()}) {
    SCOPED_TRACE(drop.Kind == TStep::TKind::Close ? "closed" : "reset");
    if (!PlayableHere({drop})) {
      continue;
    }
    // Each connection answers one request, so the 40 loads need connection after connection. The 2
    // ms pause puts the drop close to the next request: it may fall before the client looks at the
    // kept connection, between that look and the sending, or after it.
    const auto server = Serve({{ReadRequest(), Send(OkResponse("page")), Sleep(2ms), drop}});
    for (int i = 0; i < 40; ++i) {
      EXPECT_EQ(Outcome(server->Url("/index")), "no error");
    }
  }
}

TEST_P(HostileServer, CookieStoreKeepsTheNewestAndIgnoresOversizedOnes) {
  std::vector<std::string> many;
  for (int i = 0; i < 200; ++i) {
    many.push_back("Set-Cookie: c" + std::to_string(i) + "=v");
  }
  // The size covers name, equals sign and value together: "fits" at 4096 bytes is 5 characters of
  // "fits=" and 4091 of filling. That is the largest size kept; 4097 is ignored.
  const auto sized = [](const char* name, std::size_t bytes) {
    std::string value = std::string(name) + "=";
    value.resize(bytes, 'v');
    return "Set-Cookie: " + value;
  };
  const auto server = Serve({{
      ReadRequest(),
      Send(HttpResponse("HTTP/1.1 200 OK", "", many)),
      ReadRequest(),
      // Setting c20 again makes it the newest; the new name then pushes c21 out instead.
      Send(HttpResponse("HTTP/1.1 200 OK", "",
                        {"Set-Cookie: c20=again", "Set-Cookie: c200=v", sized("fits", 4096),
                         sized("over", 4097)})),
      ReadRequest(),
      Send(OkResponse("")),
  }});
  http.Get(server->Url("/"));
  http.Get(server->Url("/"));
  http.Get(server->Url("/"));
  // The third request shows the store as the first two responses left it.
  const std::string head = server->Requests()[2].Head;
  // The 8 is the length of "Cookie: ", so the header text starts at the first name.
  const std::size_t start = head.find("Cookie: ") + 8;
  const std::string header = head.substr(start, head.find("\r\n", start) - start);
  std::vector<std::string> names;
  // Pairs are split at "; ". For the last pair the search finds nothing, the end is capped to the
  // header's size, and stepping 2 beyond it ends the loop.
  for (std::size_t at = 0; at < header.size();) {
    const std::size_t end = std::min(header.find("; ", at), header.size());
    const std::string pair = header.substr(at, end - at);
    names.push_back(pair.substr(0, pair.find('=')));
    at = end + 2;
  }
  // The store holds 180 cookies, so of c0 to c199 it first keeps c20 to c199. Then c20 moves to
  // the end, c200 pushes out c21 and "fits" pushes out c22. That leaves c23 as the oldest and c20,
  // c200, "fits" as the last three.
  ASSERT_EQ(names.size(), 180u);
  EXPECT_EQ(names.front(), "c23");
  EXPECT_EQ(names[names.size() - 3], "c20");
  EXPECT_EQ(names[names.size() - 2], "c200");
  EXPECT_EQ(names.back(), "fits");
}

INSTANTIATE_TEST_SUITE_P(Schemes, HostileServer, testing::Values(TScheme::Http, TScheme::Https),
                         SchemeName);

}  // namespace
