// A TLS front for the sample site, so that a program built for https can be run against it:
// `tls_front --port N --backend M --ca-out FILE` makes a CA of its own and a certificate from it
// for 127.0.0.1 and localhost, listens on 127.0.0.1:N, writes the CA's certificate to FILE once
// it accepts connections, and for every connection ends TLS and carries the bytes both ways to
// and from 127.0.0.1:M, until SIGINT or SIGTERM. A program trusts the front when OpenSSL's
// default verify paths include FILE (SSL_CERT_FILE=FILE).
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "net/address.h"
#include "net/errors.h"
#include "net/posix_fd.h"
#include "net/socket.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/server_stream.h"
#include "tests/support/test_certificates.h"

namespace {

using testsupport::TServerStream;

bool WaitUntilReady(int fd, short events) {
  pollfd entry{fd, events, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, -1);
    if (ready > 0) {
      return true;
    }
    if (ready < 0 && errno != EINTR) {
      return false;
    }
  }
}

// Carries one client's bytes to the site and the site's back, until either side is done.
void Relay(net::TUniqueFd client, SSL_CTX* tls, std::uint16_t backendPort) {
  TServerStream front(std::move(client), tls, WaitUntilReady);
  if (!front.Handshake()) {
    return;
  }
  net::TSocket backend;
  try {
    backend =
        net::TSocket::ConnectToAny({net::LoopbackAddress(backendPort)}, std::chrono::seconds(5));
  } catch (const net::ENetError&) {
    return;
  }
  const int site = backend.Descriptor();
  bool clientOpen = true;
  char buffer[65536];
  for (;;) {
    pollfd entries[2] = {{front.Descriptor(), clientOpen ? short{POLLIN} : short{0}, 0},
                         {site, POLLIN, 0}};
    if (!front.HasPending() && ::poll(entries, 2, -1) < 0 && errno != EINTR) {
      return;
    }
    if (clientOpen && (front.HasPending() || entries[0].revents != 0)) {
      const long received = front.ReceiveNow(buffer, sizeof buffer);
      if (received > 0) {
        if (!net::SendAll(site, std::string_view(buffer, static_cast<std::size_t>(received)))) {
          return;
        }
      } else if (received != TServerStream::WouldBlock) {
        // The client is done: the site hears the end of its requests and finishes its answer.
        ::shutdown(site, SHUT_WR);
        clientOpen = false;
      }
    }
    if (entries[1].revents != 0) {
      const ssize_t received = ::recv(site, buffer, sizeof buffer, 0);
      if (received <= 0) {
        front.CloseNotify();
        return;
      }
      if (!front.Send(std::string_view(buffer, static_cast<std::size_t>(received)))) {
        return;
      }
    }
  }
}

bool ParsePort(const char* text, std::uint16_t& port) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < 1 || value > 65535) {
    return false;
  }
  port = static_cast<std::uint16_t>(value);
  return true;
}

int Usage() {
  std::fputs("usage: tls_front --port N --backend M --ca-out FILE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint16_t port = 0;
  std::uint16_t backendPort = 0;
  std::string caOut;
  if (argc != 7) {
    return Usage();
  }
  for (int i = 1; i < argc; i += 2) {
    const std::string option = argv[i];
    const char* value = argv[i + 1];
    bool valid = false;
    if (option == "--port") {
      valid = ParsePort(value, port);
    } else if (option == "--backend") {
      valid = ParsePort(value, backendPort);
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
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // Blocked before any thread starts, so that only the wait below takes them.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  const testsupport::TTestCa ca("Quotvane TLS front CA");
  const testsupport::TTlsIdentity identity = ca.Issue({"127.0.0.1", "localhost"});
  const net::TUniqueFd listener = testsupport::BindLoopback(16, port);
  {
    // Written whole under another name first, so that whoever waits for the file reads it whole.
    const std::string partial = caOut + ".part";
    std::ofstream(partial) << ca.CertificatePem();
    std::rename(partial.c_str(), caOut.c_str());
  }

  std::thread([&listener, &identity, backendPort] {
    for (;;) {
      net::TUniqueFd client(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (client.IsOpen()) {
        std::thread(Relay, std::move(client), identity.Context(), backendPort).detach();
      } else if (errno != EINTR && errno != ECONNABORTED) {
        return;
      }
    }
  }).detach();

  int signal = 0;
  sigwait(&stop, &signal);
  // Relays may be in the middle of a connection; none has anything to finish.
  std::_Exit(0);
}
