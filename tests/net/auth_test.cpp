// The sign-in schemes on their own: reading challenges, base64, Digest against RFC 7616's
// examples, NTLMv2 against MS-NLMP's, and which scheme the chooser takes from what a proxy offers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "net/auth/base64.h"
#include "net/auth/challenge.h"
#include "net/auth/digest.h"
#include "net/auth/ntlm_v2.h"
#include "net/auth/sign_in.h"

namespace {

using namespace std::string_literals;

// No Kerberos ticket anywhere in the tests: an empty configuration and a cache that does not
// exist, both in a folder of the tests' own, whatever the machine's user holds.
class TNoKerberosTicket final : public testing::Environment {
 public:
  // gtest runs this once before the first test, so the variables are set before any sign-in code
  // reads them. The random suffix keeps parallel runs out of each other's folder.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("quotvane-auth-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder_);
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // anything can read it.
    std::ofstream(folder_ / "krb5.conf") << "[libdefaults]\n  default_realm = QUOTES.TEST\n";
#ifndef _WIN32
    // The final 1 overwrites a value that the user's environment may already hold.
    setenv("KRB5_CONFIG", (folder_ / "krb5.conf").c_str(), 1);
    // No code here creates no-cache, so the Kerberos library finds no ticket under this name.
    setenv("KRB5CCNAME", ("FILE:" + (folder_ / "no-cache").string()).c_str(), 1);
#endif
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
  }

 private:
  std::filesystem::path folder_;
};

// Registered during static initialisation, ahead of RUN_ALL_TESTS. gtest takes ownership of the
// object, so it must not be deleted here.
const auto* const NoTicket = testing::AddGlobalTestEnvironment(new TNoKerberosTicket);

// Two lower-case digits per byte, high half first: 0xa4 gives 10 and 4, hence "a4".
std::string Hex(const std::string& bytes) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    // Where char is signed, 0xff would be -1 and index before the table; the cast keeps the index
    // within 0 to 15.
    hex += Digits[static_cast<unsigned char>(c) >> 4];
    hex += Digits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

// Reads two digits at a time, so "0123" becomes the bytes 0x01 and 0x23. A last odd digit is
// dropped, and std::stoi throws if a pair does not start with a hex digit.
std::string Unhex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

// The challenges as one line: "Scheme[token68]{name=value;...}!" with "!" for a malformed one.
std::string Describe(const std::vector<std::string>& values) {
  std::string line;
  for (const net::TChallenge& challenge : net::ParseChallenges(values)) {
    // The separator goes in front of every challenge but the first, so the line never ends with
    // one.
    line += (line.empty() ? "" : " | ") + challenge.Scheme;
    if (!challenge.Token68.empty()) {
      line += "[" + challenge.Token68 + "]";
    }
    if (!challenge.Params.empty()) {
      std::string params;
      for (const auto& [name, value] : challenge.Params) {
        // Values appear as parsed, without their quotes, which is why a quoted "a, b" reads as a,
        // b in the expected lines.
        params += (params.empty() ? "" : ";") + name + "=" + value;
      }
      line += "{" + params + "}";
    }
    if (challenge.Malformed) {
      line += "!";
    }
  }
  return line;
}

