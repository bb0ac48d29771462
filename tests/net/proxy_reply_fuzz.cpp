// libFuzzer entry for what a proxy answers while a tunnel opens: the first input byte picks the
// proxy (bit 0: SOCKS5, else HTTP with CONNECT), whether the setting gives credentials (bit 1) and
// how the bytes arrive (bits 2-7: piece size, 0 for whole reads); the rest is the proxy's answer,
// after which it closes. A 407 answer's challenges go to the sign-in, as the client hands them
// over, for as many legs as it answers. A tunnel opens or the client's own failure ends it;
// anything else, a crash or a hang, is a finding.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/auth/sign_in.h"
#include "net/byte_stream.h"
#include "net/errors.h"
#include "net/proxy/http_tunnel.h"
#include "net/proxy/socks5.h"
#include "tests/net/string_byte_source.h"

namespace {

// The proxy's side of the connection: what it sends, from a string; what it is sent, dropped.
class TStringByteStream final : public net::TByteStream {
 public:
  TStringByteStream(std::string bytes, std::size_t piece)
      : source_(std::move(bytes), nettest::TStringByteSource::TAtEnd::Close, {piece}) {}
  std::size_t Receive(char* buffer, std::size_t size, std::chrono::milliseconds timeout) override {
    return source_.Receive(buffer, size, timeout);
  }
  void SendAll(std::string_view, std::chrono::milliseconds) override {}
  bool IsStale() override { return false; }
  bool PeerGone() const override { return false; }

 private:
  nettest::TStringByteSource source_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const bool socks = data[0] & 1;
  const bool credentials = data[0] & 2;
  TStringByteStream stream(std::string(reinterpret_cast<const char*>(data) + 1, size - 1),
                           data[0] >> 2);
  net::TLoadLimits limits;
  limits.MaxHeadBytes = 2048;
  const auto noDeadline = net::TLoadClock::time_point::max();
  try {
    if (socks) {
      const net::TProxySetting proxy{net::TProxyKind::Socks5, "127.0.0.1", 1080,
                                     credentials ? "user" : "", credentials ? "secret" : ""};
      net::OpenSocks5Tunnel(stream, proxy, "quotes.example", 443, std::chrono::seconds(1),
                            noDeadline);
    } else {
      net::TSignIn signIn("127.0.0.1");
      if (credentials) {
        signIn.SetCredentials(net::TCredentials{"DOMAIN\\user", "secret"});
      }
      signIn.BeginLoad();
      std::string authorization = signIn.Unasked("CONNECT", "quotes.example:443");
      for (;;) {
        const std::optional<net::TProxyChallenge> challenge = net::OpenHttpTunnel(
            stream, "127.0.0.1:3128", "quotes.example:443", authorization, limits, noDeadline);
        if (!challenge) {
          break;
        }
        authorization = signIn
                            .Answer(challenge->Head.FindAll({"Proxy-Authenticate"}), "CONNECT",
                                    "quotes.example:443", challenge->Kept)
                            .Authorization;
        if (authorization.empty()) {
          break;
        }
      }
    }
  } catch (const net::ENetError&) {
  }
  return 0;
}
