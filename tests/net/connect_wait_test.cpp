// The wait for connections under way, fed the poll of WSAPoll before Windows 10 version 2004,
// which never reports a failed connection, and the polls of every other system.
#include "net/sys/connect_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/address.h"
#include "net/sys/system_socket.h"
#include "tests/support/loopback_ports.h"

namespace {

using namespace std::chrono_literals;
using net::sys::Connecting;
using net::sys::Readable;
using net::sys::TPollEntry;
using net::sys::Writable;
using TClock = std::chrono::steady_clock;

// A poll that sees nothing happen: it waits out its time (negative: far longer than any test).
struct TSilentPoll {
  int Calls = 0;
  int LongestMs = 0;
  int operator()(TPollEntry* entries, std::size_t count, int timeoutMs, int&) {
    ++Calls;
    LongestMs = std::max(LongestMs, timeoutMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs < 0 ? 60000 : timeoutMs));
    for (std::size_t i = 0; i < count; ++i) {
      entries[i].Ready = 0;
    }
    return 0;
  }
};

// A connection under way that the system has already refused: its error is there to be read.
class TRefusedConnection {
 public:
  TRefusedConnection() {
    int error = 0;
    handle_ = net::sys::OpenStream(net::TAddressFamily::Ipv4, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(net::sys::StartConnect(handle_, net::LoopbackAddress(refusing_.Port())),
              net::WsaWouldBlock);
    // Loopback refuses at once; give the system a moment to note it on the socket.
    std::this_thread::sleep_for(50ms);
  }
  ~TRefusedConnection() { net::sys::Close(handle_); }
  net::sys::THandle Handle() const { return handle_; }

 private:
  testsupport::TRefusingPort refusing_;
  net::sys::THandle handle_ = net::sys::NoHandle;
};

TEST(ConnectWait, SeesARefusedConnectionThatThePollNeverReports) {
  const TRefusedConnection refused;
  TSilentPoll oldWsaPoll;
  TPollEntry entry{refused.Handle(), Writable | Connecting, 0, 0};
  int error = 0;
  const TClock::time_point start = TClock::now();
  const int ready = net::sys::PollNoticingFailedConnects(&entry, 1, 20000, error, oldWsaPoll,
                                                         net::sys::ConnectResult);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(entry.Ready, Writable);
  EXPECT_EQ(entry.ConnectFailure, net::WsaConnectionRefused);
  // Seen after one short poll, not at the end of the wait's 20 s.
  EXPECT_EQ(oldWsaPoll.Calls, 1);
  EXPECT_LE(oldWsaPoll.LongestMs, net::sys::ConnectCheckInterval.count());
  EXPECT_LT(TClock::now() - start, 10s);
}

TEST(ConnectWait, AConnectionStillUnderWayWaitsOutTheWholeTimeInShortPolls) {
  for (const int timeoutMs : {0, 350}) {
    TSilentPoll oldWsaPoll;
    int takes = 0;
    const auto underWay = [&](net::sys::THandle) {
      ++takes;
      return 0;
    };
    TPollEntry entries[] = {{1, Readable, 0, 0}, {2, Writable | Connecting, 0, 0}};
    int error = 0;
    const TClock::time_point start = TClock::now();
    EXPECT_EQ(
        net::sys::PollNoticingFailedConnects(entries, 2, timeoutMs, error, oldWsaPoll, underWay),
        0);
    EXPECT_GE(TClock::now() - start, std::chrono::milliseconds(timeoutMs));
    EXPECT_LE(oldWsaPoll.LongestMs, net::sys::ConnectCheckInterval.count());
    EXPECT_EQ(takes, oldWsaPoll.Calls) << "one look at the connection after each poll";
    EXPECT_EQ(entries[0].Ready | entries[1].Ready, 0);
  }
}

TEST(ConnectWait, CostsNothingWhereThePollAnswers) {
  struct TCase {
    const char* Name;
    short Wanted;
    int TimeoutMs;
  };
  // A socket that is not connecting, with any time-out, and a connection that the poll reports
  // made (or failed, as current systems do): one poll with the whole time, and no error is read.
  const TCase cases[] = {{"readable, no limit", Readable, -1},
                         {"writable, 5 s", Writable, 5000},
                         {"connecting, reported", Writable | Connecting, 5000}};
  for (const TCase& c : cases) {
    int polls = 0;
    int polledMs = 0;
    const auto answering = [&](TPollEntry* entries, std::size_t, int timeoutMs, int&) {
      ++polls;
      polledMs = timeoutMs;
      entries[0].Ready = static_cast<short>(entries[0].Wanted & (Readable | Writable));
      return 1;
    };
    int takes = 0;
    const auto take = [&](net::sys::THandle) { return ++takes; };
    TPollEntry entry{1, c.Wanted, 0, 0};
    int error = 0;
    EXPECT_EQ(net::sys::PollNoticingFailedConnects(&entry, 1, c.TimeoutMs, error, answering, take),
              1)
        << c.Name;
    EXPECT_EQ(polls, 1) << c.Name;
    EXPECT_EQ(takes, 0) << c.Name;
    EXPECT_EQ(entry.ConnectFailure, 0) << c.Name;
    if ((c.Wanted & Connecting) == 0) {
      EXPECT_EQ(polledMs, c.TimeoutMs) << c.Name;
    }
  }
}

}  // namespace
