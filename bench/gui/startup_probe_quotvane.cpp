// The program's start-up, ending as soon as the main window has been shown: the same objects
// and order as the program entry, against the site address given as the one argument.
#include <QTimer>

#include "Unit1.h"
#include "Unit2.h"
#include "widgets/application.h"

int main(int argc, char** argv) {
  widgets::TApplication application;
  TForm1 form1(argc > 1 ? argv[1] : std::string(quotes::SiteBaseAddress));
  TAboutBox aboutBox;
  AboutBox = &aboutBox;
  form1.show();
  bool shown = false;
  QTimer::singleShot(0, &application, [&] {
    shown = form1.isVisible();
    QCoreApplication::quit();
  });
  application.exec();
  return shown ? 0 : 1;
}
