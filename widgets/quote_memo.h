// The quote view on screen: a read-only text view that keeps the pipeline's exact bytes.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

#include "quotes/quote_view.h"

namespace widgets {

// The screen form of view text: the bytes decoded from Windows-1251, with every CR LF pair, every
// lone CR and every lone LF ending one line (rich-edit controls treat a bare LF as a paragraph end
// too, and a line whose CR an entity overwrote must not run into the next). So the LF CR CR LF
// that closes a quote block shows as three empty lines. NUL bytes are left out on screen.
//
// Each line is a paragraph of its own, LF-ended, as a rich-edit control keeps it. Past
// `ScreenParagraphPerLineUpTo` bytes, though, lines are gathered `ScreenLinesPerParagraph` to a
// paragraph, ended inside it by line separators (U+2028): a text control costs hundreds of bytes
// and a good microsecond for every paragraph, which for a full view of short lines came to seconds
// and hundreds of MB. Gathered lines look, wrap and copy exactly alike; only what a triple click
// selects grows from a line to its paragraph.
inline constexpr std::size_t ScreenParagraphPerLineUpTo = std::size_t{4} << 20;
inline constexpr int ScreenLinesPerParagraph = 64;
QString ScreenText(std::string_view bytes);

// The store is the byte string itself, so the four operations give back exactly what was built
// or set; the screen follows once per batch of operations rather than once per appended line,
// which keeps loading a page of quotes cheap. Write the text only through these operations:
// QPlainTextEdit's own setters would change the screen without the store.
// The font of the view's text.
QFont QuoteViewFont();

class TQuoteMemo : public QPlainTextEdit, public quotes::TQuoteView {
  Q_OBJECT

 public:
  explicit TQuoteMemo(QWidget* parent = nullptr, std::size_t capacity = quotes::QuoteViewCapacity);

  void Clear() override;
  void AppendLine(std::string_view line) override;
  const std::string& Text() const override { return text_; }
  void SetText(std::string text) override;

  // Shows the stored text now if the screen is behind; otherwise does nothing. Runs by itself
  // from the event loop after the operations.
  void SyncDisplay();

 private:
  void MarkStale();

  std::size_t capacity_;
  std::string text_;
  bool stale_ = false;
  bool syncPosted_ = false;
};

}  // namespace widgets
