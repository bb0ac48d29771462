/*
 * Chooses plain or TLS serving for the same scripts, with one CA behind the certificates it
 * issues.
 */
#include "tests/support/scheme_servers.h"

namespace testsupport {

const TTestCa& TestCa() {
  // One shared instance, so the CA a client is told to trust is the one that signed the server's
  // certificate.
  static const TTestCa ca;
  return ca;
}

std::unique_ptr<TScriptedServer> ServeScripts(TScheme scheme, std::vector<TScript> scripts) {
  if (scheme == TScheme::Http) {
    return std::make_unique<TScriptedServer>(std::move(scripts));
  }
  return std::make_unique<TScriptedServer>(TestCa().Issue({"127.0.0.1"}), std::move(scripts));
}

std::string WithScheme(TScheme scheme, std::string_view url) {
  constexpr std::string_view Plain = "http://";
  if (scheme == TScheme::Https && url.starts_with(Plain)) {
    return "https://" + std::string(url.substr(Plain.size()));
  }
  return std::string(url);
}

std::string SchemeName(const testing::TestParamInfo<TScheme>& info) {
  return info.param == TScheme::Http ? "Http" : "Https";
}

}  // namespace testsupport
