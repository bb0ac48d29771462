#include "quotes/cleanup.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

namespace quotes {

namespace {

// Each pass replaces its pattern again and again until none is left. A line-break pass puts one
// CR where the tag was; an entity pass drops `deleted` characters and overwrites the character
// that moves into the match position, so the entity and, for "&quot" and "&#769", the character
// after it become one replacement character.
struct TPass {
  std::string_view pattern;
  bool lineBreak;
  std::size_t deleted;
  char replacement;
};

constexpr TPass Passes[] = {
    {"<br>", true, 4, '\r'},  {"&quot", false, 5, '"'},    {"&lt;", false, 3, '<'},
    {"&gt;", false, 3, '>'},  {"&#769", false, 5, '\x92'}, {"<br />", true, 6, '\r'},
    {"&amp;", false, 4, '&'}, {"&#39;", false, 4, '\x92'},
};

// One pass in a single forward sweep. The text is compacted in place: `w` trails the read
// position `r`, and after a replacement the search resumes at the replacement character itself,
// so an ampersand that forms a new "&amp;" is found again, as a search from the start would.
bool RunPass(std::string& text, const TPass& pass) {
  const std::string_view view(text);
  std::size_t r = view.find(pass.pattern);
  if (r == std::string_view::npos) {
    return false;
  }
  char* const data = text.data();
  std::size_t w = r;
  while (r != std::string_view::npos) {
    if (pass.lineBreak) {
      data[w++] = '\r';
      r += pass.deleted;
    } else if (r + pass.deleted < text.size()) {
      r += pass.deleted;
      data[r] = pass.replacement;  // consumed again by the copy below
    } else {
      data[w++] = pass.replacement;  // the pattern ended the text: the character is appended
      r = text.size();
      break;
    }
    const std::size_t next = std::string_view(text).find(pass.pattern, r);
    const std::size_t end = next == std::string_view::npos ? text.size() : next;
    std::memmove(data + w, data + r, end - r);
    w += end - r;
    r = next;
  }
  text.resize(w);
  return true;
}

}  // namespace

bool CleanUpText(std::string& text) {
  bool changed = false;
  for (const TPass& pass : Passes) {
    changed = RunPass(text, pass) || changed;
  }
  return changed;
}

void CleanUpViewText(TQuoteView& view) {
  const std::string_view current = view.Text();
  const bool anyPattern = std::any_of(std::begin(Passes), std::end(Passes), [&](const TPass& pass) {
    return current.find(pass.pattern) != std::string_view::npos;
  });
  if (!anyPattern) {
    return;
  }
  std::string text(current);
  CleanUpText(text);
  view.SetText(std::move(text));
}

}  // namespace quotes
