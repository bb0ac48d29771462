/*
 * Builds the text the view should hold by writing each quote as a block in page order, then
 * cleaning it up once.
 */
#include "expected_view.h"

#include "quotes/cleanup.h"
#include "quotes/extraction.h"

namespace demo_test {

std::string ExpectedView(std::span<const demo::TSampleQuote> quotes, std::string_view marker) {
  std::string view;
  const auto line = [&view](std::string_view text) {
    view += text;
    view += "\r\n";
  };
  for (const demo::TSampleQuote& quote : quotes) {
    line(quotes::SeparatorLine);
    line(quote.Number + ", " + std::string(marker) + " " + quote.Date);
    line(quotes::SeparatorLine);
    line(quote.Text);
    line(quotes::QuoteEndLine);
  }
  // The clean-up runs over the finished view, line ends and separators included.
  quotes::CleanUpText(view);
  return view;
}

}  // namespace demo_test
