// The client as the network tests drive it: limits short enough that a stalling case ends
// quickly, and trust in the tests' own CA besides the system's.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "net/errors.h"
#include "net/http_client.h"
#include "net/load_limits.h"
#include "net/tls/openssl_transport.h"
#include "tests/support/scheme_servers.h"
#include "tests/support/scripted_server.h"

namespace testsupport {

template <typename TBase>
class TClientTest : public TBase {
 protected:
  TClientTest() {
    limits.ConnectTimeout = limits.ReadTimeout = limits.DrainTimeout =
        std::chrono::milliseconds(300);
    http.SetLimits(limits);
    http.AddTrustedCa(TestCa().CertificatePem());
  }

  // The message of the error the load of `url` ends in, or "no error".
  std::string Outcome(const std::string& url) {
    try {
      http.Get(url);
    } catch (const net::ENetError& error) {
      return error.what();
    }
    return "no error";
  }

  net::TLoadLimits limits;
  net::THttpClient http{net::MakeOpenSslTransport()};
};

// For cases that must hold over plain HTTP and over HTTPS alike: Serve() speaks the scheme of the
// test's parameter.
class TSchemeClientTest : public TClientTest<testing::TestWithParam<TScheme>> {
 protected:
  std::unique_ptr<TScriptedServer> Serve(std::vector<TScript> scripts) {
    return ServeScripts(GetParam(), std::move(scripts));
  }
};

}  // namespace testsupport
