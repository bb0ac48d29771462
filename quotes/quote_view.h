// The four operations through which the quote pipeline reaches the quote view. The window's view
// and the in-memory view below both provide them with exactly the same semantics.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quotes {

// How much text the quote view takes. A section page gives about 20 KB of view text and the
// largest realistic page, thousands of quotes, a few MB; but every marker word in a page becomes a
// block of about 100 bytes, so a page of nothing but markers would multiply into gigabytes. Past
// this the append fails like any append the view cannot take, and the load ends there.
inline constexpr std::size_t QuoteViewCapacity = std::size_t{16} << 20;

// Raised when the view cannot take a whole appended line.
class ELineInsertionError : public std::runtime_error {
 public:
  ELineInsertionError() : std::runtime_error("RichEdit line insertion error") {}
};

class TQuoteView {
 public:
  virtual ~TQuoteView() = default;

  // The view text becomes empty.
  virtual void Clear() = 0;
  // Appends the line's bytes as they are, then CR LF; throws ELineInsertionError when the view
  // cannot take all of it, leaving the text as it was before the call.
  virtual void AppendLine(std::string_view line) = 0;
  // The whole view text, byte for byte, valid until the next operation changes it. Reading it
  // costs no copy, so that a full view is not held twice just to be looked at.
  virtual const std::string& Text() const = 0;
  // The view text becomes exactly `text`.
  virtual void SetText(std::string text) = 0;
};

// The append rule shared by the views that hold their text as bytes: `line` and CR LF are added
// to `text` when its length stays within `capacity`, else ELineInsertionError leaves it as it was.
void AppendLineWithin(std::string& text, std::string_view line, std::size_t capacity);

// A view that only holds text, with the window's capacity unless a test sets a smaller one to
// make appends fail. It also counts whole-text writes, which the clean-up must avoid when nothing
// changes.
class TStringQuoteView final : public TQuoteView {
 public:
  explicit TStringQuoteView(std::size_t capacity = QuoteViewCapacity) : capacity_(capacity) {}

  void Clear() override { text_.clear(); }
  void AppendLine(std::string_view line) override { AppendLineWithin(text_, line, capacity_); }
  const std::string& Text() const override { return text_; }
  void SetText(std::string text) override {
    text_ = std::move(text);
    ++setTextCalls_;
  }

  int SetTextCalls() const { return setTextCalls_; }

 private:
  std::size_t capacity_;
  std::string text_;
  int setTextCalls_ = 0;
};

}  // namespace quotes
