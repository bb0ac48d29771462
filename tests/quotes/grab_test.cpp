/*
 * Runs Grab against scripted local servers and looks at two results, the page text and the quote
 * view. The page text follows a request that succeeds, while the view is refilled just when the
 * status line is exactly "HTTP/1.1 200 OK". A failed request must leave both as they were, so the
 * fixture fills them with known text before a test begins. The last test uses a view of limited
 * capacity and shows what remains when an append fails halfway.
 */
#include "quotes/grab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/errors.h"
#include "net/http_client.h"
#include "net/tls/openssl_transport.h"
#include "quotes/extraction.h"
#include "quotes/section_table.h"
#include "quotes/win1251.h"
#include "tests/support/http_response.h"
#include "tests/support/loopback_ports.h"
#include "tests/support/scheme_servers.h"
#include "tests/support/scripted_server.h"

namespace quotes {
namespace {

using namespace testsupport;

// A page with two quotes of the latest-quotes layout: the number 49 characters before the marker,
// the date right after it, the text 49 characters after the marker's start, up to "</div>".
std::string TwoQuotePage() {
  std::string page;
  for (const char* number : {"#10001", "#10002"}) {
    std::string afterMarker = " 17.12.2026 01:45";
    // Pads or cuts to 39 characters, which together with the marker puts the text 49 characters
    // after the marker's start. The number's 6 characters and 43 dots make the same distance
    // before it.
    afterMarker.resize(39, '.');
    page += std::string(number) + std::string(43, '.') + std::string(win1251::Approved) +
            afterMarker + "quote " + number + "<br>second line</div>\n";
  }
  return page;
}

// What the view holds after the page's quotes are extracted.
std::string ExtractedView(const std::string& page) {
  TStringQuoteView view;
  ExtractQuotes(page, TExtractionParams::Of(SectionTable[qsLatest]), view);
  return view.Text();
}

// Holds the client, view and page text that successive GrabFrom calls share, so a test can check
// what a second grab does to the results of the first.
class GrabTest : public testing::Test {
 protected:
  GrabTest() { view.SetText(std::string(PreviousView)); }

  void GrabFrom(const std::string& url) {
    Grab(http, view, pageText, url, TExtractionParams::Of(SectionTable[qsLatest]));
  }

