// The client over TLS where it differs from plain HTTP: the certificate and host checks and their
// messages, the handshake's failures and time-outs, and one kept-alive connection whose session
// is resumed when the server has closed it. What is the same on both (request bytes, response
// rules, limits, resends) runs over both schemes in the client's other tests.
#include <openssl/ssl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/errors.h"
#include "net/http_client.h"
#include "tests/support/client_test.h"
#include "tests/support/http_response.h"
#include "tests/support/scheme_servers.h"
#include "tests/support/scripted_server.h"
#include "tests/support/test_certificates.h"

namespace {

using namespace std::chrono_literals;
using namespace testsupport;

class TlsClient : public TClientTest<testing::Test> {};

// "https://<host>:<port of server><target>"
std::string UrlFor(const std::string& host, const TScriptedServer& server,
                   const std::string& target = "/index") {
  return "https://" + host + ":" + std::to_string(server.Port()) + target;
}

TEST_F(TlsClient, LoadsTwentyPagesOnOneConnectionAtEitherVersion) {
  for (const int version : {TLS1_2_VERSION, TLS1_3_VERSION}) {
    SCOPED_TRACE(version);
    TTlsIdentity identity = TestCa().Issue({"127.0.0.1"});
    identity.LimitVersions(version, version);
    TScriptedServer server(std::move(identity), {{ServeForever(OkResponse("page"))}});
    for (int i = 0; i < 20; ++i) {
      ASSERT_EQ(http.Get(server.Url("/index")), "page");
    }
    EXPECT_EQ(http.ResponseText(), "HTTP/1.1 200 OK");
    EXPECT_EQ(server.ConnectionCount(), 1);
    EXPECT_EQ(server.Requests().size(), 20u);
    // The request is the plain one, Host line and all.
    EXPECT_EQ(server.Requests().back().Head,
              "GET /index HTTP/1.1\r\nContent-Type: text/html\r\nHost: " + server.HostHeader() +
                  "\r\nAccept: text/html, */*\r\n"
                  "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n\r\n");
  }
}

TEST_F(TlsClient, NamesTheHostBySniButNotAnAddress) {
  TScriptedServer server(TestCa().Issue({"localhost", "127.0.0.1"}),
                         {{ServeForever(OkResponse("page"))}});
  EXPECT_EQ(http.Get(UrlFor("localhost", server)), "page");
  EXPECT_EQ(http.Get(UrlFor("127.0.0.1", server)), "page");
  const std::vector<TRecordedHandshake> handshakes = server.Handshakes();
  ASSERT_EQ(handshakes.size(), 2u);
  EXPECT_EQ(handshakes[0].ServerName, "localhost");
  EXPECT_EQ(handshakes[1].ServerName, "");
}

TEST_F(TlsClient, RefusesACertificateItCannotTrustWithItsReason) {
  const TTestCa stranger("Unknown test CA");
  struct TCase {
    const char* Name;
    TTlsIdentity Identity;
    std::string Host;
    std::string Message;
  };
  std::vector<TCase> cases;
  cases.push_back({"from an unknown CA", stranger.Issue({"127.0.0.1"}), "127.0.0.1",
                   "Untrusted certificate: unable to get local issuer certificate."});
  cases.push_back({"for another address", TestCa().Issue({"127.0.0.2", "quotes.example"}),
                   "127.0.0.1", "Certificate does not match 127.0.0.1: IP address mismatch."});
  cases.push_back({"for another name", TestCa().Issue({"quotes.example", "127.0.0.1"}), "localhost",
                   "Certificate does not match localhost: hostname mismatch."});
  cases.push_back({"expired", TestCa().Issue({"127.0.0.1"}, -48h, -24h), "127.0.0.1",
                   "Expired certificate: certificate has expired."});
  cases.push_back({"not yet valid", TestCa().Issue({"127.0.0.1"}, 24h, 48h), "127.0.0.1",
                   "Certificate not yet valid: certificate is not yet valid."});
  for (TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScriptedServer server(std::move(c.Identity),
                           {{ServeForever(OkResponse("must not be shown"))}});
    EXPECT_EQ(Outcome(UrlFor(c.Host, server)), c.Message);
    // The refusal happens in the handshake: no request ever goes out.
    EXPECT_TRUE(server.Requests().empty());
  }
}

TEST_F(TlsClient, TellsAFailedHandshakeWithOpenSslsReason) {
  struct TCase {
    const char* Name;
    TScript Script;  // of a plain TCP server on the port the client takes for TLS
    std::string Message;
  };
  const std::vector<TCase> cases = {
      {"plain HTTP on the TLS port",
       {Send(HttpResponse("HTTP/1.1 400 Bad Request", "plain HTTP request sent to HTTPS port"))},
       "TLS handshake failed: wrong version number."},
      {"closed in the handshake",
       {Sleep(50ms), Close()},
       "TLS handshake failed: unexpected eof while reading."},
      {"reset in the handshake",
       {Sleep(50ms), Reset()},
       "Socket Error # 10054\r\nConnection reset by peer."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!PlayableHere(c.Script)) {
      continue;
    }
    TScriptedServer server({c.Script});
    EXPECT_EQ(Outcome(UrlFor("127.0.0.1", server)), c.Message);
  }

  // A server that allows nothing newer than TLS 1.1.
  TTlsIdentity old = TestCa().Issue({"127.0.0.1"});
  old.LimitVersions(TLS1_VERSION, TLS1_1_VERSION);
  TScriptedServer server(std::move(old), {{ServeForever(OkResponse("page"))}});
  const std::string message = Outcome(server.Url("/index"));
  EXPECT_TRUE(message.starts_with("TLS handshake failed: ")) << message;
}

TEST_F(TlsClient, AHandshakeThatNeverEndsTimesOut) {
  struct TCase {
    std::chrono::milliseconds Connect;
    std::chrono::milliseconds Read;
    std::string Message;
  };
  // The handshake is part of connecting; each of its waits is also a read.
  const std::vector<TCase> cases = {
      {300ms, 5s, "Socket Error # 10060\r\nConnection timed out."},
      {5s, 300ms, "Read Timeout"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Message);
    limits.ConnectTimeout = c.Connect;
    limits.ReadTimeout = c.Read;
    http.SetLimits(limits);
    // A plain TCP server that takes the connection and never answers the client's hello.
    TScriptedServer server({{KeepOpen()}});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Outcome(UrlFor("127.0.0.1", server)), c.Message);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  }
}

