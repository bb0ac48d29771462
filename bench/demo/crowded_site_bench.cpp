// A new client's page from the sample site while many idle kept-alive connections hold it (every
// slot taken, far more waiting), against the same page from a site with no other client: a new
// connection, one GET and the whole page, each time.
#include <benchmark/benchmark.h>

#include <vector>

#include "demo/demo_site.h"
#include "net/http_client.h"
#include "net/socket.h"

namespace {

void NewClientsPage(benchmark::State& state) {
  const demo::TDemoSite site;
  std::vector<net::TSocket> idle;
  for (int i = 0; i < state.range(0); ++i) {
    idle.push_back(
        net::TSocket::ConnectToAny({net::LoopbackAddress(site.Port())}, std::chrono::seconds(5)));
  }
  const std::string url = site.BaseAddress() + "/index/1";
  for (auto _ : state) {
    net::THttpClient client;
    benchmark::DoNotOptimize(client.Get(url).size());
  }
  state.counters["idle_connections"] = static_cast<double>(idle.size());
  state.counters["closed_to_make_room"] = static_cast<double>(site.Stats().IdleClosed);
}
BENCHMARK(NewClientsPage)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
