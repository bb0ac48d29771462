// The least a Qt Widgets program does to show a window of the main window's size.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.menuBar()->addMenu(QStringLiteral("?"));
  window.setFixedSize(791, 649 + window.menuBar()->sizeHint().height());
  window.show();
  bool shown = false;
  QTimer::singleShot(0, &application, [&] {
    shown = window.isVisible();
    QCoreApplication::quit();
  });
  application.exec();
  return shown ? 0 : 1;
}
