/*
 * Answers Digest challenges by hashing the credentials, nonce and request together. Answer()
 * checks the challenge, stores its values, restarts the request count and hands over to Unasked(),
 * which builds the header value. Unasked() then serves later requests from the same stored state,
 * so a successful Answer() has to come first. The client nonce comes from a function given at
 * construction.
 */
#include "net/auth/digest.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string_view>

#include "net/ascii_case.h"

namespace net {

namespace {

struct TAlgorithm {
  std::string_view Name;
  QCryptographicHash::Algorithm Hash;
  // Whether the credentials' hash is hashed again with the nonce and client nonce before use.
  bool Session;
};

constexpr std::array<TAlgorithm, 4> Algorithms{{
    {"MD5", QCryptographicHash::Md5, false},
    {"MD5-sess", QCryptographicHash::Md5, true},
    {"SHA-256", QCryptographicHash::Sha256, false},
    {"SHA-256-sess", QCryptographicHash::Sha256, true},
}};

// The challenge's algorithm; MD5 when it names none.
std::optional<TAlgorithm> AlgorithmOf(const TChallenge& challenge) {
  // A name outside the table gives nullopt, so such a challenge is refused instead of being
  // answered with MD5.
  const std::string* named = challenge.Param("algorithm");
  for (const TAlgorithm& algorithm : Algorithms) {
    if (named ? EqualsNoCase(*named, algorithm.Name) : algorithm.Name == "MD5") {
      return algorithm;
    }
  }
  return std::nullopt;
}

// Whether the qop list (e.g. "auth, auth-int") holds "auth".
bool OffersAuth(std::string_view qop) {
  while (!qop.empty()) {
    const std::size_t comma = qop.find(',');
    std::string_view item = qop.substr(0, comma);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) {
      item.remove_prefix(1);
    }
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) {
      item.remove_suffix(1);
    }
    // Items are compared whole, so a list holding just "auth-int" does not pass.
    if (EqualsNoCase(item, "auth")) {
      return true;
    }
    qop = comma == std::string_view::npos ? std::string_view() : qop.substr(comma + 1);
  }
  return false;
}

// Escapes the quote and the backslash, which would otherwise end the quoted string early or change
// the character after them.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + '"';
}

// RFC 8187's form for a user name that is not plain ASCII: UTF-8, percent-encoded.
std::string ExtendedValue(std::string_view text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string encoded = "UTF-8''";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || std::string_view("!#$&+-.^_`|~").find(c) != std::string_view::npos) {
      encoded += c;
    } else {
      // A byte outside the allowed set becomes two hex digits: "é", bytes C3 A9, ends up as
      // UTF-8''%C3%A9.
      encoded += '%';
      encoded += Hex[byte >> 4];
      encoded += Hex[byte & 15];
    }
  }
  return encoded;
}

// Control characters and DEL fail too, so a name holding one is sent in the extended form.
bool IsPlainAscii(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7e) {
      return false;
    }
  }
  return true;
}

// Four 32-bit words from the system's generator make 16 bytes, written as 32 hex digits.
std::string RandomCnonce() {
  std::array<quint32, 4> words;
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  return QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words))
      .toHex()
      .toStdString();
}

class TDigest final : public TAuthScheme {
 public:
  TDigest(const TCredentials& credentials, std::function<std::string()> cnonce)
      : credentials_(credentials), cnonce_(std::move(cnonce)) {}

  std::string_view Name() const override { return "Digest"; }
  bool ConnectionBound() const override { return false; }
  bool OwnSignIn() const override { return false; }
  bool Complete() const override { return true; }

