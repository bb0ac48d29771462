// A site whose every page never ends: `endless_page_site --port N` answers each request on
// 127.0.0.1:N (N = 0: a free port) with "200 OK", no length, and a body that goes on until the
// client hangs up, until asked to stop. Its first line of output names the address it took.
#include <cstdio>
#include <string>

#include "demo/stop_request.h"
#include "net/address.h"
#include "tests/support/scripted_server.h"

int main(int argc, char** argv) {
  const std::optional<std::uint16_t> port =
      argc == 3 && std::string(argv[1]) == "--port" ? net::ParsePort(argv[2]) : std::nullopt;
  if (!port) {
    std::fputs("usage: endless_page_site --port N\n", stderr);
    return 2;
  }
  demo::TStopRequest stop;
  using namespace testsupport;
  TScriptedServer server(
      {{ReadRequest(), Send("HTTP/1.1 200 OK\r\n\r\n"), SendForever(std::string(65536, 'x'))}},
      *port);
  std::printf("Endless pages on http://127.0.0.1:%u/\n", unsigned{server.Port()});
  std::fflush(stdout);
  stop.Wait();
  return 0;
}