TEST_F(TlsClient, AServerThatSaidGoodbyeIsLeftAndItsSessionResumed) {
  for (const int version : {TLS1_2_VERSION, TLS1_3_VERSION}) {
    SCOPED_TRACE(version);
    TTlsIdentity identity = TestCa().Issue({"127.0.0.1"});
    identity.LimitVersions(version, version);
    TScriptedServer server(
        std::move(identity),
        {
            {ReadRequest(), Send(OkResponse("one")), CloseNotify()},
            {ReadRequest(), Send(OkResponse("two")), ReadRequest(), Send(OkResponse("three"))},
        });
    EXPECT_EQ(http.Get(server.Url("/1")), "one");
    ASSERT_TRUE(server.WaitForFinishedScripts(1));
    std::this_thread::sleep_for(20ms);  // let the goodbye reach the client's side of loopback
    EXPECT_EQ(http.Get(server.Url("/2")), "two");
    EXPECT_EQ(http.Get(server.Url("/3")), "three");
    EXPECT_EQ(server.ConnectionCount(), 2);
    // The second connection got its request at once, not after a failed attempt on the first.
    const std::vector<TRecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].Connection, 1);
    const std::vector<TRecordedHandshake> handshakes = server.Handshakes();
    ASSERT_EQ(handshakes.size(), 2u);
    EXPECT_FALSE(handshakes[0].Resumed);
    EXPECT_TRUE(handshakes[1].Resumed);
  }
}

TEST_F(TlsClient, AResetInTheMiddleOfTheBodyIsASocketError) {
  const TScript script = {
      ReadRequest(),
      Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(30000, 'x')),
      Sleep(50ms), Reset()};
  if (!PlayableHere(script)) {
    GTEST_SKIP() << "resets are passed over here (QUOTVANE_TEST_NO_RESETS)";
  }
  TScriptedServer server(TestCa().Issue({"127.0.0.1"}), {script});
  EXPECT_EQ(Outcome(server.Url("/index")), "Socket Error # 10054\r\nConnection reset by peer.");
}

TEST_F(TlsClient, TrustsOnlyTheSystemStoreUnlessTold) {
  net::THttpClient untold(net::MakeOpenSslTransport());
  untold.SetLimits(limits);
  TScriptedServer server(TestCa().Issue({"127.0.0.1"}), {{ServeForever(OkResponse("page"))}});
  try {
    untold.Get(server.Url("/index"));
    ADD_FAILURE() << "a certificate from the test's own CA was trusted";
  } catch (const net::ETlsError& error) {
    EXPECT_STREQ(error.what(), "Untrusted certificate: unable to get local issuer certificate.");
  }
  EXPECT_THROW(untold.AddTrustedCa("no certificate here"), net::ETlsError);
}

}  // namespace
