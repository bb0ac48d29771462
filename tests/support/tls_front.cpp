// A TLS front for the sample site, so that a program built for https can be run against it:
// `tls_front [--listen 127.0.0.1|::1] --port N --backend M --ca-out FILE` makes a CA of its own
// and a certificate from it for 127.0.0.1, ::1, localhost and quotes.test (the name only the
// tests' proxies find), listens on the loopback address given (127.0.0.1 unless given) at port N,
// writes the CA's certificate to FILE once it accepts connections, and for every connection ends
// TLS and carries the bytes both ways to and from 127.0.0.1:M, until SIGINT or SIGTERM. A program
// trusts the front when OpenSSL's default verify paths include FILE (SSL_CERT_FILE=FILE).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "demo/stop_request.h"
#include "net/address.h"
#include "net/errors.h"
#include "net/socket.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/server_stream.h"
#include "tests/support/test_certificates.h"

namespace {

using testsupport::TServerStream;

bool WaitUntilReady(const net::TSocket& socket, short events) {
  return socket.Wait(events, std::chrono::milliseconds(-1));
}

// Carries one client's bytes to the site and the site's back, until either side is done.
void Relay(net::TSocket client, SSL_CTX* tls, std::uint16_t backendPort) {
  TServerStream front(std::move(client), tls, WaitUntilReady);
  if (!front.Handshake()) {
    return;
  }
  net::TSocket site;
  try {
    site = net::TSocket::ConnectToAny({net::LoopbackAddress(backendPort)}, std::chrono::seconds(5));
  } catch (const net::ENetError&) {
    return;
  }
  bool clientOpen = true;
  char buffer[65536];
  try {
    for (;;) {
      net::TSocket::TWaitEntry entries[2] = {
          {&front.Socket(), clientOpen ? net::TSocket::Readable : short{0}},
          {&site, net::TSocket::Readable}};
      if (!front.HasPending()) {
        net::TSocket::WaitAny(entries, std::chrono::milliseconds(-1));
      }
      if (clientOpen && (front.HasPending() || entries[0].Ready != 0)) {
        const long received = front.ReceiveNow(buffer, sizeof buffer);
        if (received > 0) {
          site.SendAll(std::string_view(buffer, static_cast<std::size_t>(received)),
                       std::chrono::milliseconds(-1));
        } else if (received != TServerStream::WouldBlock) {
          // The client is done: the site hears the end of its requests and finishes its answer.
          site.ShutdownSend();
          clientOpen = false;
        }
      }
      if (entries[1].Ready != 0) {
        const net::TSocket::TTransfer received = site.ReceiveSome(buffer, sizeof buffer);
        if (received.WouldBlock()) {
          continue;
        }
        if (received.Bytes == 0) {
          front.CloseNotify();
          return;
        }
        if (!front.Send(std::string_view(buffer, received.Bytes))) {
          return;
        }
      }
    }
  } catch (const net::ENetError&) {
    // Either side failed: the relay ends, and both connections close with it.
  }
}

std::optional<std::uint16_t> ServingPort(std::string_view text) {
  const std::optional<std::uint16_t> port = net::ParsePort(text);
  return port && *port != 0 ? port : std::nullopt;
}

int Usage() {
  std::fputs("usage: tls_front [--listen 127.0.0.1|::1] --port N --backend M --ca-out FILE\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint16_t port = 0;
  std::uint16_t backendPort = 0;
  std::string caOut;
  net::TAddressFamily family = net::TAddressFamily::Ipv4;
  if (argc != 7 && argc != 9) {
    return Usage();
  }
  for (int i = 1; i < argc; i += 2) {
    const std::string option = argv[i];
    const std::string_view value = argv[i + 1];
    bool valid = false;
    if (option == "--listen") {
      valid = value == "127.0.0.1" || value == "::1";
      family = value == "::1" ? net::TAddressFamily::Ipv6 : net::TAddressFamily::Ipv4;
    } else if (option == "--port" || option == "--backend") {
      const std::optional<std::uint16_t> parsed = ServingPort(value);
      valid = parsed.has_value();
      (option == "--port" ? port : backendPort) = parsed.value_or(0);
    } else if (option == "--ca-out") {
      caOut = value;
      valid = !caOut.empty();
    }
    if (!valid) {
      return Usage();
    }
  }
  if (port == 0 || backendPort == 0 || caOut.empty()) {
    return Usage();
  }
  demo::TStopRequest stop;

  const testsupport::TTestCa ca("Quotvane TLS front CA");
  const testsupport::TTlsIdentity identity =
      ca.Issue({"127.0.0.1", "::1", "localhost", "quotes.test"});
  const net::TSocket listener = testsupport::BindLoopback(16, port, family);
  {
    // Written whole under another name first, so that whoever waits for the file reads it whole.
    const std::string partial = caOut + ".part";
    std::ofstream(partial) << ca.CertificatePem();
    std::rename(partial.c_str(), caOut.c_str());
  }

  std::thread([&listener, &identity, backendPort] {
    for (;;) {
      listener.Wait(net::TSocket::Readable, std::chrono::milliseconds(-1));
      int error = 0;
      net::TSocket client = listener.Accept(error);
      if (client.IsOpen()) {
        std::thread(Relay, std::move(client), identity.Context(), backendPort).detach();
      }
    }
  }).detach();

  stop.Wait();
  // Relays may be in the middle of a connection; none has anything to finish.
  std::_Exit(0);
}
