// The least a Qt Widgets program does to show a window of the main window's size: the bare window
// the program's start-up is measured against. Arguments are ignored.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include "bench/gui/startup_probe.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.menuBar()->addMenu(QStringLiteral("?"));
  window.setFixedSize(791, 649 + window.menuBar()->sizeHint().height());
  window.show();
  const bench::TStartupProbe probe(window);
  application.exec();
  return probe.Done() ? 0 : 1;
}
