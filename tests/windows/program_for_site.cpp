// The program as it ships (Project1.cpp), but loading from the site whose base address its command
// line gives, e.g. "http://quotes.test:48081". Windows never takes a loopback address through the
// proxy of its Internet settings, and the sample site's is one: the tests aim this one at a name
// that only the proxy finds, to see the program go through it.
#include <string>

#include "Unit1.h"
#include "widgets/application.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    return 2;
  }
  const std::string baseAddress = argv[1];
  widgets::TApplication application;
  TForm1 form1(baseAddress);
  form1.show();
  application.exec();
  return 0;
}
