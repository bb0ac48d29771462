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
  const std::vector<net::TAddress> addresses = {net::LoopbackAddress(refusing.Port()),
                                                net::LoopbackAddress(refusing.Port())};
  try {
    net::TSocket::ConnectToAny(addresses, 1s);
    FAIL() << "connected to a port that refuses";
  } catch (const net::ESocketError& error) {
    EXPECT_EQ(error.Code(), 10061);
  }
}

TEST(Socket, ConnectTimesOutOnAStalledListener) {
  const TStalledListener stalled;
  try {
    net::TSocket::ConnectToAny({net::LoopbackAddress(stalled.Port())}, 200ms);
    FAIL() << "connected to a listener whose queue is full";
  } catch (const net::ESocketError& error) {
    EXPECT_STREQ(error.what(), "Socket Error # 10060\r\nConnection timed out.");
  }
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
  TScriptedServer server({{ReadRequest(), Reset()}});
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
