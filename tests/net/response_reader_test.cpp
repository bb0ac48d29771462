/*
 * Plays canned server bytes through TResponseReader and checks what its caller gets: the status
 * line, the body, the error text, and whether the connection may carry another request. Most tests
 * go through Read, which builds a fresh source and reader, calls ReadHead, passes that head to
 * ReadBody and asks about reuse last. Tests that look at the waits or at the parsed headers drive
 * the reader themselves, because Read keeps neither. The case tables are mostly run at several
 * piece sizes, so that a result cannot depend on how the bytes happen to arrive.
 */
#include "net/response_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "net/errors.h"
#include "tests/net/string_byte_source.h"

namespace {

using namespace std::chrono_literals;
using nettest::TStringByteSource;

const net::TLoadLimits Limits;
// With the deadline out of reach, the waits a source records come from the limits alone.
constexpr auto NoDeadline = net::TLoadClock::time_point::max();

// What one read came to. A failed ReadHead leaves both StatusLine and Body empty, while a failed
// ReadBody leaves the status line set and the body empty.
struct TOutcome {
  std::string StatusLine;
  std::string Body;
  std::string Error;  // what() of the error, when the read failed
  bool Reusable = false;
};

// Reads one response from start to end and turns an ENetError into text in the outcome. Any other
// exception passes through and fails the calling test, so a case cannot hide an error outside that
// family.
TOutcome Read(const std::string& bytes, std::size_t pieceSize = 0,
              TStringByteSource::TAtEnd atEnd = TStringByteSource::TAtEnd::Close,
              const net::TLoadLimits& limits = Limits) {
  TStringByteSource source(bytes, atEnd, {pieceSize});
  net::TResponseReader reader(source);
  TOutcome outcome;
  try {
    const net::TResponseHead head = reader.ReadHead(limits, NoDeadline);
    // Stored before ReadBody, which throws for a refused status, so the line is kept in that case
    // too.
    outcome.StatusLine = head.StatusLine;
    outcome.Body = reader.ReadBody(head);
  } catch (const net::ENetError& error) {
    outcome.Error = error.what();
  }
  // Asked after failures as well: a refused response whose body was read to its end still leaves a
  // usable connection.
  outcome.Reusable = reader.ConnectionReusable();
  return outcome;
}

// Each case is read whole, byte by byte and in odd pieces, so that no buffer boundary matters.
constexpr std::size_t PieceSizes[] = {0, 1, 7};

// A response that must succeed, so there is no error field: the test expects an empty error
// throughout.
struct TBodyCase {
  const char* Name;
  std::string Response;
  std::string Body;
  bool Reusable;
};

// Covers how the end of a body is found and what that means for reuse. A non-zero Content-Length
// wins over chunking: with length 3 the bytes "3\r\n" are the body itself, not a chunk size. A
// length of 0 gives way to chunking. A close before the announced length is no error: 3 bytes of
// 10 come back as "hel", but the connection is spent. Likewise a close after the last chunk,
// before the empty line, keeps the body and loses the connection.
TEST(ResponseReader, FramesTheBodyByLengthChunksOrClose) {
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::vector<TBodyCase> cases = {
      {"content length", ok + "Content-Length: 5\r\n\r\nhello", "hello", true},
      {"length cut short by close", ok + "Content-Length: 10\r\n\r\nhel", "hel", false},
      {"length beats chunked", ok + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n3\r\n",
       "3\r\n", true},
      {"chunked",
       ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;name=value\r\n world\r\n0\r\n\r\n",
       "hello world", true},
      {"chunked, any case, among other codings, upper-case hex, trailers",
       ok + "transfer-encoding: gzip, Chunked\r\n\r\nA\r\n0123456789\r\n0\r\nX-Trailer: 1\r\n\r\n",
       "0123456789", true},
      {"chunked with a zero length",
       ok + "Content-Length: 0\r\nTransfer-Encoding: chunked\r\n\r\n"
            "2\r\nab\r\n0\r\n\r\n",
       "ab", true},
      {"chunked, closed after the last chunk",
       ok + "Transfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n", "x", false},
      {"read to close", ok + "\r\nall of it", "all of it", false},
      {"zero length", ok + "Content-Length: 0\r\n\r\n", "", true},
      {"204 ignores its length", "HTTP/1.1 204 No Content\r\nContent-Length: 3\r\n\r\n", "", true},
      {"bytes as they came, no decoding",
       ok +
           "Content-Encoding: gzip\r\nContent-Type: text/html; charset=utf-8\r\n"
           "Content-Length: 4\r\n\r\n" +
           std::string("\x1f\x00\xff\xe0", 4),
       std::string("\x1f\x00\xff\xe0", 4), true},
      {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", "ok", true},
      {"100 responses skipped",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 100 Continue\r\nX: y\r\n\r\n" + ok +
           "Content-Length: 2\r\n\r\nok",
       "ok", true},
      {"every interim response skipped, whatever its phrase and headers",
       "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n"
       "HTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 199 \r\nContent-Length: 5\r\n\r\n" +
           ok + "Content-Length: 2\r\n\r\nok",
       "ok", true},
  };
  for (const TBodyCase& c : cases) {
    for (const std::size_t piece : PieceSizes) {
      SCOPED_TRACE(std::string(c.Name) + ", pieces of " + std::to_string(piece));
      const TOutcome outcome = Read(c.Response, piece);
      EXPECT_EQ(outcome.Error, "");
      EXPECT_EQ(outcome.Body, c.Body);
      EXPECT_EQ(outcome.Reusable, c.Reusable);
    }
  }
}

TEST(ResponseReader, BodiesOfManyBlocksComeWholeInOrder) {
  std::string body;
  // 5 << 19 is 2621440 bytes. The pattern repeats after 251 bytes, a prime, so blocks of a power
  // of two start at different points in it and a lost or swapped block changes the content.
  for (std::size_t i = 0; body.size() < (std::size_t{5} << 19); ++i) {
    body += static_cast<char>(i * 31 % 251);
  }
  std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (std::size_t at = 0; at < body.size(); at += 3001) {
    // Chunks of 3001 bytes line up with neither piece size below. The final one is shorter: 873
    // full chunks leave 1567 bytes, written as size "61f".
    const std::string chunk = body.substr(at, 3001);
    char size[20];
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    chunked += size + chunk + "\r\n";
  }
  chunked += "0\r\n\r\n";
  const std::pair<const char*, std::string> cases[] = {
      {"chunked", chunked},
      {"by length",
       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body},
      {"to close", "HTTP/1.1 200 OK\r\n\r\n" + body},
  };
  for (const auto& [name, response] : cases) {
    for (const std::size_t piece : {std::size_t{1000}, std::size_t{65536}}) {
      SCOPED_TRACE(std::string(name) + ", pieces of " + std::to_string(piece));
      const TOutcome outcome = Read(response, piece);
      EXPECT_EQ(outcome.Error, "");
      // Compared as a plain truth value, so that a mismatch does not print megabytes of body.
      EXPECT_TRUE(outcome.Body == body);
    }
  }
}

// One line end is removed and nothing more: a trailing blank stays, and of "\r\r\n" the first
// carriage return stays.
TEST(ResponseReader, StatusLineIsTheLineAfterAnyContinueWithoutItsLineEnd) {
  EXPECT_EQ(Read("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\n\r\n").StatusLine,
            "HTTP/1.0 200 OK");
  EXPECT_EQ(Read("HTTP/1.1 200 OK \r\n\r\n").StatusLine, "HTTP/1.1 200 OK ");
  EXPECT_EQ(Read("HTTP/1.1 200 OK\r\r\n\r\n").StatusLine, "HTTP/1.1 200 OK\r");
}

TEST(ResponseReader, ConnectionCloseInAnyCaseOrBlanksEndsReuse) {
  for (const char* value : {"close", "CLOSE", "Close", "  cLoSe  ", "\tclose\t"}) {
    SCOPED_TRACE(value);
    // Nothing is put after the colon, so the first values also test a header without the usual
    // blank.
    const std::string response =
        std::string("HTTP/1.1 200 OK\r\nConnection:") + value + "\r\nContent-Length: 1\r\n\r\nx";
    const TOutcome outcome = Read(response);
    EXPECT_EQ(outcome.Body, "x");
    EXPECT_FALSE(outcome.Reusable);
  }
  EXPECT_TRUE(
      Read("HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Length: 1\r\n\r\nx").Reusable);
}

// A response is accepted for a 2xx status without a Location to follow; a 200 that names one is
// refused like a 301. The error text is the status line itself, so it is empty when that line is
// empty or was never finished.
TEST(ResponseReader, StatusOutsideSuccessOrARedirectFailsWithTheStatusLine) {
  struct TCase {
    std::string Response;
    std::string Error;
  };
  const std::vector<TCase> cases = {
      {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nabc", "HTTP/1.1 404 Not Found"},
      // A switch of protocols nobody asked for is final, and leaves nothing to drop.
      {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n\x81\x05hello",
       "HTTP/1.1 101 Switching Protocols"},
      {"HTTP/1.1 300 Multiple\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 300 Multiple"},
      {"HTTP/1.1 301 Moved Permanently\r\nLocation: /new\r\nContent-Length: 0\r\n\r\n",
       "HTTP/1.1 301 Moved Permanently"},
      {"HTTP/1.1 200 OK\r\nlocation: http://elsewhere/\r\nContent-Length: 0\r\n\r\n",
       "HTTP/1.1 200 OK"},
      {"HTTP/1.1 OK\r\n\r\n", "HTTP/1.1 OK"},
      {"HTTP/1.1 2OO OK\r\n\r\n", "HTTP/1.1 2OO OK"},
      {"HTTP/1.1\r\n\r\n", "HTTP/1.1"},
      {"\r\n\r\n", ""},
      // A status line cut short by the close reads as empty.
      {"HTTP/1.1 200 O", ""},
      // Headers cut short: the status line still decides, nothing is left to drop.
      {"HTTP/1.1 500 Oops\r\nContent-Length: 3\r\n", "HTTP/1.1 500 Oops"},
      // The dropped body's own end does not matter.
      {"HTTP/1.1 500 Oops\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nabc", "HTTP/1.1 500 Oops"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Response);
    EXPECT_EQ(Read(c.Response).Error, c.Error);
  }
  // A Location of blanks counts as none, and 299 is still a success.
  EXPECT_EQ(Read("HTTP/1.1 299 Fine\r\nLocation:  \r\nContent-Length: 2\r\n\r\nok").Body, "ok");
}

// A failed response keeps the connection when its body has a known end that was reached, as with
// these 3 bytes. A 101 gives it up even with nothing after the head, and a body that runs to the
// close uses the connection up.
TEST(ResponseReader, FailedResponseDrainedToItsEndLeavesTheConnectionUsable) {
  EXPECT_TRUE(Read("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nabc").Reusable);
  EXPECT_FALSE(Read("HTTP/1.1 101 Switching Protocols\r\n\r\n", 0, TStringByteSource::TAtEnd::Stall)
                   .Reusable);
  EXPECT_FALSE(Read("HTTP/1.1 404 Not Found\r\n\r\nto the close").Reusable);
}

// Three of nine announced bytes arrive before the source stalls, so dropping the body cannot
// finish. The time-out then reaches the caller in place of the status line.
TEST(ResponseReader, DropsAFailedBodyWithTheDrainTimeOut) {
  TStringByteSource source("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nabc",
                           TStringByteSource::TAtEnd::Stall);
  net::TResponseReader reader(source);
  const net::TResponseHead head = reader.ReadHead(Limits, NoDeadline);
  EXPECT_THROW(reader.ReadBody(head), net::EReadTimeout);
  // The first wait belongs to the head and has the ordinary time-out; the last belongs to the
  // dropped body and has the drain's.
  EXPECT_EQ(source.Timeouts().front(), Limits.ReadTimeout);
  EXPECT_EQ(source.Timeouts().back(), Limits.DrainTimeout);
  EXPECT_FALSE(reader.ConnectionReusable());
}

// A close before any byte of the final response is a graceful close, even after a 100. A success
// whose head lacks its empty line is an undefined situation, whereas a 500 cut at the same place
// reports its status line. A cut inside chunks is an error, unlike a cut in a body framed by
// length.
TEST(ResponseReader, ClosesAndCutsGiveTheirOwnErrors) {
  struct TCase {
    const char* Name;
    std::string Response;
    std::string Error;
  };
  const std::vector<TCase> cases = {
      {"nothing at all", "", "Connection Closed Gracefully."},
      {"nothing after a continue", "HTTP/1.1 100 Continue\r\n\r\n",
       "Connection Closed Gracefully."},
      {"success closed within its headers", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n",
       "Undefined situation"},
      {"success closed before the empty line", "HTTP/1.1 204 No Content\r\n",
       "Undefined situation"},
      {"chunk cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel",
       "Connection Closed Gracefully."},
      {"closed before the next chunk",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
       "Connection Closed Gracefully."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Read(c.Response).Error, c.Error);
  }
}

// The second response has no length, so its body ends at the close. Silence is not taken for that
// end, and the bytes already received are not returned.
TEST(ResponseReader, StallingSourceGivesReadTimeout) {
  EXPECT_EQ(Read("HTTP/1.1 200 OK\r\n", 0, TStringByteSource::TAtEnd::Stall).Error, "Read Timeout");
  EXPECT_EQ(Read("HTTP/1.1 200 OK\r\n\r\nbody", 0, TStringByteSource::TAtEnd::Stall).Error,
            "Read Timeout");
}

TEST(ResponseReader, LinesLongerThanTheLimitFail) {
  // The limit covers the line without its line end. The cases cut off as many characters as their
  // prefix has, 13 for "HTTP/1.1 200 " and 3 for "X: ", so the whole line comes to exactly the
  // limit or one more.
  const std::string atLimit(net::MaxLineLength, 'x');
  const std::string overLimit(net::MaxLineLength + 1, 'x');
  const std::string tooLong = "Max line length exceeded.";
  struct TCase {
    const char* Name;
    std::string Response;
    std::string Error;
  };
  const std::vector<TCase> cases = {
      {"status line at the limit", "HTTP/1.1 200 " + atLimit.substr(13) + "\r\n\r\n", ""},
      {"status line over it", "HTTP/1.1 200 " + overLimit.substr(13) + "\r\n\r\n", tooLong},
      {"header at the limit", "HTTP/1.1 200 OK\r\nX: " + atLimit.substr(3) + "\r\n\r\n", ""},
      {"header over it", "HTTP/1.1 200 OK\r\nX: " + overLimit.substr(3) + "\nY: 1\n\n", tooLong},
      {"no line end in sight", "HTTP/1.1 200 OK\r\nX: " + overLimit + overLimit, tooLong},
      {"chunk size line over it",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;" + overLimit + "\r\nx\r\n0\r\n\r\n",
       tooLong},
  };
  for (const TCase& c : cases) {
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1000}}) {
      SCOPED_TRACE(std::string(c.Name) + ", pieces of " + std::to_string(piece));
      EXPECT_EQ(Read(c.Response, piece).Error, c.Error);
    }
  }
}

