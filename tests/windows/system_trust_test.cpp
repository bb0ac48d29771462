// What a program built for https trusts on Windows: the certificates of the current user's stores,
// put there through the Windows API before the client reads them (it reads them once), each case
// with a CA of its own. The client trusts nothing else: no CA is handed to it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "net/errors.h"
#include "net/http_client.h"
#include "net/load_limits.h"
#include "net/tls/openssl_transport.h"
#include "tests/support/http_response.h"
#include "tests/support/scripted_server.h"
#include "tests/support/test_certificates.h"
#include "tests/windows/certificate_store.h"

namespace {

using namespace std::chrono_literals;
using namespace testsupport;

constexpr const char* CodeSigning = "1.3.6.1.5.5.7.3.3";
const std::string Loaded = "page";
const std::string Untrusted = "Untrusted certificate: unable to get local issuer certificate.";
const std::string NoRoot = "Untrusted certificate: unable to get issuer certificate.";

// A certificate put into a store for the test's life.
class TStored {
 public:
  TStored(const wchar_t* store, const TTestCa& ca, const char* onlyFor = nullptr)
      : store_(store), der_(DerFromPem(ca.CertificatePem())) {
    EXPECT_TRUE(AddToStore(store_, der_, onlyFor));
  }
  ~TStored() { EXPECT_TRUE(RemoveFromStore(store_, der_)); }
  TStored(const TStored&) = delete;
  TStored& operator=(const TStored&) = delete;

 private:
  const wchar_t* store_;
  std::vector<unsigned char> der_;
};

// The message of the error the load of `url` ends in, or the page.
std::string Outcome(net::THttpClient& http, const std::string& url) {
  try {
    return http.Get(url);
  } catch (const net::ENetError& error) {
    return error.what();
  }
}

TEST(SystemTrust, TakesRootsAndIntermediatesAsWindowsDoes) {
  TCaTraits expired;
  expired.ValidFrom = -48h;
  expired.ValidUntil = -24h;
  TCaTraits signsNoCertificates;
  signsNoCertificates.KeyUsage = "critical,digitalSignature";
  TCaTraits forCodeSigning;
  forCodeSigning.ExtendedKeyUsage = "codeSigning";

  const TTestCa root("Root in ROOT");
  const TTestCa ownLimit("Root limited by itself to code signing", forCodeSigning);
  const TTestCa storeLimit("Root limited by the store to code signing");
  const TTestCa issuingRoot("Root of an intermediate");
  const TTestCa intermediate(issuingRoot, "Intermediate only in CA");
  const TTestCa orphanRoot("Root in no store");
  const TTestCa orphan(orphanRoot, "Intermediate without its root");
  const TTestCa rootInCa("Root only in CA");
  const TTestCa expiredRoot("Expired root", expired);
  const TTestCa nonSigningRoot("Root that signs no certificates", signsNoCertificates);

  const TStored stored[] = {
      {L"ROOT", root},        {L"ROOT", ownLimit},    {L"ROOT", storeLimit, CodeSigning},
      {L"ROOT", issuingRoot}, {L"CA", intermediate},  {L"CA", orphan},
      {L"CA", rootInCa},      {L"ROOT", expiredRoot}, {L"ROOT", nonSigningRoot}};

  struct TCase {
    const char* Name;
    const TTestCa& Issuer;
    std::string Outcome;
  };
  const TCase cases[] = {
      {"a root of the ROOT store", root, Loaded},
      {"a root whose own usage leaves out servers", ownLimit, Untrusted},
      {"a root the store limits to another usage", storeLimit, Untrusted},
      // The server sends no intermediate: Windows finds it in its CA store.
      {"an intermediate of the CA store below a root", intermediate, Loaded},
      {"an intermediate of the CA store without its root", orphan, NoRoot},
      {"a root in the CA store alone", rootInCa, Untrusted},
      // Left out rather than refused for its date: no root vouches for the server then.
      {"an expired root", expiredRoot, Untrusted},
      {"a root whose key usage signs no certificates", nonSigningRoot, Untrusted},
  };
  net::THttpClient http(net::MakeOpenSslTransport());
  net::TLoadLimits limits;
  limits.ConnectTimeout = limits.ReadTimeout = limits.DrainTimeout = 2s;
  http.SetLimits(limits);
  for (const TCase& c : cases) {
    TScriptedServer server(c.Issuer.Issue({"127.0.0.1"}), {{ServeForever(OkResponse(Loaded))}});
    EXPECT_EQ(Outcome(http, server.Url("/index")), c.Outcome) << c.Name;
  }
}

}  // namespace
