#include "widgets/quote_memo.h"

#include <QTextOption>

#include "widgets/application.h"
#include "widgets/palette.h"
#include "widgets/win1251.h"

namespace widgets {

QString ScreenText(std::string_view bytes) {
  QString text = FromWin1251(bytes);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text.remove(QChar(u'\0'));
  return text;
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
  setFont(MakeFont(kArialFace, -12));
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
  if (!sync_posted_) {
    sync_posted_ = true;
    // Queued to this object, so the call is dropped if the view goes away first.
    QMetaObject::invokeMethod(
        this,
        [this] {
          sync_posted_ = false;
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