TEST(Challenges, EveryChallengeOfEveryHeaderWithItsParametersOrToken) {
  struct TCase {
    // One element per header line; a single line may hold several challenges.
    std::vector<std::string> Values;
    std::string Read;
  };
  const TCase cases[] = {
      {{}, ""},
      {{"Basic realm=\"proxy\""}, "Basic{realm=proxy}"},
      {{"basic realm=p"}, "basic{realm=p}"},
      {{"NTLM", "Negotiate"}, "NTLM | Negotiate"},
      {{"Negotiate, Basic realm=\"p\""}, "Negotiate | Basic{realm=p}"},
      {{"Negotiate YIIBhwYGKwYBBQUCoA==, NTLM TlRMTVNTUAACAAAA"},
       "Negotiate[YIIBhwYGKwYBBQUCoA==] | NTLM[TlRMTVNTUAACAAAA]"},
      {{"Digest realm=\"a, b\", nonce=\"x\", qop=auth"}, "Digest{realm=a, b;nonce=x;qop=auth}"},
      // RFC 7235's own example: escapes in a quoted string, and a second challenge after params.
      {{R"(Newauth realm="apps", type=1, title="Login to \"apps\"", Basic realm="simple")"},
       R"(Newauth{realm=apps;type=1;title=Login to "apps"} | Basic{realm=simple})"},
      // However many come first, none is lost.
      {{"A1, A2, A3, A4, A5, A6, A7, A8, A9, A10", "Basic realm=x"},
       "A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | Basic{realm=x}"},
      {{"Digest realm = \"r\" , nonce=n,,Basic"}, "Digest{realm=r;nonce=n} | Basic"},
      // A broken challenge is marked and keeps neither the others nor the next header from being
      // read.
      {{"Digest realm=\"never ends", "Basic realm=x"}, "Digest! | Basic{realm=x}"},
      {{"Digest realm=\"x\" nonce=y, NTLM"}, "Digest{realm=x}! | NTLM"},
      {{"Negotiate<abc>, NTLM"}, "Negotiate! | NTLM"},
      {{"=== , Basic"}, "Basic"},
  };
  for (const TCase& c : cases) {
    std::string values;
    for (const std::string& value : c.Values) {
      // Collected only to show the input when a case fails.
      values += value + "\n";
    }
    EXPECT_EQ(Describe(c.Values), c.Read) << values;
  }
}

