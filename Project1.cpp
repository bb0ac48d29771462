// The program entry: the application object, the main window (whose creation loads the latest
// quotes before anything is shown) and the message loop. The About box is built by the main
// window when it is first asked for.
#include "Unit1.h"
#include "widgets/application.h"

// The command line is not read; the parameters are there because Qt's Windows entry point calls
// main with them.
int main(int, char**) {
  widgets::TApplication application;
  TForm1 form1;
  form1.show();
  application.exec();
  return 0;
}
