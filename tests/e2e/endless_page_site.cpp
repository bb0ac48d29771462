// A site whose every page never ends: `endless_page_site --port N` answers each request on
// 127.0.0.1:N (N = 0: a free port) with "200 OK", no length, and a body that goes on until the
// client hangs up, until SIGINT or SIGTERM. Its first line of output names the address it took.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/scripted_server.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--port") {
    std::fputs("usage: endless_page_site --port N\n", stderr);
    return 2;
  }
  const auto port = static_cast<std::uint16_t>(std::atoi(argv[2]));
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // Blocked before the server's thread starts, so that only the wait below takes them.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  using namespace testsupport;
  TScriptedServer server(
      {{ReadRequest(), Send("HTTP/1.1 200 OK\r\n\r\n"), SendForever(std::string(65536, 'x'))}},
      port);
  std::printf("Endless pages on http://127.0.0.1:%u/\n", unsigned{server.Port()});
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stop, &signal);
  return 0;
}
