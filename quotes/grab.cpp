/*
 * Fetches before checking the status, so a response with another status line still replaces
 * pageText.
 */
#include "quotes/grab.h"

namespace quotes {

void Grab(net::THttpClient& http, TQuoteView& view, std::string& pageText, const std::string& url,
          const TExtractionParams& params) {
  pageText = http.Get(url);
  if (http.ResponseText() != AcceptedStatusLine) {
    return;
  }
  ExtractQuotes(pageText, params, view);
}

}  // namespace quotes
