// Scripted servers for tests that must hold over plain HTTP and over HTTPS alike: the same
// scripts, served either way, with the TLS side's certificate from a CA the test trusts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scripted_server.h"
#include "tests/support/test_certificates.h"

namespace testsupport {

enum class TScheme { Http, Https };

// The CA of this test program, made on first use.
const TTestCa& TestCa();

// A scripted server speaking `scheme`; over https it presents a certificate for 127.0.0.1 from
// TestCa().
std::unique_ptr<TScriptedServer> ServeScripts(TScheme scheme, std::vector<TScript> scripts);

// `url` ("http://...") with the scheme changed to `scheme`.
std::string WithScheme(TScheme scheme, std::string_view url);

// "Http" or "Https", for the names of parameterized tests.
std::string SchemeName(const testing::TestParamInfo<TScheme>& info);

}  // namespace testsupport
