#include "widgets/error_box.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QWidget>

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
