// Which page an address of the sample site names, and the body answering it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "demo/page_quotes.h"

namespace demo {

struct TPageAddress {
  TSiteSection Section;
  std::int32_t Page;  // the page number, the abyss number K, or 1 for a section of one page
};

// "/index" (the newest latest page), "/index/N", "/random", "/best", "/byrating/N", "/abyss?K",
// "/abysstop" and "/abyssbest/N", with N a page number in range written without leading zeros
// and K one to five digits. Anything else names no page.
std::optional<TPageAddress> ParsePageAddress(std::string_view target);

struct TRoutedPage {
  int Status;  // 200, or 404 for an address that names no page
  std::string Body;
};

TRoutedPage RoutePage(std::string_view target);

}  // namespace demo
