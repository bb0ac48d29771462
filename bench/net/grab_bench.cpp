// 200 page loads through Grab on one kept-alive connection, against the same 200 fetches done by
// the plainest blocking socket loop, from the same loopback server; then the same over TLS,
// against the plainest blocking OpenSSL loop.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "net/http_client.h"
#include "net/tls/openssl_transport.h"
#include "quotes/extraction.h"
#include "quotes/grab.h"
#include "quotes/quote_view.h"
#include "quotes/section_table.h"
#include "quotes/win1251.h"
#include "tests/support/http_response.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/scheme_servers.h"
#include "tests/support/scripted_server.h"

namespace {

constexpr int FetchesPerIteration = 200;
constexpr std::size_t PageSize = 100 * 1024;

// 100 KB of filler with a handful of quotes in the latest-quotes layout.
std::string Page() {
  std::string page;
  for (int quote = 0; quote < 5; ++quote) {
    std::string afterMarker = " 17.12.2026 01:45";
    afterMarker.resize(39, '.');
    page += "#1000" + std::to_string(quote) + std::string(43, '.') +
            std::string(quotes::win1251::Approved) + afterMarker + "quote text<br>line</div>";
    page += std::string(PageSize / 5 - 120, 'x') + "\n";
  }
  page.resize(PageSize, ' ');
  return page;
}

std::unique_ptr<testsupport::TScriptedServer> PageServer(testsupport::TScheme scheme) {
  return testsupport::ServeScripts(scheme,
                                   {{testsupport::ServeForever(testsupport::OkResponse(Page()))}});
}

// A client that trusts the servers of this benchmark, as it would a site's certificate.
void Trust(net::THttpClient& http, testsupport::TScheme scheme) {
  if (scheme == testsupport::TScheme::Https) {
    http.AddTrustedCa(testsupport::TestCa().CertificatePem());
  }
}

void GrabKeptAlive(benchmark::State& state, testsupport::TScheme scheme) {
  const auto server = PageServer(scheme);
  const std::string url = server->Url("/index/1");
  const quotes::TExtractionParams params =
      quotes::TExtractionParams::Of(quotes::SectionTable[quotes::qsLatest]);
  net::THttpClient http(net::MakeOpenSslTransport());
  Trust(http, scheme);
  quotes::TStringQuoteView view;
  std::string pageText;
  for (auto _ : state) {
    for (int i = 0; i < FetchesPerIteration; ++i) {
      quotes::Grab(http, view, pageText, url, params);
    }
    benchmark::DoNotOptimize(view.Text().size());
  }
  if (pageText.size() != PageSize) {
    state.SkipWithError("the page did not arrive whole");
  }
  state.counters["connections"] = server->ConnectionCount();
  state.SetBytesProcessed(state.iterations() * FetchesPerIteration * PageSize);
}
BENCHMARK_CAPTURE(GrabKeptAlive, Http, testsupport::TScheme::Http)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GrabKeptAlive, Https, testsupport::TScheme::Https)->Unit(benchmark::kMillisecond);

// The client's share of a Grab: the same fetches without extraction and clean-up.
void GetKeptAlive(benchmark::State& state, testsupport::TScheme scheme) {
  const auto server = PageServer(scheme);
  const std::string url = server->Url("/index/1");
  net::THttpClient http(net::MakeOpenSslTransport());
  Trust(http, scheme);
  for (auto _ : state) {
    for (int i = 0; i < FetchesPerIteration; ++i) {
      benchmark::DoNotOptimize(http.Get(url).size());
    }
  }
  state.counters["connections"] = server->ConnectionCount();
  state.SetBytesProcessed(state.iterations() * FetchesPerIteration * PageSize);
}
BENCHMARK_CAPTURE(GetKeptAlive, Http, testsupport::TScheme::Http)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GetKeptAlive, Https, testsupport::TScheme::Https)->Unit(benchmark::kMillisecond);

// Reads until `out` holds `count` bytes, `read` taking what comes (as recv does); false when the
// server closed first.
template <typename TRead>
bool ReadAtLeast(TRead read, std::string& out, std::size_t count) {
  char chunk[65536];
  while (out.size() < count) {
    const long received = read(chunk, sizeof chunk);
    if (received <= 0) {
      return false;
    }
    out.append(chunk, static_cast<std::size_t>(received));
  }
  return true;
}