TEST(Base64, DecodesWhatEncodesAndRefusesTheRest) {
  // Lengths 0 to 3 cover each padding form: one byte ends in two equals signs, two bytes in one,
  // three in none. The s suffix keeps the bytes after the leading zero, where a plain literal
  // would end.
  for (const std::string& bytes : {""s, "a"s, "ab"s, "abc"s, "\0\xff\x80NTLM"s}) {
    EXPECT_EQ(net::Base64Decode(net::Base64Encode(bytes)), bytes);
  }
  EXPECT_EQ(net::Base64Encode("Aladdin:open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  EXPECT_EQ(net::Base64Decode("YWI"), "ab") << "padding may be left out";
  // In turn: characters outside the alphabet, padding inside a group, a lone character with only 6
  // of the 8 bits a byte needs, padding after a full group, a space, and one equals sign too many.
  for (const char* bad : {"%%%%", "YW=I", "Y", "YWJj=", "YW I=", "YQ==="}) {
    EXPECT_EQ(net::Base64Decode(bad), std::nullopt) << bad;
  }
}

// RFC 7616, section 3.9.1, and the same exchange in the other algorithms and forms.
TEST(Digest, AnswersAsRfc7616sExamplesAndCountsTheNonceOn) {
  // ALG is a placeholder that the answer lambda replaces with the algorithm under test.
  const std::string challenge =
      R"(Digest realm="http-auth@example.org", qop="auth, auth-int", algorithm=ALG, )"
      R"(nonce="7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v", )"
      R"(opaque="FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS")";
  const std::string cnonce = "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ";
  // Makes a new digest object on each call, so every answer starts its nonce count at 00000001.
  const auto answer = [&](const std::string& algorithm, const std::string& extra = "") {
    std::string value = challenge;
    value.replace(value.find("ALG"), 3, algorithm);
    const std::vector<net::TChallenge> parsed = net::ParseChallenges({value + extra});
    // The fixed client nonce makes the response reproducible; a random one would change the hash
    // on every run.
    auto digest = net::MakeDigest({"Mufasa", "Circle of Life"}, [&] { return cnonce; });
    return digest->Answer(parsed.at(0), "GET", "/dir/index.html");
  };
  // The whole header value is compared as text, so the order of the fields and the quoting count
  // too. Of the offered "auth, auth-int" the answer must pick auth.
  const auto expected = [&](const std::string& algorithm, const std::string& response,
                            const std::string& username = "\"Mufasa\"") {
    return "Digest username=" + username +
           R"(, realm="http-auth@example.org", uri="/dir/index.html", algorithm=)" + algorithm +
           R"(, nonce="7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v", nc=00000001, cnonce=")" +
           cnonce + R"(", qop=auth, response=")" + response +
           R"(", opaque="FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS")";
  };
  EXPECT_EQ(answer("MD5"), expected("MD5", "8ca523f5e9506fed4657c9700eebdbec"));
  EXPECT_EQ(
      answer("SHA-256"),
      expected("SHA-256", "753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1"));
  // The -sess forms hash both nonces into the user's key, so the same password gives another
  // response than plain MD5.
  EXPECT_EQ(answer("MD5-sess"), expected("MD5-sess", "e783283f46242139c486a698fec7211d"));
  EXPECT_EQ(
      answer("SHA-256-sess"),
      expected("SHA-256-sess", "2fd51b3a77ad75bad6afad6003e818d767133c46d9e2749e7f5232ae1ea3efd7"));
  // userhash: the name goes hashed with the realm; the response stays the same.
  EXPECT_EQ(answer("SHA-256", ", userhash=true"),
            expected("SHA-256", "753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1",
                     "\"a947aad205e80e429958a387394944c6b496301e79f89d35a4cc23b6ee12b5b6\"") +
                ", userhash=true");

  // The next request counts on; the older form without qop has neither count nor client nonce.
  auto digest = net::MakeDigest({"Mufasa", "Circle of Life"}, [&] { return cnonce; });
  // The cut removes algorithm, nonce and opaque, and only the nonce is put back, so MD5 applies by
  // default. The answer itself is dropped: the call is there to store the challenge and use up
  // count 1.
  digest->Answer(net::ParseChallenges({challenge.substr(0, challenge.find(", algorithm")) +
                                       R"(, nonce="7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v")"})
                     .at(0),
                 "GET", "/dir/index.html");
  // Unasked answers from the stored challenge without a new one, so the count moves on to 2 and
  // the hash covers the new path.
  EXPECT_NE(digest->Unasked("GET", "/dir/other.html")
                .find("nc=00000002, cnonce=\"" + cnonce +
                      "\", qop=auth, response=\"24a5a2dbb329f7d3953db55d9bc0c96c\""),
            std::string::npos);
  auto old = net::MakeDigest({"Mufasa", "Circle of Life"}, [&] { return cnonce; });
  EXPECT_EQ(old->Answer(net::ParseChallenges({R"(Digest realm="http-auth@example.org", )"
                                              R"(nonce="7ypf/xlj9XXwfDPEoM4URrv/)"
                                              R"(xwf94BcCAzFZH4GiTo0v")"})
                            .at(0),
                        "GET", "/dir/index.html"),
            R"(Digest username="Mufasa", realm="http-auth@example.org", uri="/dir/index.html", )"
            R"(algorithm=MD5, nonce="7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v", )"
            R"(response="7b2cc3b30e75b4777ea31027084363fd")");

  // What it cannot answer: integrity protection only, an algorithm QtCore has no hash for.
  for (const char* unanswerable :
       {R"(Digest realm="r", nonce="n", qop="auth-int")",
        R"(Digest realm="r", nonce="n", algorithm=SHA-512-256)", R"(Basic realm="r")"}) {
    // DigestCanAnswer must also turn down the last entry, which is well formed but belongs to
    // another scheme.
    EXPECT_FALSE(net::DigestCanAnswer(net::ParseChallenges({unanswerable}).at(0))) << unanswerable;
  }
}

