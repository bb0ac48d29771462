#include "widgets/quote_memo.h"

#include <QTextOption>

#include "widgets/application.h"
#include "widgets/palette.h"
#include "widgets/win1251.h"

namespace widgets {

QString ScreenText(std::string_view bytes) {
  QString text = FromWin1251(bytes);
  const bool gather = bytes.size() > ScreenParagraphPerLineUpTo;
  // One pass in place: the text only gets shorter, so the write position trails the read one.
  QChar* const data = text.data();
  const qsizetype size = text.size();
  qsizetype w = 0;
  int lines = 0;
  for (qsizetype r = 0; r < size; ++r) {
    const QChar c = data[r];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && r + 1 < size && data[r + 1] == u'\n') {
        ++r;
      }
      const bool paragraphEnd = !gather || ++lines % ScreenLinesPerParagraph == 0;
      data[w++] = paragraphEnd ? QChar(u'\n') : QChar(QChar::LineSeparator);
    } else if (c != u'\0') {
      data[w++] = c;
    }
  }
  text.truncate(w);
  return text;
}

QFont QuoteViewFont() {
  return MakeFont(ArialFace, -12);
}

TQuoteMemo::TQuoteMemo(QWidget* parent, std::size_t capacity)
    : QPlainTextEdit(parent), capacity_(capacity) {
  setReadOnly(true);
  // Read-only text is selectable by mouse only unless the keyboard is let in as well.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setUndoRedoEnabled(false);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, clHighlightText);
  colours.setColor(QPalette::Text, clWindowText);
  setPalette(colours);
  setFont(QuoteViewFont());
}

void TQuoteMemo::Clear() {
  text_.clear();
  MarkStale();
}

void TQuoteMemo::AppendLine(std::string_view line) {
  quotes::AppendLineWithin(text_, line, capacity_);
  MarkStale();
}

void TQuoteMemo::SetText(std::string text) {
  text_ = std::move(text);
  MarkStale();
}

void TQuoteMemo::MarkStale() {
  stale_ = true;
  if (!syncPosted_) {
    syncPosted_ = true;
    // Queued to this object, so the call is dropped if the view goes away first.
    QMetaObject::invokeMethod(
        this,
        [this] {
          syncPosted_ = false;
          TApplication::Dispatch([this] { SyncDisplay(); });
        },
        Qt::QueuedConnection);
  }
}

void TQuoteMemo::SyncDisplay() {
  if (!stale_) {
    return;
  }
  stale_ = false;
  setPlainText(ScreenText(text_));
}

}  // namespace widgets
