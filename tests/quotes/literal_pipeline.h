// A slow, literal transcription of the extraction and clean-up algorithms, step by step: every
// search starts again at the front and every removal erases from the string. The fast versions
// must give byte-identical results; tests and benchmarks compare against it.
#pragma once

#include <string>
#include <string_view>

#include "quotes/extraction.h"
#include "quotes/quote_view.h"

namespace quotes::literal {

// The eight passes; true when anything was replaced.
bool CleanUpText(std::string& text);

void ExtractQuotes(std::string_view page, const TExtractionParams& params, TQuoteView& view);

}  // namespace quotes::literal