// MS-NLMP, section 4.2.4: NTLMv2 with user "User", domain "Domain", password "Password".
const std::string ServerChallenge = Unhex("0123456789abcdef");
const std::string ClientChallenge(8, '\xaa');
// Each entry is a two-byte type, a two-byte length and a UTF-16 value, low byte first: 0c00 is 12
// bytes for the six letters of "Domain". With the 4-byte end mark the block is 16 + 16 + 4 = 36
// bytes.
const std::string TargetInfo = Unhex(
    "02000c0044006f006d00610069006e00"      // NetBIOS domain "Domain"
    "01000c005300650072007600650072000000"  // NetBIOS computer "Server"
    "0000");                                // end

TEST(Ntlm, MakesMsNlmpsNtlmV2Answers) {
  EXPECT_EQ(Hex(net::NtHash("Password")), "a46ecfd7d3e5be03630ec990b6f5164d");
  // This key depends on user, domain and password but not on the challenge, so one value serves
  // both answers below.
  const std::string ntOwf = net::NtOwfV2("Password", "User", "Domain");
  EXPECT_EQ(Hex(ntOwf), "0c868a403bfd7a93a3001ef22ef02e3f");
  // Client challenge and time are passed in as fixed values, since both enter the hash. The last
  // argument says whether the server sent a time stamp.
  const net::TNtlmV2Answer answer =
      net::NtlmV2Answer(ntOwf, ServerChallenge, ClientChallenge, 0, TargetInfo, false);
  // Only the leading 16-byte proof is compared; the data it was computed over follows it in the
  // same field.
  EXPECT_EQ(Hex(answer.Nt.substr(0, 16)), "68cd0ab851e51c96aabc927bebef6a1c");
  // 16 bytes of hash followed by the 8-byte client challenge, which shows as the trailing run of
  // aa.
  EXPECT_EQ(Hex(answer.Lm), "86c35097ac9cec102554764a57cccc19aaaaaaaaaaaaaaaa");
  // With the server's own time stamp the LM field goes empty rather than LMv2.
  EXPECT_EQ(net::NtlmV2Answer(ntOwf, ServerChallenge, ClientChallenge, 0, TargetInfo, true).Lm,
            std::string(24, '\0'));
}

