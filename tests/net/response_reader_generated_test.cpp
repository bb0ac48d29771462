// Thousands of mutated responses: whatever a server sends, the reader ends in a body or in one of
// the failures a user can be shown, and never reads past what it was given.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "net/errors.h"
#include "net/response_reader.h"
#include "tests/net/string_byte_source.h"

namespace {

using namespace std::chrono_literals;
using nettest::TStringByteSource;

const std::vector<std::string> Seeds = {
    "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n1;x=y\r\n!\r\n0\r\n\r\n",
    "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nConnection: close\r\n\r\nto the end",
    "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 3\r\n\r\nabc",
    "HTTP/1.1 204 No Content\r\nSet-Cookie: a=b; Path=/\r\n\r\n",
    "HTTP/1.0 404 Not Found\r\nTransfer-Encoding: chunked\r\n\r\nffffffff\r\nabc",
};

// Fragments that steer mutations towards the places where framing decisions are made.
const std::vector<std::string> Dictionary = {
    "\r\n",
    "\n",
    "\r\n\r\n",
    ":",
    " ",
    "0",
    "1",
    "f",
    "FFFFFFFFFFFFFFFFFF",
    "-1",
    "+",
    "0x",
    ", ",
    "Content-Length: ",
    "Content-Length: 0\r\n",
    "Transfer-Encoding: chunked\r\n",
    "100 ",
    "204 ",
    "HTTP/1.1 100 Continue\r\n\r\n",
    ";",
    "Location: x\r\n",
    "Connection: close\r\n",
};

std::string Mutate(std::string text, std::mt19937& random) {
  const auto pick = [&random](std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound)(random);
  };
  const std::size_t mutations = 1 + pick(4);
  for (std::size_t i = 0; i < mutations; ++i) {
    const std::size_t at = pick(text.size());
    switch (pick(5)) {
      case 0:  // replace a byte
        if (at < text.size()) {
          text[at] = static_cast<char>(pick(255));
        }
        break;
      case 1:  // insert a dictionary fragment
        text.insert(at, Dictionary[pick(Dictionary.size() - 1)]);
        break;
      case 2:  // delete a run
        text.erase(at, pick(8));
        break;
      case 3:  // repeat a run
        text.insert(at, text.substr(at, pick(16)));
        break;
      case 4:  // cut the response short
        text.resize(at);
        break;
      default:  // splice in a piece of another seed
        text.insert(at, Seeds[pick(Seeds.size() - 1)].substr(0, pick(40)));
        break;
    }
  }
  return text;
}

TEST(ResponseReaderGenerated, EveryMutatedResponseEndsInABodyOrAKnownFailure) {
  std::mt19937 random(20240613);  // fixed, so a failure can be replayed
  int bodies = 0;
  int failures = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string response = Mutate(Seeds[static_cast<std::size_t>(i) % Seeds.size()], random);
    const std::size_t piece = std::uniform_int_distribution<std::size_t>(0, 9)(random);
    const auto atEnd =
        i % 3 == 0 ? TStringByteSource::TAtEnd::Stall : TStringByteSource::TAtEnd::Close;
    TStringByteSource source(response, atEnd, {piece});
    net::TResponseReader reader(source);
    try {
      const net::TResponseHead head = reader.ReadHead({}, net::TLoadClock::time_point::max());
      const std::string body = reader.ReadBody(head);
      ASSERT_LE(body.size(), response.size()) << testing::PrintToString(response);
      ++bodies;
    } catch (const net::EConnClosedGracefully&) {
      ++failures;
    } catch (const net::EReadTimeout&) {
      ++failures;
    } catch (const net::EMaxLineLengthExceeded&) {
      ++failures;
    } catch (const net::EHttpProtocolError&) {
      ++failures;
    } catch (const net::EUndefinedSituation&) {
      ++failures;
    } catch (const net::EUnreadableResponse&) {
      ++failures;
    }
  }
  // Both outcomes must be common, or the mutations are not reaching the interesting paths.
  EXPECT_GT(bodies, 400);
  EXPECT_GT(failures, 400);
}

}  // namespace
