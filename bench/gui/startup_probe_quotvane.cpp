// The program's start-up, ending once the main window is shown: the same objects and order as the
// program entry, against the site address given as the one argument.
#include "Unit1.h"
#include "bench/gui/startup_probe.h"
#include "widgets/application.h"

int main(int argc, char** argv) {
  widgets::TApplication application;
  TForm1 form1(argc > 1 ? argv[1] : std::string(quotes::SiteBaseAddress));
  form1.show();
  const bench::TStartupProbe probe(form1);
  application.exec();
  return probe.Done() ? 0 : 1;
}
