// 200 page loads through Grab on one kept-alive connection, against the same 200 fetches done by
// the plainest blocking socket loop, from the same loopback server; then the same over TLS,
// against the plainest blocking OpenSSL loop. With a squid to go through (bench/net/with_squid.sh),
// also the client's 200 loads through it beside curl's 200 through the same squid, and what one
// sign-in with Negotiate or NTLM costs the client beside what it costs curl.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <sys/socket.h>
#include <unistd.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "net/http_client.h"
#include "net/tls/openssl_transport.h"
#include "quotes/extraction.h"
#include "quotes/grab.h"
#include "quotes/quote_view.h"
#include "quotes/section_table.h"
#include "quotes/win1251.h"
#include "tests/support/fixed_proxy.h"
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

// The squid that bench/net/with_squid.sh started, which alone resolves quotes.test; 0 for none.
std::uint16_t Squid() {
  const char* port = std::getenv("QUOTVANE_BENCH_SQUID");
  return port ? static_cast<std::uint16_t>(std::atoi(port)) : 0;
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The client's 200 kept-alive loads through squid; "client_cpu_ms" is the CPU time of the loading
// thread alone, without the server's thread in the same process.
void GetThroughSquid(benchmark::State& state) {
  if (Squid() == 0) {
    state.SkipWithError("no squid: run through bench/net/with_squid.sh");
    return;
  }
  const auto server = PageServer(testsupport::TScheme::Http);
  const std::string url = "http://quotes.test:" + std::to_string(server->Port()) + "/index/1";
  net::THttpClient http;
  http.SetProxyFinder(std::make_unique<testsupport::TFixedProxy>(
      net::TProxySetting{net::TProxyKind::Http, "127.0.0.1", Squid(), "", ""}));
  double cpu = 0;
  for (auto _ : state) {
    const double before = ThreadCpuSeconds();
    for (int i = 0; i < FetchesPerIteration; ++i) {
      benchmark::DoNotOptimize(http.Get(url).size());
    }
    cpu += ThreadCpuSeconds() - before;
  }
  state.counters["client_cpu_ms"] = cpu * 1e3 / static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * FetchesPerIteration * PageSize);
}
BENCHMARK(GetThroughSquid)->Unit(benchmark::kMillisecond);

