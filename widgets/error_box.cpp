#include "widgets/error_box.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "widgets/application.h"
#include "widgets/win1251.h"

namespace widgets {

QString ErrorBoxText(const std::string& message) {
  QString text = FromWin1251(message);
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
    text += QLatin1Char('.');
  }
  return text;
}

TErrorBox::TErrorBox(const QString& text, QWidget* parent)
    : QMessageBox(QMessageBox::Critical, QString::fromLatin1(ApplicationTitle), QString(),
                  QMessageBox::Ok, parent),
      text_(text) {
  setWindowModality(Qt::ApplicationModal);
  // Plain text always, so a message that looks like markup shows as it is; the label breaks
  // lines at LF only.
  setTextFormat(Qt::PlainText);
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  setText(shown);
}

void TErrorBox::showEvent(QShowEvent* event) {
  // QMessageBox sizes itself for its text here, however tall that makes it.
  QMessageBox::showEvent(event);
  FitOnScreen();
}

void TErrorBox::FitOnScreen() {
  const QRect screenArea = screen()->availableGeometry();
  const int frame = frameGeometry().height() - height();
  if (frameGeometry().height() <= screenArea.height()) {
    return;
  }
  const QString whole = text();
  auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label != nullptr) {
    label->setAccessibleName(whole);
  }
  // The longest beginning of the text, with "…", that leaves the box within the screen.
  qsizetype fits = 0;
  qsizetype tooLong = whole.size();
  while (tooLong - fits > 1) {
    const qsizetype tried = fits + (tooLong - fits) / 2;
    setText(whole.left(tried) + QChar(0x2026));
    if (height() + frame <= screenArea.height()) {
      fits = tried;
    } else {
      tooLong = tried;
    }
  }
  setText(whole.left(fits) + QChar(0x2026));
  // Placed while it was taller than the screen: centred again on what it belongs to.
  const QRect over = parentWidget() != nullptr && parentWidget()->isVisible()
                         ? parentWidget()->window()->frameGeometry()
                         : screenArea;
  QRect placed = frameGeometry();
  placed.moveCenter(over.center());
  placed.moveTop(std::clamp(placed.top(), screenArea.top(), screenArea.bottom() - placed.height()));
  move(placed.topLeft());
}

QString TErrorBox::ClipboardText() const {
  const QString rule = QStringLiteral("---------------------------\r\n");
  return rule + windowTitle() + QStringLiteral("\r\n") + rule + text_ + QStringLiteral("\r\n") +
         rule + QStringLiteral("OK   \r\n") + rule;
}

void TErrorBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    QGuiApplication::clipboard()->setText(ClipboardText());
    event->accept();
    return;
  }
  QMessageBox::keyPressEvent(event);
}

void ShowErrorBox(const std::string& message) {
  TErrorBox box(ErrorBoxText(message), TApplication::MainWindow());
  TApplication::ExecModal(box);
}

}  // namespace widgets