// Reads a little-endian number from the highest byte down: 30 00 00 00 gives 48. The size may be
// at most 4 to fit the result, and the caller must make sure that the bytes exist.
std::uint32_t Le(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

// The field of an NTLM message whose security buffer (length, room, offset) is at `at`.
std::string Field(const std::string& message, std::size_t at) {
  // The length is the two bytes at `at` and the offset the four at `at` + 4; the room between them
  // is skipped. For 20, that means bytes 20 to 21 and 24 to 27. substr throws if the offset lies
  // past the end, but silently shortens a field that runs over it.
  return message.substr(Le(message, at + 4, 4), Le(message, at, 2));
}

// Puts a zero high byte after each character, which is right for ASCII only: "User" becomes 8
// bytes.
std::string Utf16(const std::string& ascii) {
  std::string wide;
  for (const char c : ascii) {
    wide += c;
    wide += '\0';
  }
  return wide;
}

TEST(Ntlm, NegotiatesThenAnswersTheChallengeWithNtlmV2Only) {
  for (const std::string& user : {"Domain\\User"s, "User@Domain"s}) {
    SCOPED_TRACE(user);
    // The two callbacks supply the client challenge and the time, fixed to the values of the
    // direct test above so that the known proof comes out again.
    auto ntlm = net::MakeNtlmV2(
        {user, "Password"}, [] { return ClientChallenge; }, [] { return std::uint64_t{0}; });
    // A bare NTLM challenge has no token yet, so the answer is the opening message, and the
    // exchange stays incomplete.
    EXPECT_EQ(ntlm->Answer(net::ParseChallenges({"NTLM"}).at(0), "GET", "/"),
              "NTLM TlRMTVNTUAABAAAAB4IIAAAAAAAAAAAAAAAAAAAAAAA=");
    EXPECT_FALSE(ntlm->Complete());
    // Builds the server's message by offset: signature at 0, type 2 at 8, an empty target name at
    // 12, flags at 20, the server challenge at 24 and 8 reserved bytes at 32.
    std::string challenge = "NTLMSSP\0\x02\0\0\0\0\0\0\0\x30\0\0\0\x05\x82\x89\0"s +
                            ServerChallenge + std::string(8, '\0');
    // The security buffer for the target info sits at 40. Its offset is 0x30 = 48, exactly where
    // the header ends and TargetInfo is appended.
    challenge += "\0\0\0\0\x30\0\0\0"s;
    // Writes only the low byte of length and room, which is enough for 36 bytes; from 256 on, the
    // bytes at 41 and 43 would be needed too.
    challenge[40] = static_cast<char>(TargetInfo.size());
    challenge[42] = static_cast<char>(TargetInfo.size());
    challenge += TargetInfo;
    const std::string value = ntlm->Answer(
        net::ParseChallenges({"NTLM " + net::Base64Encode(challenge)}).at(0), "GET", "/");
    ASSERT_EQ(value.substr(0, 5), "NTLM ");
    const std::string message = net::Base64Decode(value.substr(5)).value();
    // The reply must be a type 3 message; the buffers read below sit at 12 (LM), 20 (NT), 28
    // (domain) and 36 (user).
    EXPECT_EQ(message.substr(0, 12), "NTLMSSP\0\x03\0\0\0"s);
    const std::string nt = Field(message, 20);
    ASSERT_GT(nt.size(), 24u) << "an NTLMv1 answer is 24 bytes";
    if (user == "Domain\\User") {
      EXPECT_EQ(Hex(nt.substr(0, 16)), "68cd0ab851e51c96aabc927bebef6a1c");
      EXPECT_EQ(Hex(Field(message, 12)), "86c35097ac9cec102554764a57cccc19aaaaaaaaaaaaaaaa");
      EXPECT_EQ(Field(message, 28), Utf16("Domain"));
      EXPECT_EQ(Field(message, 36), Utf16("User"));
    } else {
      EXPECT_EQ(Field(message, 28), "");
      // A name with @ is sent whole as the user and the domain stays empty. No proof is compared
      // here, because the key is derived from a different name than in the known example.
      EXPECT_EQ(Field(message, 36), Utf16("User@Domain"));
    }
    EXPECT_TRUE(ntlm->Complete());
  }
}

TEST(Ntlm, ABrokenChallengeIsOneSentence) {
  // The last row is a 48-byte message whose target info claims 0x7fff = 32767 bytes at offset 48,
  // far past its end. The two before it are a signature cut short and a message of type 1 where
  // type 2 is due.
  const struct {
    std::string Token;
    std::string Failure;
  } cases[] = {
      {"%%%%", "Its NTLM challenge is not valid base64."},
      {"", "Its NTLM challenge is not valid base64."},
      {net::Base64Encode("NTLMSSP"), "Its NTLM challenge is malformed."},
      {net::Base64Encode("NTLMSSP\0\x01\0\0\0"s + std::string(40, 'x')),
       "Its NTLM challenge is malformed."},
      {net::Base64Encode("NTLMSSP\0\x02\0\0\0"s + std::string(28, '\0') +
                         "\xff\x7f\0\0\x30\0\0\0"s),
       "Its NTLM challenge is malformed."},
  };
  for (const auto& c : cases) {
    auto ntlm = net::MakeNtlmV2({"u", "p"});
    // Moves the exchange past its opening step; without it, the empty token would look like the
    // first challenge and not like a broken second one.
    ntlm->Answer(net::ParseChallenges({"NTLM"}).at(0), "GET", "/");
    // Filled in directly and marked as well formed, so that the token reaches Answer without the
    // parser judging it first.
    net::TChallenge challenge{"NTLM", c.Token, {}, false};
    try {
      ntlm->Answer(challenge, "GET", "/");
      // Reached only if Answer did not throw, which would mean that the broken token was accepted.
      ADD_FAILURE() << c.Token;
    } catch (const net::EAuthError& error) {
      EXPECT_EQ(error.what(), c.Failure) << c.Token;
    }
  }
}

// What the chooser does with the first 407 from a proxy, with no Kerberos ticket at hand.
TEST(SignIn, TakesTheStrongestSchemeThatCanStartHere) {
  const std::string digest = R"(Digest realm="r", nonce="n", qop="auth")";
  struct TCase {
    std::vector<std::string> Challenges;
    bool Credentials;
    std::string Outcome;  // the scheme sent, "ask <scheme>", or the failure
  };
  // Only this beginning is compared, because the rest of the message depends on the Kerberos
  // library.
  const std::string noTicket = "Kerberos sign-in failed: ";
  // The rows fix the order NTLM, Digest, Basic, whatever order the proxy lists them in. Negotiate
  // is passed over without a ticket if another usable scheme is offered, and becomes the reported
  // failure if none is. Without credentials the outcome is a request for them, and an empty offer
  // asks for Basic.
  const TCase cases[] = {
      {{"Negotiate", "NTLM", digest, "Basic realm=r"}, true, "NTLM"},
      {{"Negotiate", "NTLM", digest, "Basic realm=r"}, false, "ask NTLM"},
      {{"Basic realm=r", digest}, true, "Digest"},
      {{"Basic realm=r", digest}, false, "ask Digest"},
      {{"Negotiate", "Basic realm=r"}, true, "Basic"},
      {{R"(Digest realm="r", nonce="n", algorithm=SHA-512-256)", "Basic realm=r"}, true, "Basic"},
      {{"A1, A2, A3, A4, A5, A6, A7, A8, A9", "Basic realm=r"}, false, "ask Basic"},
      {{}, false, "ask Basic"},
      {{"Negotiate"}, true, noTicket},
      {{"Negotiate, Bearer"}, false, noTicket},
      {{R"(Digest realm="r", nonce="n", qop="auth-int")"},
       true,
       "It asks for Digest authentication, which this program cannot give."},
      {{"Bearer", "Mutual, bearer x=1"},
       true,
       "It asks for Bearer, Mutual authentication, which this program cannot give."},
      {{R"(Digest realm="r" nonce="n")"}, true, "Its Digest challenge is malformed."},
  };
  for (const TCase& c : cases) {
#ifdef _WIN32
    // NTLM there is SSPI's, with the logon first: what it gives depends on the system.
    if (c.Outcome.find("NTLM") != std::string::npos) {
      continue;
    }
#endif
    std::string offered;
    for (const std::string& challenge : c.Challenges) {
      offered += challenge + "\n";
    }
    // A new object for each case, so that no scheme or credentials carry over from the row before.
    net::TSignIn signIn("proxy.quotes.test");
    if (c.Credentials) {
      signIn.SetCredentials(net::TCredentials{"DOMAIN\\user", "secret"});
    }
    signIn.BeginLoad();
    std::string outcome;
    try {
      const net::TSignIn::TNext next = signIn.Answer(c.Challenges, "GET", "http://q.test/", true);
      // An empty Authorization means that credentials are wanted first. Otherwise the text up to
      // the first space is the scheme, so "Digest username=..." is recorded as "Digest".
      outcome = next.Authorization.empty()
                    ? "ask " + next.AskFor
                    : next.Authorization.substr(0, next.Authorization.find(' '));
      EXPECT_FALSE(next.Refused);
    } catch (const net::EAuthError& error) {
      outcome = error.what();
      if (c.Outcome == noTicket) {
        // Cut down to the fixed beginning so that the common comparison below works for these rows
        // too; the ending is checked separately from the full text.
        outcome = outcome.substr(0, noTicket.size());
        EXPECT_EQ(std::string(error.what()).back(), '.') << error.what();
#ifndef _WIN32
        EXPECT_NE(std::string(error.what()).find("No Kerberos credentials available"),
                  std::string::npos)
            << error.what();
#endif
      }
    }
    // Compared outside the try block, so sent schemes, requests for credentials and thrown
    // failures all pass through the same check.
    EXPECT_EQ(outcome, c.Outcome) << offered;
  }
}

}  // namespace
