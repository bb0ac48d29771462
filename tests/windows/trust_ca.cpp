// Puts a CA certificate into the current user's "ROOT" store, or takes it out again, through the
// Windows API as any tool of the system would; the end-to-end tests let the program trust the
// TLS front's CA this way, since Windows has nothing like SSL_CERT_FILE:
//   trust_ca add|remove <ca.pem>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/windows/certificate_store.h"

int main(int argc, char** argv) {
  const std::string_view action = argc == 3 ? argv[1] : "";
  if (action != "add" && action != "remove") {
    std::fprintf(stderr, "usage: trust_ca add|remove <ca.pem>\n");
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  const std::vector<unsigned char> der =
      testsupport::DerFromPem(std::string(std::istreambuf_iterator<char>(in), {}));
  if (der.empty()) {
    std::fprintf(stderr, "trust_ca: no PEM certificate in %s\n", argv[2]);
    return 1;
  }
  const bool ok = action == "add" ? testsupport::AddToStore(L"ROOT", der)
                                  : testsupport::RemoveFromStore(L"ROOT", der);
  if (!ok) {
    std::fprintf(stderr, "trust_ca: %s failed (%lu)\n", argv[1], ::GetLastError());
  }
  return ok ? 0 : 1;
}
