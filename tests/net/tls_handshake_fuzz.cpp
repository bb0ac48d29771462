// libFuzzer entry: the input is all a server sends after the client's hello, then it closes. The
// client's handshake must end in one of the client's own failures (a refused certificate, a
// failed handshake, a socket error or a time-out) and never in a crash, a hang or another error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/address.h"
#include "net/errors.h"
#include "net/socket.h"
#include "net/tls/tls_context.h"
#include "net/tls/tls_stream.h"
#include "tests/support/loopback_socket.h"

namespace {

// One listener on loopback for the whole run; the fuzzer's first input sets it up.
struct TLoopback {
  net::TSocket Listener = testsupport::BindLoopback(4);
  std::uint16_t Port = testsupport::BoundPort(Listener);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TLoopback loopback;
  static net::TTlsContext context;
  const std::chrono::milliseconds timeout(200);

  net::TSocket client = net::TSocket::ConnectToAny({net::LoopbackAddress(loopback.Port)}, timeout);
  loopback.Listener.Wait(net::TSocket::Readable, timeout);
  int error = 0;
  net::TSocket server = loopback.Listener.Accept(error);
  if (!server.IsOpen()) {
    std::abort();
  }
  // The whole answer goes out at once, then the end of the stream; loopback buffers it all.
  try {
    server.SendAll(std::string_view(reinterpret_cast<const char*>(data), size), timeout);
  } catch (const net::ENetError&) {
    std::abort();
  }
  server.ShutdownSend();
  try {
    net::TTlsStream stream(std::move(client), context, "127.0.0.1", loopback.Port, timeout,
                           timeout);
  } catch (const net::ETlsError&) {
  } catch (const net::ESocketError&) {
  } catch (const net::EReadTimeout&) {
  }
  return 0;
}
