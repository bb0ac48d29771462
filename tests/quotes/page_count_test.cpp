/*
 * Checks how a page count is read: find the label, go a fixed distance from its start, take a
 * fixed number of characters and parse them as an integer. Page builds input from the rule itself,
 * so the accepted cases follow the table's distances. Text that is no integer must raise an error
 * that quotes exactly what was taken.
 */
#include "quotes/page_count.h"

#include <gtest/gtest.h>

#include <string>

#include "quotes/parse_integer.h"
#include "quotes/win1251.h"

namespace quotes {
namespace {

const TPageCountRule& LatestRule() {
  // The rule is reached through a pointer, so these helpers suit just the sections that have one.
  return *SectionTable[qsLatest].PageCountRule;
}
const TPageCountRule& AbyssBestRule() {
  return *SectionTable[qsAbyssBest].PageCountRule;
}

// The label, then filler up to the rule's distance, then `count`, then some markup.
std::string Page(const TPageCountRule& rule, const std::string& count) {
  std::string page = "<html><body>";
  page += rule.CountLabel;
  // The distance counts from the label's start, so the label's own length is taken off. A distance
  // shorter than the label would wrap around to a huge filler.
  page += std::string(static_cast<std::size_t>(rule.CountOffset) - rule.CountLabel.size(), '.');
  page += count;
  return page + "</a></body></html>";
}

struct CountCase {
  const char* name;
  const TPageCountRule& rule;
  std::string count;
  std::int32_t value;
};

TEST(ReadPageCount, ReadsTheCharactersAtTheRulesDistance) {
  // Signs, blanks and the "$" use up part of the length: "$1F" fills all three characters and
  // gives 16 + 15 = 31.
  const CountCase cases[] = {
      {"three digits", LatestRule(), "137", 137},
      {"leading zeros", LatestRule(), "007", 7},
      {"leading blank", LatestRule(), " 42", 42},
      {"four-digit count cut to three", LatestRule(), "1234", 123},
      {"negative", LatestRule(), "-12", -12},
      {"hexadecimal", LatestRule(), "$1F", 31},
      {"abyss best", AbyssBestRule(), "1024", 1024},
      {"abyss best with blanks", AbyssBestRule(), "  12", 12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadPageCount(Page(c.rule, c.count), c.rule), c.value) << c.name;
  }
}

TEST(ReadPageCount, FirstLabelDecides) {
  const std::string page = Page(LatestRule(), "100") + Page(LatestRule(), "200");
  EXPECT_EQ(ReadPageCount(page, LatestRule()), 100);
}

struct RefusedCase {
  const char* name;
  std::string page;
  std::string taken;
};

TEST(ReadPageCount, RefusedTextNamesWhatWasTaken) {
  // A missing label counts as position 0, so reading starts at 0 + 22. The doctype and "<html>"
  // fill 21 characters, which makes "<he" the text taken.
  const RefusedCase cases[] = {
      {"fewer digits than the length", Page(LatestRule(), "7</"), "7</"},
      {"empty page", "", ""},
      {"page ends before the start", std::string(win1251::Pages) + "...", ""},
      {"page ends inside the count", std::string(win1251::Pages) + std::string(14, '.') + "-", "-"},
      // Without the label the characters at 22..24 of the page are taken.
      {"label missing", "<!DOCTYPE html><html><head><title>", "<he"},
  };
  for (const auto& c : cases) {
    try {
      ReadPageCount(c.page, LatestRule());
      ADD_FAILURE() << c.name;
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + c.taken + "' is not a valid integer value") << c.name;
    }
  }
}

}  // namespace
}  // namespace quotes