// The CPU seconds (user and system) of one curl run fetching `url` through the proxy at `proxy`
// ("http://host:port", by default the squid) with the further `options`.
double CurlCpuSeconds(const std::string& url, std::string proxy = "",
                      const std::vector<std::string>& options = {}) {
  if (proxy.empty()) {
    proxy = "http://127.0.0.1:" + std::to_string(Squid());
  }
  std::vector<std::string> arguments = {"curl", "-s", "-f", "--proxy", proxy, "-o", "/dev/null"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back(url);
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  if (posix_spawnp(&child, "curl", &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// curl's 200 kept-alive loads through the same squid, as one run of 201 against one of 1 (its
// start-up left out): "curl_cpu_ms" beside the client's "client_cpu_ms".
void CurlThroughSquid(benchmark::State& state) {
  if (Squid() == 0) {
    state.SkipWithError("no squid: run through bench/net/with_squid.sh");
    return;
  }
  const auto server = PageServer(testsupport::TScheme::Http);
  const std::string base = "http://quotes.test:" + std::to_string(server->Port()) + "/index/";
  // curl's URL globbing: one run fetches every page of the range on one connection.
  const std::string many = base + "[0-" + std::to_string(FetchesPerIteration) + "]";
  double cpu = 0;
  for (auto _ : state) {
    const double all = CurlCpuSeconds(many);
    const double one = CurlCpuSeconds(base + "1");
    if (all < 0 || one < 0) {
      state.SkipWithError("curl failed");
      return;
    }
    cpu += all - one;
  }
  state.counters["curl_cpu_ms"] = cpu * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(CurlThroughSquid)->Unit(benchmark::kMillisecond)->Iterations(5);

// The squids that bench/net/with_squid.sh started asking for a sign-in, in a Kerberos realm where
// the user holds a ticket, and the plain one; a squid's access log has one line per request.
struct TSignIn {
  const char* Name;  // as with_squid.sh names the squid's port and log in the environment
  std::string User;  // the credentials the client is given, none for the user's own ticket
  std::string Password;
  std::vector<std::string> CurlOptions;
};

const TSignIn NoSignIn{"QUOTVANE_BENCH_SQUID", "", "", {}};
const TSignIn NegotiateSignIn{
    "QUOTVANE_BENCH_SQUID_NEGOTIATE", "", "", {"--proxy-negotiate", "-U", ":"}};
const TSignIn NtlmSignIn{
    "QUOTVANE_BENCH_SQUID_NTLM", "quser", "qpass", {"--proxy-ntlm", "-U", "quser:qpass"}};

std::uint16_t PortOf(const TSignIn& signIn) {
  const char* port = std::getenv(signIn.Name);
  return port ? static_cast<std::uint16_t>(std::atoi(port)) : 0;
}

// The requests the squid has logged so far, once it has written out what it was sent.
long LoggedRequests(const TSignIn& signIn) {
  const char* log = std::getenv((std::string(signIn.Name) + "_LOG").c_str());
  if (!log) {
    return 0;
  }
  timespec pause{0, 300'000'000};
  nanosleep(&pause, nullptr);
  std::FILE* file = std::fopen(log, "r");
  long lines = 0;
  for (int c; file && (c = std::fgetc(file)) != EOF;) {
    lines += c == '\n';
  }
  if (file) {
    std::fclose(file);
  }
  return lines;
}

constexpr int SignInsPerRun = 20;

// Runs `load`, the CPU seconds of one load of a small page's address through the squid (negative
// when it failed, having said why), once per iteration: `counter` is their mean in milliseconds,
// "legs" the requests squid was sent per load. Its excess over the same load through the plain
// squid is what a sign-in costs.
template <typename TLoad>
void MeasureSignIns(benchmark::State& state, const TSignIn& signIn, const char* counter,
                    TLoad load) {
  if (PortOf(signIn) == 0) {
    state.SkipWithError("no squid: run through bench/net/with_squid.sh");
    return;
  }
  const auto server = testsupport::ServeScripts(
      testsupport::TScheme::Http, {{testsupport::ServeForever(testsupport::OkResponse("page"))}});
  const std::string url = "http://quotes.test:" + std::to_string(server->Port()) + "/index/1";
  const long before = LoggedRequests(signIn);
  double cpu = 0;
  for (auto _ : state) {
    const double seconds = load(url);
    if (seconds < 0) {
      return;
    }
    cpu += seconds;
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters[counter] = cpu * 1e3 / runs;
  state.counters["legs"] = static_cast<double>(LoggedRequests(signIn) - before) / runs;
}

// The client's load on a new connection, so that each signs in anew: "client_cpu_ms" is the
// loading thread's CPU time.
void SignInThroughSquid(benchmark::State& state, const TSignIn* signIn) {
  MeasureSignIns(state, *signIn, "client_cpu_ms", [&](const std::string& url) {
    net::THttpClient http;
    http.SetProxyFinder(std::make_unique<testsupport::TFixedProxy>(net::TProxySetting{
        net::TProxyKind::Http, "localhost", PortOf(*signIn), signIn->User, signIn->Password}));
    const double start = ThreadCpuSeconds();
    try {
      benchmark::DoNotOptimize(http.Get(url).size());
    } catch (const std::exception& error) {
      state.SkipWithError(error.what());
      return -1.0;
    }
    return ThreadCpuSeconds() - start;
  });
}
BENCHMARK_CAPTURE(SignInThroughSquid, None, &NoSignIn)->Iterations(SignInsPerRun);
BENCHMARK_CAPTURE(SignInThroughSquid, Negotiate, &NegotiateSignIn)->Iterations(SignInsPerRun);
BENCHMARK_CAPTURE(SignInThroughSquid, Ntlm, &NtlmSignIn)->Iterations(SignInsPerRun);

// curl's run for the same load through the same squid, signing in with --proxy-negotiate (the
// ticket) or --proxy-ntlm: "curl_cpu_ms" is its CPU time, start-up included.
void CurlSignInThroughSquid(benchmark::State& state, const TSignIn* signIn) {
  const std::string proxy = "http://localhost:" + std::to_string(PortOf(*signIn));
  MeasureSignIns(state, *signIn, "curl_cpu_ms", [&](const std::string& url) {
    const double seconds = CurlCpuSeconds(url, proxy, signIn->CurlOptions);
    if (seconds < 0) {
      state.SkipWithError("curl failed");
    }
    return seconds;
  });
}
BENCHMARK_CAPTURE(CurlSignInThroughSquid, None, &NoSignIn)->Iterations(SignInsPerRun);
BENCHMARK_CAPTURE(CurlSignInThroughSquid, Negotiate, &NegotiateSignIn)->Iterations(SignInsPerRun);
BENCHMARK_CAPTURE(CurlSignInThroughSquid, Ntlm, &NtlmSignIn)->Iterations(SignInsPerRun);

}  // namespace

BENCHMARK_MAIN();
