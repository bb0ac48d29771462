// How the sample site lays its pages out. The markup around every quote puts the quote's number,
// date and text at the fixed distances from the marker word at which the program cuts them out,
// and the pagers put the page count at the fixed distance after their label.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "demo/page_quotes.h"

namespace demo {

// The whole page in Windows-1251: head, header, navigation, the pager of a paged section (with
// `page` as the current page), the quotes in order, footer.
std::string RenderPage(TSiteSection section, std::int32_t page,
                       std::span<const TSampleQuote> quotes);

// The small page sent with "404 Not Found".
const std::string& NotFoundPage();

}  // namespace demo
