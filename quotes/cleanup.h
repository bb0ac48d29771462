// Turning the page's line-break tags and a few character entities in the view text into text.
#pragma once

#include <string>

#include "quotes/quote_view.h"

namespace quotes {

// Applies the eight clean-up passes to `text` in place; true when anything was replaced.
bool CleanUpText(std::string& text);

// Cleans up the whole view text, writing the view back only when the text changed. Only then is
// the text copied, so a full view is held at most twice.
void CleanUpViewText(TQuoteView& view);

}  // namespace quotes
