// 200 page loads through Grab on one kept-alive connection, against the same 200 fetches done by
// the plainest blocking socket loop, from the same loopback server.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <string>

#include "net/http_client.h"
#include "quotes/extraction.h"
#include "quotes/grab.h"
#include "quotes/quote_view.h"
#include "quotes/section_table.h"
#include "quotes/win1251.h"
#include "tests/support/http_response.h"
#include "tests/support/loopback_socket.h"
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

void BM_GrabKeptAlive(benchmark::State& state) {
  testsupport::TScriptedServer server(
      {{testsupport::ServeForever(testsupport::OkResponse(Page()))}});
  const std::string url = server.Url("/index/1");
  const quotes::TExtractionParams params =
      quotes::TExtractionParams::Of(quotes::SectionTable[quotes::qsLatest]);
  net::THttpClient http;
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
  state.counters["connections"] = server.ConnectionCount();
  state.SetBytesProcessed(state.iterations() * FetchesPerIteration * PageSize);
}
BENCHMARK(BM_GrabKeptAlive)->Unit(benchmark::kMillisecond);

// The client's share of a Grab: the same fetches without extraction and clean-up.
void BM_GetKeptAlive(benchmark::State& state) {
  testsupport::TScriptedServer server(
      {{testsupport::ServeForever(testsupport::OkResponse(Page()))}});
  const std::string url = server.Url("/index/1");
  net::THttpClient http;
  for (auto _ : state) {
    for (int i = 0; i < FetchesPerIteration; ++i) {
      benchmark::DoNotOptimize(http.Get(url).size());
    }
  }
  state.counters["connections"] = server.ConnectionCount();
  state.SetBytesProcessed(state.iterations() * FetchesPerIteration * PageSize);
}
BENCHMARK(BM_GetKeptAlive)->Unit(benchmark::kMillisecond);

// Reads until `out` holds `count` bytes past `from`; false when the server closed first.
bool ReadAtLeast(int fd, std::string& out, std::size_t count) {
  char chunk[65536];
  while (out.size() < count) {
    const ssize_t received = ::recv(fd, chunk, sizeof chunk, 0);
    if (received <= 0) {
      return false;
    }
    out.append(chunk, static_cast<std::size_t>(received));
  }
  return true;
}

void BM_RawSocketLoop(benchmark::State& state) {
  testsupport::TScriptedServer server(
      {{testsupport::ServeForever(testsupport::OkResponse(Page()))}});
  net::TUniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(server.Port());
  if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    state.SkipWithError("connect failed");
    return;
  }
  const std::string request = "GET /index/1 HTTP/1.1\r\nHost: " + server.HostHeader() + "\r\n\r\n";
  std::string response;
  for (auto _ : state) {
    for (int i = 0; i < FetchesPerIteration; ++i) {
      if (::send(socket.Get(), request.data(), request.size(), MSG_NOSIGNAL) !=
          static_cast<ssize_t>(request.size())) {
        state.SkipWithError("send failed");
        return;
      }
      response.clear();
      std::size_t headEnd;
      while ((headEnd = response.find("\r\n\r\n")) == std::string::npos) {
        if (!ReadAtLeast(socket.Get(), response, response.size() + 1)) {
          state.SkipWithError("closed in the head");
          return;
        }
      }
      const std::size_t lengthAt = response.find("Content-Length: ");
      const std::size_t length = std::strtoul(response.c_str() + lengthAt + 16, nullptr, 10);
      if (!ReadAtLeast(socket.Get(), response, headEnd + 4 + length)) {
        state.SkipWithError("closed in the body");
        return;
      }
      benchmark::DoNotOptimize(response.data());
    }
  }
  state.counters["connections"] = server.ConnectionCount();
  state.SetBytesProcessed(state.iterations() * FetchesPerIteration * PageSize);
}
BENCHMARK(BM_RawSocketLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
