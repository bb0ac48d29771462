// The program entry: the application object, the main window (whose creation loads the latest
// quotes before anything is shown), the About box, and the message loop.
#include "Unit1.h"
#include "Unit2.h"
#include "widgets/application.h"

// The command line is not read; the parameters are there because Qt's Windows entry point calls
// main with them.
int main(int, char**) {
  widgets::TApplication application;
  TForm1 form1;
  TAboutBox aboutBox;
  AboutBox = &aboutBox;
  form1.show();
  application.exec();
  AboutBox = nullptr;
  return 0;
}