  std::string Answer(const TChallenge& challenge, std::string_view method,
                     std::string_view uri) override {
    const std::string* nonce = challenge.Param("nonce");
    const std::optional<TAlgorithm> algorithm = AlgorithmOf(challenge);
    // Every check comes before the first field is written, so a refused challenge leaves the
    // earlier state untouched.
    if (challenge.Malformed || !nonce || !algorithm || !DigestCanAnswer(challenge)) {
      throw EAuthError("Its Digest challenge is malformed.");
    }
    algorithm_ = *algorithm;
    realm_ = challenge.Param("realm") ? *challenge.Param("realm") : std::string();
    nonce_ = *nonce;
    opaque_ = challenge.Param("opaque") ? std::optional(*challenge.Param("opaque")) : std::nullopt;
    const std::string* qop = challenge.Param("qop");
    withQop_ = qop != nullptr;
    const std::string* userhash = challenge.Param("userhash");
    userhash_ = userhash && EqualsNoCase(*userhash, "true");
    // The count belongs to the nonce: a new challenge starts it over, and Unasked() raises it to 1
    // before use.
    count_ = 0;
    return Unasked(method, uri);
  }

  // Each further request counts the same nonce on; the proxy answers stale=true when it ends.
  std::string Unasked(std::string_view method, std::string_view uri) override {
    ++count_;
    const std::string cnonce = cnonce_();
    // Room for eight hex digits and the terminating null; the tenth request is written as
    // "0000000a".
    char count[9];
    std::snprintf(count, sizeof(count), "%08x", count_);
    std::string secret = H(credentials_.User + ":" + realm_ + ":" + credentials_.Password);
    if (algorithm_.Session) {
      secret = H(secret + ":" + nonce_ + ":" + cnonce);
    }
    const std::string request = H(std::string(method) + ":" + std::string(uri));
    // What is hashed here must match what the header says below: with qop, the same count text and
    // client nonce go into both.
    const std::string response =
        withQop_ ? H(secret + ":" + nonce_ + ":" + count + ":" + cnonce + ":auth:" + request)
                 : H(secret + ":" + nonce_ + ":" + request);
    std::string value = "Digest ";
    // The hashed name replaces only the one shown in the header; the secret above is still made
    // from the plain name.
    if (userhash_) {
      value += "username=" + Quoted(H(credentials_.User + ":" + realm_));
    } else if (IsPlainAscii(credentials_.User)) {
      value += "username=" + Quoted(credentials_.User);
    } else {
      value += "username*=" + ExtendedValue(credentials_.User);
    }
    value += ", realm=" + Quoted(realm_) + ", uri=" + Quoted(uri) +
             ", algorithm=" + std::string(algorithm_.Name) + ", nonce=" + Quoted(nonce_);
    if (withQop_) {
      value += ", nc=" + std::string(count) + ", cnonce=" + Quoted(cnonce) + ", qop=auth";
    }
    value += ", response=" + Quoted(response);
    // An empty opaque is sent back as empty, while one that never came is left out; hence the
    // optional.
    if (opaque_) {
      value += ", opaque=" + Quoted(*opaque_);
    }
    if (userhash_) {
      value += ", userhash=true";
    }
    return value;
  }

 private:
  // Returns lower-case hex text rather than raw bytes, because the outer hashes are taken over the
  // hex form of the inner ones.
  std::string H(const std::string& text) const {
    return QCryptographicHash::hash(QByteArray::fromStdString(text), algorithm_.Hash)
        .toHex()
        .toStdString();
  }

  TCredentials credentials_;
  std::function<std::string()> cnonce_;
  TAlgorithm algorithm_ = Algorithms[0];
  std::string realm_;
  std::string nonce_;
  std::optional<std::string> opaque_;
  bool withQop_ = false;
  bool userhash_ = false;
  unsigned count_ = 0;
};

}  // namespace

bool DigestCanAnswer(const TChallenge& challenge) {
  const std::string* qop = challenge.Param("qop");
  // Leaves the Malformed flag aside; Answer() tests that itself.
  return challenge.Is("Digest") && AlgorithmOf(challenge) && (!qop || OffersAuth(*qop));
}

std::unique_ptr<TAuthScheme> MakeDigest(const TCredentials& credentials,
                                        std::function<std::string()> cnonce) {
  return std::make_unique<TDigest>(credentials, std::move(cnonce));
}

std::unique_ptr<TAuthScheme> MakeDigest(const TCredentials& credentials) {
  return MakeDigest(credentials, RandomCnonce);
}

}  // namespace net
