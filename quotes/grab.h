// Loading one page of the quote site into the quote view.
#pragma once

#include <string>

#include "net/http_client.h"
#include "quotes/extraction.h"
#include "quotes/quote_view.h"

namespace quotes {

// The status line under which a page's quotes are shown; any other leaves the view alone.
inline constexpr std::string_view AcceptedStatusLine = "HTTP/1.1 200 OK";

// One GET of `url`. On success `pageText` becomes the body whatever the status; only under the
// accepted status line is the view refilled with the page's quotes. A failed request throws
// before `pageText` or the view change.
void Grab(net::THttpClient& http, TQuoteView& view, std::string& pageText, const std::string& url,
          const TExtractionParams& params);

}  // namespace quotes
