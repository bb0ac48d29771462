// libFuzzer entry: the input is all a server sends after the client's hello, then it closes. The
// client's handshake must end in one of the client's own failures (a refused certificate, a
// failed handshake, a socket error or a time-out) and never in a crash, a hang or another error.
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/address.h"
#include "net/errors.h"
#include "net/posix_fd.h"
#include "net/socket.h"
#include "net/tls_context.h"
#include "net/tls_stream.h"
#include "tests/support/loopback_socket.h"

namespace {

// One listener on loopback for the whole run; the fuzzer's first input sets it up.
struct TLoopback {
  net::TUniqueFd Listener = testsupport::BindLoopback(4);
  std::uint16_t Port = testsupport::BoundPort(Listener);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TLoopback loopback;
  static net::TTlsContext context;
  net::TLoadLimits limits;
  limits.ConnectTimeout = limits.ReadTimeout = std::chrono::milliseconds(200);

  net::TSocket client =
      net::TSocket::ConnectToAny({net::LoopbackAddress(loopback.Port)}, limits.ConnectTimeout);
  const net::TUniqueFd server(::accept4(loopback.Listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
  // The whole answer goes out at once, then the end of the stream; loopback buffers it all.
  if (!server.IsOpen() ||
      !net::SendAll(server.Get(), std::string_view(reinterpret_cast<const char*>(data), size)) ||
      ::shutdown(server.Get(), SHUT_WR) != 0) {
    std::abort();
  }
  try {
    net::TTlsStream stream(std::move(client), context, "127.0.0.1", loopback.Port, limits);
  } catch (const net::ETlsError&) {
  } catch (const net::ESocketError&) {
  } catch (const net::EReadTimeout&) {
  }
  return 0;
}
