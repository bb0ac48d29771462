// What the quote view must hold after a sample page's quotes went through the extraction: the
// quotes exactly as the site chose them, in quote blocks, with the line breaks and entities of
// their texts cleaned up.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "demo/page_quotes.h"

namespace demo_test {

std::string ExpectedView(std::span<const demo::TSampleQuote> quotes, std::string_view marker);

}  // namespace demo_test
