#include "net/socket.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "net/errors.h"
#include "net/socket_error.h"
#include "tests/support/loopback_ports.h"
#include "tests/support/scripted_server.h"

namespace {

using namespace std::chrono_literals;
using namespace testsupport;

TEST(SocketErrorMessages, NameTheWindowsSocketsCodeAndItsText) {
  struct TCase {
    int Code;
    std::string Message;
  };
  const std::vector<TCase> cases = {
      {10061, "Socket Error # 10061\r\nConnection refused."},
      {10060, "Socket Error # 10060\r\nConnection timed out."},
      {10054, "Socket Error # 10054\r\nConnection reset by peer."},
      {10051, "Socket Error # 10051\r\nNetwork is unreachable."},
      {10065, "Socket Error # 10065\r\nNo route to host."},
      {10053, "Socket Error # 10053\r\nSoftware caused connection abort."},
      {net::WsaHostNotFound, "Socket Error # 11001\r\nHost not found."},
      {12345, "Socket Error # 12345\r\n"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(std::string(net::SocketErrorFromCode(c.Code).what()), c.Message);
  }
}

TEST(Socket, TriesEveryAddressInTurn) {
  const TRefusingPort refusing;
  TScriptedServer server({{Close()}});
  const std::vector<net::TAddress> addresses = {net::LoopbackAddress(refusing.Port()),
                                                net::LoopbackAddress(server.Port())};
  const net::TSocket socket = net::TSocket::ConnectToAny(addresses, 1s);
  EXPECT_TRUE(socket.IsOpen());
  EXPECT_TRUE(server.WaitForFinishedScripts(1));
}

TEST(Socket, ReportsTheLastAddressFailure) {
  const TRefusingPort refusing;
  const TStalledListener stalled;
  const net::TAddress refused = net::LoopbackAddress(refusing.Port());
  struct TCase {
    std::vector<net::TAddress> Addresses;
    int Code;
  };
  // The stalled attempt fails last, at its time-out, after the refused one has failed.
  const TCase cases[] = {{{refused, refused}, 10061}, {{stalled.Address(), refused}, 10060}};
  for (const TCase& c : cases) {
    try {
      net::TSocket::ConnectToAny(c.Addresses, 500ms);
      ADD_FAILURE() << "connected where nothing accepts";
    } catch (const net::ESocketError& error) {
      EXPECT_EQ(error.Code(), c.Code);
    }
  }
}

// A host whose first address never answers, as an IPv6 address does where IPv6 is broken: the
// next address is tried beside it after a short while, not after the whole connect time-out, and
// the attempt that lost is closed.
TEST(Socket, RacesAnAddressThatNeverAnswersAndClosesTheLoser) {
  for (const net::TAddressFamily family : {net::TAddressFamily::Ipv6, net::TAddressFamily::Ipv4}) {
    TStalledListener stalled(family);
    TScriptedServer server({{KeepOpen()}});
    const auto start = std::chrono::steady_clock::now();
    const net::TSocket socket =
        net::TSocket::ConnectToAny({stalled.Address(), net::LoopbackAddress(server.Port())}, 21s);
    EXPECT_TRUE(socket.IsOpen());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "waited for the stalled address";
    EXPECT_TRUE(server.WaitForFinishedScripts(1));
    // A dropped attempt still open would try again, and arrive once the queue has room.
    EXPECT_EQ(stalled.ArrivalsOnceFreed(2500ms), 0);
  }
}

TEST(Socket, ConnectTimesOutOnAStalledListenerOrAtTheLoadsDeadline) {
  const TStalledListener stalled;
  const auto now = net::TLoadClock::now();
  // The connect time-out, the load's deadline before it, and a deadline already past.
  for (const auto& [timeout, deadline] :
       {std::pair{200ms, net::TLoadClock::time_point::max()}, std::pair{21000ms, now + 200ms},
        std::pair{21000ms, now}}) {
    try {
      net::TSocket::ConnectToAny({net::LoopbackAddress(stalled.Port())}, timeout, deadline);
      FAIL() << "connected to a listener whose queue is full";
    } catch (const net::ESocketError& error) {
      EXPECT_STREQ(error.what(), "Socket Error # 10060\r\nConnection timed out.");
    }
  }
  EXPECT_LT(net::TLoadClock::now() - now, 5s);
}

TEST(Socket, NoticesAPeerThatClosedOrSentUnaskedBytes) {
  TScriptedServer server({{Close()}, {Send("stray"), KeepOpen()}, {KeepOpen()}});
  for (const bool stale : {true, true, false}) {
    const int connection = server.ConnectionCount();
    net::TSocket socket = net::TSocket::ConnectToAny({net::LoopbackAddress(server.Port())}, 1s);
    ASSERT_TRUE(server.WaitForFinishedScripts(connection + 1));
    // The close or the bytes may still be on their way through loopback.
    for (int i = 0; i < 100 && socket.IsStale() != stale; ++i) {
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(socket.IsStale(), stale) << "connection " << connection;
  }
}

TEST(Socket, WritingToAResetConnectionThrowsInsteadOfRaisingSigpipe) {
  // The reset waits for a first request, so it cannot race the connect itself.
  const TScript script = {ReadRequest(), Reset()};
  if (!PlayableHere(script)) {
    GTEST_SKIP() << "resets are passed over here (QUOTVANE_TEST_NO_RESETS)";
  }
  TScriptedServer server({script});
  net::TSocket socket = net::TSocket::ConnectToAny({net::LoopbackAddress(server.Port())}, 1s);
  socket.SendAll("GET / HTTP/1.1\r\n\r\n", 1s);
  ASSERT_TRUE(server.WaitForFinishedScripts(1));
  const std::string request(4096, 'x');
  EXPECT_THROW(
      {
        for (int i = 0; i < 100; ++i) {
          socket.SendAll(request, 1s);
          std::this_thread::sleep_for(10ms);
        }
      },
      net::ESocketError);
}

TEST(Socket, ReceiveTimesOut) {
  TScriptedServer server({{KeepOpen()}});
  net::TSocket socket = net::TSocket::ConnectToAny({net::LoopbackAddress(server.Port())}, 1s);
  char byte;
  EXPECT_THROW(socket.Receive(&byte, 1, 50ms), net::EReadTimeout);
}

}  // namespace