// The plainest loop of 200 fetches over a connection that `send` and `read` reach.
template <typename TSend, typename TRead>
void FetchLoop(benchmark::State& state, const testsupport::TScriptedServer& server, TSend send,
               TRead read) {
  const std::string request = "GET /index/1 HTTP/1.1\r\nHost: " + server.HostHeader() + "\r\n\r\n";
  std::string response;
  for (auto _ : state) {
    for (int i = 0; i < FetchesPerIteration; ++i) {
      if (!send(request)) {
        state.SkipWithError("send failed");
        return;
      }
      response.clear();
      std::size_t headEnd;
      while ((headEnd = response.find("\r\n\r\n")) == std::string::npos) {
        if (!ReadAtLeast(read, response, response.size() + 1)) {
          state.SkipWithError("closed in the head");
          return;
        }
      }
      const std::size_t lengthAt = response.find("Content-Length: ");
      const std::size_t length = std::strtoul(response.c_str() + lengthAt + 16, nullptr, 10);
      if (!ReadAtLeast(read, response, headEnd + 4 + length)) {
        state.SkipWithError("closed in the body");
        return;
      }
      benchmark::DoNotOptimize(response.data());
    }
  }
  state.counters["connections"] = server.ConnectionCount();
  state.SetBytesProcessed(state.iterations() * FetchesPerIteration * PageSize);
}

// The baseline's own plain blocking descriptor, closed when it goes; -1 when the connect failed.
class TBlockingSocket {
 public:
  explicit TBlockingSocket(const testsupport::TScriptedServer& server)
      : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(server.Port());
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~TBlockingSocket() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  TBlockingSocket(const TBlockingSocket&) = delete;
  TBlockingSocket& operator=(const TBlockingSocket&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_;
};

void BM_RawSocketLoop(benchmark::State& state) {
  const auto server = PageServer(testsupport::TScheme::Http);
  const TBlockingSocket socket(*server);
  if (!socket.IsOpen()) {
    state.SkipWithError("connect failed");
    return;
  }
  const int fd = socket.Get();
  FetchLoop(
      state, *server,
      [fd](const std::string& request) {
        return ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(request.size());
      },
      [fd](char* buffer, std::size_t size) {
        return static_cast<long>(::recv(fd, buffer, size, 0));
      });
}
BENCHMARK(BM_RawSocketLoop)->Unit(benchmark::kMillisecond);

// The same over TLS with OpenSSL's blocking calls on the socket, after a handshake that checks the
// server's certificate as the client does.
void BM_RawTlsLoop(benchmark::State& state) {
  const auto server = PageServer(testsupport::TScheme::Https);
  const TBlockingSocket socket(*server);
  const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_client_method()),
                                                                  &SSL_CTX_free);
  const std::string ca = testsupport::TestCa().CertificatePem();
  const std::unique_ptr<BIO, decltype(&BIO_free)> pem(
      BIO_new_mem_buf(ca.data(), static_cast<int>(ca.size())), &BIO_free);
  const std::unique_ptr<X509, decltype(&X509_free)> caCertificate(
      PEM_read_bio_X509(pem.get(), nullptr, nullptr, nullptr), &X509_free);
  X509_STORE_add_cert(SSL_CTX_get_cert_store(context.get()), caCertificate.get());
  SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
  const std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(context.get()), &SSL_free);
  X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl.get()), "127.0.0.1");
  if (!socket.IsOpen() || SSL_set_fd(ssl.get(), socket.Get()) != 1 || SSL_connect(ssl.get()) != 1) {
    state.SkipWithError("TLS connect failed");
    return;
  }
  SSL* connection = ssl.get();
  FetchLoop(
      state, *server,
      [connection](const std::string& request) {
        std::size_t written = 0;
        return SSL_write_ex(connection, request.data(), request.size(), &written) == 1 &&
               written == request.size();
      },
      [connection](char* buffer, std::size_t size) {
        std::size_t received = 0;
        return SSL_read_ex(connection, buffer, size, &received) == 1 ? static_cast<long>(received)
                                                                     : -1L;
      });
}
BENCHMARK(BM_RawTlsLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
