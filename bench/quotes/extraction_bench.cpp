// Extraction plus clean-up of a whole page, ours against the literal step-by-step algorithm, on a
// realistic page and on one a hundred times larger, to show the cost per byte stays flat.
#include <benchmark/benchmark.h>

#include <string>

#include "literal_pipeline.h"
#include "quotes/extraction.h"
#include "quotes/win1251.h"

namespace {

using quotes::TExtractionParams;

// A latest-quotes page of `quotes` quotes, padded with markup to about `bytes` bytes.
std::string MakePage(std::size_t quotes, std::size_t bytes) {
  const std::string quoteText =
      "&lt;user1&gt; \xEF\xF0\xE8\xE2\xE5\xF2, &quot;\xEA\xE0\xEA\xE4\xE5\xEB\xE0&quot;?<br>"
      "&lt;user2&gt; \xED\xEE\xF0\xEC&#39; &amp; \xF2\xE8\xF5\xEE<br />\xE2\xF1\xB8 ok";
  std::string page = "<html><head><title>quotes</title></head><body>";
  const std::size_t padding = bytes / quotes;
  for (std::size_t i = 0; i < quotes; ++i) {
    std::string number = std::to_string(100000 + i);
    page += "<div class=\"q\"><a href=\"/quote/" + number + "\">#" + number + "</a>";
    page += std::string(42 - number.size() - 1, ' ');  // the number stands 49 before the marker
    page += "<b>";
    page += quotes::win1251::Approved;
    page += " 17.12.2026 01:45 </b><span class=\"r\">+12</span><div class=\"text\">";
    page += quoteText;
    page += "</div></div>\n";
    const std::size_t filler = padding > 400 ? padding - 400 : 0;
    page += "<!-- " + std::string(filler, 'x') + " -->\n";
  }
  return page + "</body></html>";
}

const TExtractionParams Latest = TExtractionParams::Of(quotes::SectionTable[quotes::qsLatest]);

template <bool Literal>
void ExtractAndCleanUp(benchmark::State& state) {
  const std::string page =
      MakePage(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  for (auto _ : state) {
    quotes::TStringQuoteView view;
    if constexpr (Literal) {
      quotes::literal::ExtractQuotes(page, Latest, view);
    } else {
      quotes::ExtractQuotes(page, Latest, view);
    }
    benchmark::DoNotOptimize(view);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
  state.counters["sec_per_byte"] =
      benchmark::Counter(static_cast<double>(page.size()) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(ExtractAndCleanUp<false>)
    ->Name("Ours")
    ->Args({50, 100 * 1024})
    ->Args({5000, 10 * 1024 * 1024})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ExtractAndCleanUp<true>)
    ->Name("Literal")
    ->Args({50, 100 * 1024})
    ->Args({5000, 10 * 1024 * 1024})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
