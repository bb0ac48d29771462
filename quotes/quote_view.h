// The four operations through which the quote pipeline reaches the quote view. The window's view
// and the in-memory view below both provide them with exactly the same semantics.
#pragma once

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quotes {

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
  // The whole view text, byte for byte.
  virtual std::string Text() const = 0;
  // The view text becomes exactly `text`.
  virtual void SetText(std::string text) = 0;
};

// The append rule shared by the views that hold their text as bytes: `line` and CR LF are added
// to `text` when its length stays within `capacity`, else ELineInsertionError leaves it as it was.
void AppendLineWithin(std::string& text, std::string_view line, std::size_t capacity);

// A view that only holds text; `capacity` bounds its length in bytes so tests can make appends
// fail. It also counts whole-text writes, which the clean-up must avoid when nothing changes.
class TStringQuoteView final : public TQuoteView {
 public:
  explicit TStringQuoteView(std::size_t capacity = std::numeric_limits<std::size_t>::max())
      : capacity_(capacity) {}

  void Clear() override { text_.clear(); }
  void AppendLine(std::string_view line) override { AppendLineWithin(text_, line, capacity_); }
  std::string Text() const override { return text_; }
  void SetText(std::string text) override {
    text_ = std::move(text);
    ++set_text_calls_;
  }

  int SetTextCalls() const { return set_text_calls_; }

 private:
  std::size_t capacity_;
  std::string text_;
  int set_text_calls_ = 0;
};

}  // namespace quotes
