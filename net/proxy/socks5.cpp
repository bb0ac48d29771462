#include "net/proxy/socks5.h"

#include <string_view>

#include "net/address.h"
#include "net/proxy/proxy_errors.h"
#include "net/url.h"

namespace net {

namespace {

constexpr unsigned char Version = 5;
constexpr unsigned char NoAuthentication = 0;
constexpr unsigned char UserPassword = 2;
constexpr unsigned char NoAcceptableMethod = 0xFF;
constexpr unsigned char UserPasswordVersion = 1;
constexpr unsigned char Connect = 1;
constexpr unsigned char Ipv4Address = 1;
constexpr unsigned char DomainName = 3;
constexpr unsigned char Ipv6Address = 4;

// What each reply code of a refused CONNECT means, in RFC 1928's words.
constexpr std::string_view ReplyTexts[] = {
    "",
    "General SOCKS server failure.",
    "Connection not allowed by the proxy's rules.",
    "Network unreachable.",
    "Host unreachable.",
    "Connection refused.",
    "TTL expired.",
    "Command not supported.",
    "Address type not supported.",
};

class THandshake {
 public:
  THandshake(TByteStream& stream, const TProxySetting& proxy, std::chrono::milliseconds wait,
             TLoadClock::time_point deadline)
      : stream_(stream), proxy_(proxy), wait_(wait), deadline_(deadline) {}

  void Send(const std::string& bytes) { stream_.SendAll(bytes, NextWait(wait_, deadline_)); }

  // Exactly `count` bytes of the proxy's reply.
  std::string Read(std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
      const std::size_t received =
          stream_.Receive(bytes.data() + got, count - got, NextWait(wait_, deadline_));
      if (received == 0) {
        Fail("The proxy closed the connection during the SOCKS5 handshake.");
      }
      got += received;
    }
    return bytes;
  }

  [[noreturn]] void Fail(const std::string& sentence) const {
    throw EProxyError(proxy_.Address(), sentence);
  }

 private:
  TByteStream& stream_;
  const TProxySetting& proxy_;
  std::chrono::milliseconds wait_;
  TLoadClock::time_point deadline_;
};

unsigned char Byte(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

// A field of RFC 1929 or of a domain name: its length in one byte, then the bytes.
std::string Counted(THandshake& handshake, const std::string& field, const char* what) {
  if (field.empty() || field.size() > 255) {
    handshake.Fail(std::string("The ") + what + " is too long or empty for a SOCKS5 proxy.");
  }
  return static_cast<char>(field.size()) + field;
}

}  // namespace

void OpenSocks5Tunnel(TByteStream& stream, const TProxySetting& proxy, const std::string& host,
                      std::uint16_t port, std::chrono::milliseconds waitTimeout,
                      TLoadClock::time_point deadline) {
  THandshake handshake(stream, proxy, waitTimeout, deadline);
  const bool credentials = !proxy.User.empty();
  std::string greeting{static_cast<char>(Version)};
  if (credentials) {
    greeting += {2, static_cast<char>(NoAuthentication), static_cast<char>(UserPassword)};
  } else {
    greeting += {1, static_cast<char>(NoAuthentication)};
  }
  handshake.Send(greeting);
  const std::string choice = handshake.Read(2);
  if (Byte(choice, 0) != Version) {
    handshake.Fail("It does not answer as a SOCKS5 proxy.");
  }
  const unsigned char method = Byte(choice, 1);
  if (method == UserPassword && credentials) {
    handshake.Send(std::string{static_cast<char>(UserPasswordVersion)} +
                   Counted(handshake, proxy.User, "user name") +
                   Counted(handshake, proxy.Password, "password"));
    const std::string status = handshake.Read(2);
    if (Byte(status, 1) != 0) {
      handshake.Fail("The proxy refused the user name and password.");
    }
  } else if (method == NoAcceptableMethod && !credentials) {
    handshake.Fail("The proxy asks for a user name and password, which the setting does not give.");
  } else if (method != NoAuthentication) {
    handshake.Fail("The proxy asks for a way of logging in that this program does not speak.");
  }

  // An address is given as one, a name as a name, so that nothing here looks a name up.
  std::string request{static_cast<char>(Version), static_cast<char>(Connect), 0};
  if (const std::optional<TAddress> address = NumericAddress(host, port)) {
    request +=
        static_cast<char>(address->Family() == TAddressFamily::Ipv6 ? Ipv6Address : Ipv4Address);
    request += address->Octets();
  } else {
    request += static_cast<char>(DomainName);
    request += Counted(handshake, host, "site's name");
  }
  request += {static_cast<char>(port >> 8), static_cast<char>(port & 0xFF)};
  handshake.Send(request);

  const std::string reply = handshake.Read(4);
  if (Byte(reply, 0) != Version) {
    handshake.Fail("It does not answer as a SOCKS5 proxy.");
  }
  if (const unsigned char code = Byte(reply, 1); code != 0) {
    const std::string reason = code < std::size(ReplyTexts)
                                   ? std::string(ReplyTexts[code])
                                   : "Reply code " + std::to_string(code) + ".";
    handshake.Fail("The SOCKS5 connection to " + HostAndPort(host, port) + " failed: " + reason);
  }
  // The address the proxy bound for the connection, which the client has no use for, but which
  // stands between the reply and the site's first byte.
  switch (Byte(reply, 3)) {
    case Ipv4Address:
      handshake.Read(4 + 2);
      break;
    case Ipv6Address:
      handshake.Read(16 + 2);
      break;
    case DomainName:
      handshake.Read(Byte(handshake.Read(1), 0) + std::size_t{2});
      break;
    default:
      handshake.Fail("Its reply names an address of an unknown type.");
  }
}

}  // namespace net