// Repeated lengths, in one header or several, are accepted when they agree: "5,5 , 5" is 5, but
// "5, 6" and "5," fail. Signs, hex prefixes and inner blanks fail too. The case with a NUL passes
// its size, 27, to the string constructor, which would otherwise stop at the NUL. Chunk sizes may
// have blanks around them and an extension after them, but need at least one digit.
TEST(ResponseReader, LengthsMustBeOneNumberAndChunkSizesHexDigits) {
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
  const std::string badLength = "Invalid Content-Length.";
  const std::string badChunk = "Invalid chunk size.";
  struct TCase {
    std::string Response;
    std::string Body;
    std::string Error;
  };
  const std::vector<TCase> cases = {
      {ok + "Content-Length: 5, 5\r\n\r\nhello", "hello", ""},
      {ok + "Content-Length: 5,5 , 5\r\n\r\nhello", "hello", ""},
      {ok + "Content-Length: 5\r\nContent-Length: 5\r\n\r\nhello", "hello", ""},
      {ok + "Content-Length: 005\r\n\r\nhello", "hello", ""},
      {ok + "Content-Length: +5\r\n\r\nhello", "", badLength},
      {ok + "Content-Length: 0x10\r\n\r\nhello", "", badLength},
      {ok + "Content-Length: -1\r\n\r\nhello", "", badLength},
      {ok + std::string("Content-Length: 5\0\r\n\r\nhello", 27), "", badLength},
      {ok + "Content-Length: 5, 6\r\n\r\nhello", "", badLength},
      {ok + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello", "", badLength},
      {ok + "Content-Length: 5 5\r\n\r\nhello", "", badLength},
      {ok + "Content-Length: 5,\r\n\r\nhello", "", badLength},
      {ok + "Content-Length:\r\n\r\nhello", "", badLength},
      // A length that is no number is not silently passed over for chunking either.
      {ok + "Content-Length: many\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "", badLength},
      {chunked + " 5 ;ext=1\r\nhello\r\n0\r\n\r\n", "hello", ""},
      {chunked + "-1\r\nhello\r\n0\r\n\r\n", "", badChunk},
      {chunked + "0x5\r\nhello\r\n0\r\n\r\n", "", badChunk},
      {chunked + "5\r\nhello\r\ng\r\n", "", badChunk},
      {chunked + "\r\nhello\r\n0\r\n\r\n", "", badChunk},
      {chunked + ";ext\r\nhello\r\n0\r\n\r\n", "", badChunk},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Response);
    const TOutcome outcome = Read(c.Response);
    EXPECT_EQ(outcome.Error, c.Error);
    EXPECT_EQ(outcome.Body, c.Body);
    // Without a valid length or chunk size the end of the response is unknown, so the connection
    // cannot be used again.
    EXPECT_EQ(outcome.Reusable, c.Error.empty());
  }
  // A failed response is still reported by its status line, but cannot be drained to an end.
  const TOutcome failed = Read("HTTP/1.1 404 Not Found\r\nContent-Length: +3\r\n\r\nabc");
  EXPECT_EQ(failed.Error, "HTTP/1.1 404 Not Found");
  EXPECT_FALSE(failed.Reusable);
}

TEST(ResponseReader, HeadAndBodyPastTheirLimitsFailAtOnce) {
  net::TLoadLimits limits;
  // The head limit counts more than the bytes received, and interim responses add to the same
  // total: three 100 responses and the final head are 113 bytes, yet go past 500.
  limits.MaxHeadBytes = 500;
  // The body limit counts chunk framing and trailers besides the data: two chunks of 8 hold 16
  // bytes, under 20, but take 26 as sent and are refused.
  limits.MaxBodyBytes = 20;
  const std::string tooLarge = "Response too large.";
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
  // Thirty bytes that serve twice, as headers against the head limit and as trailers against the
  // body limit.
  std::string shortLines;
  for (int i = 0; i < 6; ++i) {
    shortLines += "a:b\r\n";
  }
  struct TCase {
    const char* Name;
    std::string Response;
    std::string Error;
  };
  // Each response stalls after its last byte, so a limit that did not end the read at once would
  // show as a time-out.
  const std::vector<TCase> cases = {
      {"length at the limit", ok + "Content-Length: 20\r\n\r\n" + std::string(20, 'x'), ""},
      {"length past it, announced", ok + "Content-Length: 21\r\n\r\n", tooLarge},
      {"huge length", ok + "Content-Length: 5000000000\r\n\r\n", tooLarge},
      {"chunked within it", chunked + "5\r\nhello\r\n0\r\n\r\n", ""},
      {"chunk past it, announced", chunked + "ffffffffffff\r\n", tooLarge},
      {"chunks past it together", chunked + "8\r\n12345678\r\n8\r\n12345678\r\n", tooLarge},
      {"trailers past it", chunked + "0\r\n" + shortLines, tooLarge},
      {"to the close past it", ok + "\r\n" + std::string(21, 'x'), tooLarge},
      {"one long header within the head limit",
       ok + "X: " + std::string(120, 'x') + "\r\nContent-Length: 0\r\n\r\n", ""},
      // Six short lines are fewer bytes than the long one but cost more as they are kept.
      {"short header lines past it", ok + shortLines + "\r\n", tooLarge},
      {"continues past it",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 100 Continue\r\n\r\n" +
           ok + "Content-Length: 0\r\n\r\n",
       tooLarge},
      // A failed response says why by its status line, and its body is not waited for either.
      {"failed response past the body limit", "HTTP/1.1 500 Oops\r\nContent-Length: 21\r\n\r\n",
       "HTTP/1.1 500 Oops"},
      {"failed response dropped to the close past it",
       "HTTP/1.1 500 Oops\r\n\r\n" + std::string(40, 'x'), "HTTP/1.1 500 Oops"},
  };
  for (const TCase& c : cases) {
    for (const std::size_t piece : {std::size_t{0}, std::size_t{3}}) {
      SCOPED_TRACE(std::string(c.Name) + ", pieces of " + std::to_string(piece));
      const TOutcome outcome = Read(c.Response, piece, TStringByteSource::TAtEnd::Stall, limits);
      EXPECT_EQ(outcome.Error, c.Error);
      // Stopping at a limit leaves the rest unread, so the connection is lost, also where the
      // error is the status line of a failed response.
      EXPECT_EQ(outcome.Reusable, c.Error.empty());
    }
  }
}

TEST(ResponseReader, EveryWaitEndsByTheDeadline) {
  const std::string response = "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nabc";
  // Reads the response in pieces of 5 and returns the error with the waits the source was asked
  // for. The head is 45 bytes, nine whole pieces, so "abc" arrives in a read of its own and the
  // last wait is the drain's.
  const auto read = [&](net::TLoadClock::time_point deadline) {
    TStringByteSource source(response, TStringByteSource::TAtEnd::Close, {5});
    net::TResponseReader reader(source);
    std::string error;
    try {
      reader.ReadBody(reader.ReadHead(Limits, deadline));
    } catch (const net::ENetError& e) {
      error = e.what();
    }
    return std::pair(error, source.Timeouts());
  };
  const auto now = net::TLoadClock::now();
  // The deadline counts even though the bytes are there to be read: once it has passed, the result
  // is a time-out and not the 404.
  EXPECT_EQ(read(now - 1ms).first, "Read Timeout");
  // Five seconds left: the reads wait no longer than that, the drain no longer than its own.
  const auto [error, timeouts] = read(now + 5s);
  EXPECT_EQ(error, "HTTP/1.1 404 Not Found");
  ASSERT_GT(timeouts.size(), 2u);
  // The second between the bounds allows for the time that passes between taking now and the first
  // wait.
  EXPECT_GT(timeouts.front(), 4s);
  EXPECT_LE(timeouts.front(), 5s);
  // Exact equality holds as long as the drain time-out is shorter than what is left of the five
  // seconds.
  EXPECT_EQ(timeouts.back(), Limits.DrainTimeout);
}

// Names match in any case and with blanks before the colon, values lose their outer blanks, and
// repeated headers come back in the order they arrived.
TEST(ResponseReaderHead, HeadersAreFoundWithoutRegardToCaseAndBlanks) {
  TStringByteSource source(
      "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nset-COOKIE :  b=2 \r\nnot a header\r\n\r\n");
  net::TResponseReader reader(source);
  const net::TResponseHead head = reader.ReadHead(Limits, NoDeadline);
  EXPECT_EQ(head.StatusCode, 200);
  EXPECT_EQ(head.FindAll({"set-cookie"}), (std::vector<std::string>{"a=1", "b=2"}));
  // The line without a colon is skipped: it is neither stored nor an error.
  EXPECT_EQ(head.Headers.size(), 2u);
  EXPECT_EQ(head.Find("Location"), nullptr);
}

}  // namespace
