/*
 * Pins down the text clean-up by worked examples, first on a plain string and then on a view. The
 * replacements run as ordered passes, so an earlier result can feed a later pass but not the other
 * way round.
 */
#include "quotes/cleanup.h"

#include <gtest/gtest.h>

#include <string>

namespace quotes {
namespace {

struct CleanUpCase {
  std::string before;
  std::string after;
};

TEST(CleanUpText, WorkedExamples) {
  // An entity's last step overwrites one character, whatever it is: "&quotX" loses "&quot" and
  // then its X turns into the quote mark. Order shows in "&lt;br&gt;", which stays "<br>" because
  // that pass has already run, while "<br />" has a later pass.
  const CleanUpCase cases[] = {
      {"a<br>b", "a\rb"},
      {"<br><br>", "\r\r"},
      {"<br>x<br>", "\rx\r"},
      {"&quot;", "\""},
      {"&quotX", "\""},
      {"&lt;&gt;", "<>"},
      {"&#769;", "\x92"},
      {"&#39;", "\x92"},
      {"&amp;amp;", "&"},
      {"&amp;lt;", "&lt;"},
      {"&amp;gt;", "&gt;"},
      {"&amp;quot;", "&quot;"},
      {"&amp;#769;", "&#769;"},
      {"&amp;#39;", "\x92"},
      {"&lt;br&gt;", "<br>"},
      {"&lt;br /&gt;", "\r"},
      {"&#7690;", "\x92;"},
      {"&quot&quot;", "\"quot;"},
      {"say &quot", "say \""},
      {"end &#769", "end \x92"},
      {"line&quot\r\nnext", "line\"\nnext"},
      {"&amp;amp;amp;amp;", "&"},
      // Forms left as they are.
      {"<BR>", "<BR>"},
      {"<br/>", "<br/>"},
      {"&#039;", "&#039;"},
      {"&QUOT;", "&QUOT;"},
      {"&nbsp;", "&nbsp;"},
      {"&lt &gt &amp &#39", "&lt &gt &amp &#39"},
  };
  for (const auto& c : cases) {
    std::string text = c.before;
    const bool changed = CleanUpText(text);
    EXPECT_EQ(text, c.after) << c.before;
    EXPECT_EQ(changed, c.before != c.after) << c.before;
  }
}

TEST(CleanUpViewText, WritesTheViewOnlyWhenTheTextChanges) {
  TStringQuoteView empty;
  CleanUpViewText(empty);
  EXPECT_EQ(empty.Text(), "");
  EXPECT_EQ(empty.SetTextCalls(), 0);

  TStringQuoteView plain;
  plain.AppendLine("nothing to replace & nothing to break");
  CleanUpViewText(plain);
  EXPECT_EQ(plain.SetTextCalls(), 0);

  // The line end added by AppendLine survives the clean-up, and one SetText call writes the whole
  // result.
  TStringQuoteView tagged;
  tagged.AppendLine("a<br>b");
  CleanUpViewText(tagged);
  EXPECT_EQ(tagged.Text(), "a\rb\r\n");
  EXPECT_EQ(tagged.SetTextCalls(), 1);
}

}  // namespace
}  // namespace quotes
