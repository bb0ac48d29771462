/*
 * Tests the cutting of quotes out of a page, by fixed examples and by comparison with a slow
 * reference. Quote builds page input and Block the matching view output, so an example reads as a
 * pair. The differential tests feed the same generated text to the fast and the literal versions
 * and demand equal text, equal change reports or SetText counts, and equal failures. A generated
 * text needs no meaningful expected value, because the reference supplies it.
 */
#include "quotes/extraction.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "literal_pipeline.h"
#include "quotes/cleanup.h"
#include "quotes/win1251.h"

namespace quotes {
namespace {

// A readable layout: the number 4 characters before "MARK", the date 5 after it, and the text
// 30 characters after it (cut length 25), as in "N01 MARK 17.12.2026 at 1:45<p>text</div>".
const TExtractionParams Params{"MARK", 4, 3, -21, 5};
// Exactly 18 characters, the length that extraction takes for a date.
const std::string Date = "17.12.2026 at 1:45";
const std::string Sep(SeparatorLine);

std::string Quote(const std::string& number, const std::string& text) {
  // With a three-character number the marker starts at position 5, the date at 10 and the text at
  // 31. The cut removes 5 + 25 = 30 characters, so the text comes to the front. A number of
  // another length would shift the marker and break the match with Block.
  return number + " MARK " + Date + "<p>" + text + "</div>";
}

std::string Block(const std::string& header, const std::string& text) {
  // Each part ends with the CR LF that AppendLine adds. The closing line is itself LF CR, which is
  // why the tail reads CR LF, LF CR, CR LF.
  return Sep + "\r\n" + header + "\r\n" + Sep + "\r\n" + text + "\r\n\n\r\r\n";
}

std::string Extract(const std::string& page, const TExtractionParams& params = Params) {
  TStringQuoteView view;
  // Old text is put in first so that a page without a marker proves that the view is cleared.
  view.SetText("previous page");
  ExtractQuotes(page, params, view);
  return view.Text();
}

struct ExtractCase {
  const char* name;
  std::string page;
  std::string view;
};

TEST(ExtractQuotes, EdgeCases) {
  const std::string h = ", MARK " + Date;
  // Without "</div>" the block gets an empty text and nothing more is removed, so "Hello N02 MARK"
  // is still there for the next search. In "1 MARK" the marker is at position 3, so the number
  // would start at -1; it is taken from the front instead, giving "1 M".
  const ExtractCase cases[] = {
      {"two quotes between markup",
       "<html><div>" + Quote("N01", "Hello") + "<div>" + Quote("N02", "World") + "</html>",
       Block("N01" + h, "Hello") + Block("N02" + h, "World")},
      {"no marker clears the view", "<html>no quotes</html>", ""},
      {"empty page", "", ""},
      {"marker before NumberOffset takes the first characters", "1 MARK " + Date + "<p>Hi</div>",
       Block("1 M" + h, "Hi")},
      {"date cut short at the end of the page", "N01 MARK 17.12", Block("N01, MARK 17.12", "")},
      {"marker ends the page", "N01 MARK", Block("N01, MARK ", "")},
      {"no </div> keeps the text for the next marker",
       "N01 MARK " + Date + "<p>Hello N02 MARK " + Date + "<p>World",
       Block("N01" + h, "") + Block("N02" + h, "")},
      {"a second marker inside a quote is deleted with it",
       Quote("N01", "about MARK here") + Quote("N02", "x"),
       Block("N01" + h, "about MARK here") + Block("N02" + h, "x")},
      {"a second marker inside the cut yields no block", "N01 MARK MARK 2026 at 1:450<p>T</div>",
       Block("N01, MARK MARK 2026 at 1:450", "T")},
      {"CR and LF inside a quote stay in its one line", Quote("N01", "a\r\nb\nc\rd"),
       Block("N01" + h, "a\r\nb\nc\rd")},
      {"clean-up runs over the whole result", Quote("N01", "a<br>b &quot;c&quot;"),
       Block("N01" + h, "a\rb \"c\"")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Extract(c.page), c.view) << c.name;
  }
}

TEST(ExtractQuotes, WorksOnWindows1251Markers) {
  const TExtractionParams latest = TExtractionParams::Of(SectionTable[qsLatest]);
  // The number and its blank take 7 characters and the dots 42, which puts the number 49 before
  // the marker. The date field takes 18 characters: 16 of date and time and two of the three
  // blanks after them.
  std::string page = "#12345 " + std::string(42, '.') + std::string(win1251::Approved) + " " +
                     "17.12.2026 01:45   " + std::string(19, '-') +
                     "\xCF\xF0\xE8\xE2\xE5\xF2</div>";
  const std::string view = Extract(page, latest);
  EXPECT_EQ(view, Block("#12345, " + std::string(win1251::Approved) + " 17.12.2026 01:45  ",
                        "\xCF\xF0\xE8\xE2\xE5\xF2"));
}

TEST(ExtractQuotes, FailedAppendKeepsEarlierBlocksAndSkipsTheCleanUp) {
  const std::string first = Block("N01, MARK " + Date, "a<br>b");
  // Room for the whole first block and 10 characters more, too few for the separator line that
  // opens the second block.
  TStringQuoteView view(first.size() + 10);
  EXPECT_THROW(ExtractQuotes(Quote("N01", "a<br>b") + Quote("N02", "c"), Params, view),
               ELineInsertionError);
  // The "<br>" is still in the text, because the exception leaves before the clean-up that follows
  // the last block.
  EXPECT_EQ(view.Text(), first);
  EXPECT_EQ(view.SetTextCalls(), 0);
}

// Texts built from the patterns the two algorithms react to, with some noise between them.
std::string GeneratedText(std::mt19937& rng, std::size_t pieces) {
  // Whole patterns stand beside fragments such as "&" and "lt;", so that neighbours can join into
  // a pattern, also after a replacement between them.
  static const std::string tokens[] = {"MARK",
                                       std::string(win1251::Approved),
                                       std::string(win1251::Added),
                                       std::string(win1251::Saved),
                                       "</div>",
                                       "</div",
                                       "<br>",
                                       "<br />",
                                       "<br",
                                       "&quot",
                                       "&quot;",
                                       "&lt;",
                                       "&gt;",
                                       "&#769",
                                       "&#769;",
                                       "&amp;",
                                       "&#39;",
                                       "amp;",
                                       "lt;",
                                       "gt;",
                                       "#39;",
                                       "quot",
                                       "br",
                                       "&",
                                       "<",
                                       ">",
                                       ";",
                                       "\r",
                                       "\n",
                                       "\r\n",
                                       " ",
                                       "abc",
                                       "\xC0\xE1\xE2",
                                       "\x92"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(tokens) - 1);
  std::uniform_int_distribution<int> noise(0, 9);
  std::string text;
  for (std::size_t i = 0; i < pieces; ++i) {
    text += tokens[pick(rng)];
    // Draws 7, 8 and 9 add one, two and three random bytes, so about three pieces in ten are
    // followed by noise.
    for (int n = noise(rng); n > 6; --n) {
      text += static_cast<char>(rng() & 0xFF);
    }
  }
  return text;
}

TEST(Differential, CleanUpMatchesTheLiteralPasses) {
  // A fixed seed repeats the same inputs on each run with one standard library. The distributions
  // may map the draws differently in another library, so a failing input is best taken from the
  // message.
  std::mt19937 rng(20261217);
  for (int i = 0; i < 3000; ++i) {
    // Lengths cycle from 1 to 60 pieces, 50 texts of each.
    const std::string text = GeneratedText(rng, 1 + i % 60);
    std::string fast = text, slow = text;
    const bool fastChanged = CleanUpText(fast);
    const bool slowChanged = literal::CleanUpText(slow);
    ASSERT_EQ(fast, slow) << "input: " << text;
    ASSERT_EQ(fastChanged, slowChanged) << "input: " << text;
  }
}

TEST(Differential, ExtractionMatchesTheLiteralSteps) {
  // The readable layout runs beside the real ones, whose distances and markers differ from it.
  std::vector<TExtractionParams> params = {Params};
  for (const TQuoteSection& s : SectionTable) {
    params.push_back(TExtractionParams::Of(s));
  }
  std::mt19937 rng(1251);
  for (int i = 0; i < 3000; ++i) {
    const std::string page = GeneratedText(rng, 1 + i % 120);
    for (const auto& p : params) {
      TStringQuoteView fast, slow;
      ExtractQuotes(page, p, fast);
      literal::ExtractQuotes(page, p, slow);
      ASSERT_EQ(fast.Text(), slow.Text()) << "page: " << page;
      // Equal text is not enough: a needless rewrite of an unchanged view would show up here.
      ASSERT_EQ(fast.SetTextCalls(), slow.SetTextCalls()) << "page: " << page;
    }
  }
}

TEST(Differential, FailedAppendsStopAtTheSamePlace) {
  std::mt19937 rng(7);
  for (int i = 0; i < 500; ++i) {
    const std::string page = GeneratedText(rng, 80);
    // Capacities from 0 to 799 let the failure fall on different lines of a block, or on the very
    // first append.
    const std::size_t capacity = rng() % 800;
    TStringQuoteView fast(capacity), slow(capacity);
    bool fastThrew = false, slowThrew = false;
    try {
      ExtractQuotes(page, Params, fast);
    } catch (const ELineInsertionError&) {
      fastThrew = true;
    }
    try {
      literal::ExtractQuotes(page, Params, slow);
    } catch (const ELineInsertionError&) {
      slowThrew = true;
    }
    // Both must fail or both succeed, and the text kept up to that point must be the same.
    ASSERT_EQ(fastThrew, slowThrew);
    ASSERT_EQ(fast.Text(), slow.Text());
  }
}

}  // namespace
}  // namespace quotes
