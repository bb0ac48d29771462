// A load's cookie work, the Cookie header for the request and the Set-Cookie lines of its
// response, with the store holding many cookies.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "net/cookie_store.h"

namespace {

const std::string Url = "http://127.0.0.1:48081/index";

// A store the site has sent `count` cookies of distinct names.
void Fill(net::TCookieStore& store, int count) {
  for (int i = 0; i < count; ++i) {
    store.Store(Url, {"c" + std::to_string(i) + "=value" + std::to_string(i)});
  }
}

// A typical load: the request's header, then one cookie the response sets again.
void BM_LoadCookieWork(benchmark::State& state) {
  net::TCookieStore store;
  Fill(store, static_cast<int>(state.range(0)));
  std::size_t headerSize = 0;
  int i = 0;
  for (auto _ : state) {
    headerSize = store.HeaderFor(Url).size();
    store.Store(Url, {"session=" + std::to_string(i++)});
  }
  state.counters["header_bytes"] = static_cast<double>(headerSize);
}
BENCHMARK(BM_LoadCookieWork)->Arg(180)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// A response that sets 2,000 cookies of new names, into a store that already holds 180.
void BM_ResponseSettingManyNewCookies(benchmark::State& state) {
  net::TCookieStore store;
  Fill(store, 180);
  int next = 1000000;
  for (auto _ : state) {
    std::vector<std::string> values;
    state.PauseTiming();
    for (int i = 0; i < 2000; ++i) {
      values.push_back("n" + std::to_string(next++) + "=v");
    }
    state.ResumeTiming();
    store.Store(Url, values);
    benchmark::DoNotOptimize(store.HeaderFor(Url).size());
  }
}
BENCHMARK(BM_ResponseSettingManyNewCookies)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
