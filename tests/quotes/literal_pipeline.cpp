/*
 * Carries out extraction and clean-up in the plainest way, as the reference for the fast versions.
 * ExtractQuotes cuts a working copy of the page block by block into the view, then passes the
 * view's whole text through CleanUpText. Positions count from 1, and 0 means that nothing was
 * found.
 */
#include "literal_pipeline.h"

#include "quotes/text.h"

namespace quotes::literal {

namespace {

// Line-break pass: the tag becomes one CR.
bool LineBreakPass(std::string& text, std::string_view pattern) {
  bool changed = false;
  for (std::int64_t p = Find(pattern, text); p != 0; p = Find(pattern, text)) {
    Delete(text, p, static_cast<std::int64_t>(pattern.size()));
    text = text.substr(0, static_cast<std::size_t>(p - 1)) + "\r" +
           text.substr(static_cast<std::size_t>(p - 1));
    changed = true;
  }
  return changed;
}

// Entity pass: delete `count` characters at the match, then overwrite (or append) one.
bool EntityPass(std::string& text, std::string_view pattern, std::int64_t count, char c) {
  bool changed = false;
  // Searching again from the front lets a result form a new match: "&amp;amp;" becomes "&amp;" and
  // then "&".
  for (std::int64_t p = Find(pattern, text); p != 0; p = Find(pattern, text)) {
    Delete(text, p, count);
    // In "say &quot" the match starts at 5 and four characters remain, so there is nothing to
    // overwrite and the character is appended.
    if (p <= static_cast<std::int64_t>(text.size())) {
      text[static_cast<std::size_t>(p - 1)] = c;
    } else {
      text += c;
    }
    changed = true;
  }
  return changed;
}

}  // namespace

bool CleanUpText(std::string& text) {
  bool changed = false;
  // The pass stands left of the "||" so that it runs even when an earlier one has changed
  // something.
  changed = LineBreakPass(text, "<br>") || changed;
  changed = EntityPass(text, "&quot", 5, '"') || changed;
  changed = EntityPass(text, "&lt;", 3, '<') || changed;
  changed = EntityPass(text, "&gt;", 3, '>') || changed;
  changed = EntityPass(text, "&#769", 5, '\x92') || changed;
  changed = LineBreakPass(text, "<br />") || changed;
  changed = EntityPass(text, "&amp;", 4, '&') || changed;
  changed = EntityPass(text, "&#39;", 4, '\x92') || changed;
  return changed;
}

void ExtractQuotes(std::string_view page, const TExtractionParams& params, TQuoteView& view) {
  std::string work(page);
  view.Clear();
  while (Find(params.Marker, work) > 0) {
    const std::int64_t p = Find(params.Marker, work);
    // Date and number must be read before the cut, which shifts every position.
    const std::string date(Substring(work, p + params.DateOffset, 18));
    const std::string number(Substring(work, p - params.NumberOffset, params.NumberLength));
    Delete(work, 1, p + params.NumberOffset - params.TextAdjust);
    view.AppendLine(SeparatorLine);
    view.AppendLine(number + ", " + std::string(params.Marker) + " " + date);
    view.AppendLine(SeparatorLine);
    const std::int64_t q = Find("</div>", work);
    view.AppendLine(std::string(Substring(work, 1, q - 1)));
    // Leaves "</div>" at the front for the next cut to remove. Without a "</div>" q is 0, the
    // length is negative and nothing goes.
    Delete(work, 1, q - 1);
    view.AppendLine("\n\r");
  }
  std::string text = view.Text();
  if (CleanUpText(text)) {
    view.SetText(text);
  }
}

}  // namespace quotes::literal