  static constexpr std::string_view PreviousView = "previous quotes\r\n";
  static constexpr std::string_view PreviousPage = "previous page";
  net::THttpClient http{net::MakeOpenSslTransport()};
  TStringQuoteView view;
  std::string pageText{PreviousPage};
};

TEST_F(GrabTest, ExactlyOkStatusRefillsTheView) {
  const std::string page = TwoQuotePage();
  // The script answers two requests in turn, first with the quotes and then with an empty page.
  TScriptedServer server(
      {{ReadRequest(), Send(OkResponse(page)), ReadRequest(), Send(OkResponse(""))}});
  GrabFrom(server.Url("/index"));
  EXPECT_EQ(pageText, page);
  EXPECT_EQ(view.Text(), ExtractedView(page));
  EXPECT_NE(view.Text().find("#10002, "), std::string::npos);
  EXPECT_NE(view.Text().find("quote #10002"), std::string::npos);
  // An empty page under the same status empties both.
  GrabFrom(server.Url("/index"));
  EXPECT_EQ(pageText, "");
  EXPECT_EQ(view.Text(), "");
}

TEST_F(GrabTest, AnyOtherSuccessStatusKeepsTheViewButTakesThePage) {
  const std::string page = TwoQuotePage();
  // Each line differs from the accepted one in a detail such as version, letter case, spacing or a
  // trailing blank, so a trimmed or case-blind comparison would fail here.
  for (const char* status :
       {"HTTP/1.0 200 OK", "HTTP/1.1 200 Ok", "HTTP/1.1 200 OK ", "HTTP/1.1 201 OK",
        "HTTP/1.1 200 OK\t", "http/1.1 200 OK", "HTTP/1.1  200 OK", "HTTP/1.1 200 OKAY"}) {
    SCOPED_TRACE(status);
    TScriptedServer server({{ReadRequest(), Send(HttpResponse(status, page))}});
    // The round before has replaced the page text, so it is reset to show that this response sets
    // it. The view needs no reset, since it must not have changed.
    pageText = PreviousPage;
    GrabFrom(server.Url("/index"));
    // The status line must arrive with its trailing blank or tab, or the comparison in Grab could
    // not tell it from the accepted one.
    EXPECT_EQ(http.ResponseText(), status);
    EXPECT_EQ(pageText, page);
    EXPECT_EQ(view.Text(), PreviousView);
  }
}

TEST_F(GrabTest, NoContentEmptiesThePageAndKeepsTheView) {
  TScriptedServer server({{ReadRequest(), Send("HTTP/1.1 204 No Content\r\n\r\n")}});
  GrabFrom(server.Url("/index"));
  EXPECT_EQ(pageText, "");
  EXPECT_EQ(view.Text(), PreviousView);
}

TEST_F(GrabTest, FailedRequestChangesNothing) {
  const std::string page = TwoQuotePage();
  for (const char* status : {"HTTP/1.1 301 Moved Permanently", "HTTP/1.1 302 Found"}) {
    SCOPED_TRACE(status);
    TScriptedServer server(
        {{ReadRequest(), Send(HttpResponse(status, page, {"Location: http://127.0.0.1/"}))}});
    // Caught by hand because the message matters too: it must be the status line itself. The
    // redirect body holds valid quotes, so showing it would change both results.
    try {
      GrabFrom(server.Url("/index"));
      ADD_FAILURE() << "a redirect did not fail";
    } catch (const net::EHttpProtocolError& error) {
      EXPECT_EQ(std::string(error.what()), status);
    }
    EXPECT_EQ(pageText, PreviousPage);
    EXPECT_EQ(view.Text(), PreviousView);
  }

  const TRefusingPort refusing;
  EXPECT_THROW(GrabFrom(refusing.Url("/index")), net::ESocketError);
  EXPECT_EQ(pageText, PreviousPage);
  EXPECT_EQ(view.Text(), PreviousView);

  // A length that cannot be read no longer passes for an empty page.
  for (const char* framing : {"Content-Length: +5", "Transfer-Encoding: chunked\r\n\r\n0x5"}) {
    SCOPED_TRACE(framing);
    TScriptedServer server(
        {{ReadRequest(), Send(std::string("HTTP/1.1 200 OK\r\n") + framing + "\r\n\r\nhello")}});
    EXPECT_THROW(GrabFrom(server.Url("/index")), net::EUnreadableResponse);
    EXPECT_EQ(pageText, PreviousPage);
    EXPECT_EQ(view.Text(), PreviousView);
  }
}

TEST_F(GrabTest, ATlsFailureShowsNoPageAndChangesNothing) {
  using namespace std::chrono_literals;
  // With this authority trusted, each identity below has one reason to be refused: an unknown
  // issuer, a certificate for another name, or a validity that ended 24 hours ago.
  http.AddTrustedCa(TestCa().CertificatePem());
  const std::string page = TwoQuotePage();
  const TTestCa stranger("Unknown test CA");
  std::vector<TTlsIdentity> refused;
  refused.push_back(stranger.Issue({"127.0.0.1"}));
  refused.push_back(TestCa().Issue({"quotes.example"}));
  refused.push_back(TestCa().Issue({"127.0.0.1"}, -48h, -24h));
  // The reference is not const because each identity is moved into its server and is not used
  // again.
  for (TTlsIdentity& identity : refused) {
    TScriptedServer server(std::move(identity), {{ServeForever(OkResponse(page))}});
    EXPECT_THROW(GrabFrom(server.Url("/index")), net::ETlsError);
    EXPECT_EQ(pageText, PreviousPage);
    EXPECT_EQ(view.Text(), PreviousView);
  }
  // The same page from a server the client trusts is shown.
  TScriptedServer trusted(TestCa().Issue({"127.0.0.1"}), {{ServeForever(OkResponse(page))}});
  GrabFrom(trusted.Url("/index"));
  EXPECT_EQ(pageText, page);
  EXPECT_EQ(view.Text(), ExtractedView(page));
}

TEST(GrabCapacity, APageWhoseBlocksPassTheViewCapacityEndsWithTheInsertionError) {
  // Marker words and nothing else: every one becomes a quote block.
  std::string page;
  for (int i = 0; i < 2000; ++i) {
    page += win1251::Approved;
  }
  const TExtractionParams params = TExtractionParams::Of(SectionTable[qsLatest]);
  const std::string unbounded = ExtractedView(page);
  // Makes sure that the page really outgrows the limit; otherwise the expected failure could not
  // happen.
  ASSERT_GT(unbounded.size(), 20000u);
  TScriptedServer server({{ServeForever(OkResponse(page))}});
  net::THttpClient http;
  TStringQuoteView view(20000);
  view.SetText("previous quotes\r\n");
  std::string pageText = "previous page";
  try {
    Grab(http, view, pageText, server.Url("/index"), params);
    ADD_FAILURE() << "the page did not fail";
  } catch (const ELineInsertionError& error) {
    EXPECT_STREQ(error.what(), "RichEdit line insertion error");
  }
  // The page was loaded; the blocks appended before the failed one stay, and no clean-up ran.
  EXPECT_EQ(pageText, page);
  EXPECT_LE(view.Text().size(), 20000u);
  // The append that failed was shorter than 200 characters, so the view must be filled to within
  // that distance of its limit.
  EXPECT_GT(view.Text().size(), 20000u - 200);
  EXPECT_EQ(unbounded.substr(0, view.Text().size()), view.Text());
  // The one call is this test's own SetText above. Clearing the view is not counted, and a
  // clean-up that changed the text would have made it two.
  EXPECT_EQ(view.SetTextCalls(), 1);
}

}  // namespace
}  // namespace quotes
