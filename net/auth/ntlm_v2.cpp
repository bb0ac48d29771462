/*
 * Runs the client's side of an NTLM handshake in two calls of Answer: the first gives a fixed
 * opening message, the second reads the proxy's challenge and signs it. That second call passes
 * data down one line: the decoded token is bounds-checked and taken apart, a key is derived from
 * password, user and domain, the proof is computed over challenge and blob, and the result is laid
 * out as a header with offsets into a payload. An object serves a single handshake, since its
 * progress flags are never set back. The client's random bytes and the clock come in as functions,
 * so fixed values give a repeatable answer.
 */
#include "net/auth/ntlm_v2.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QString>
#include <array>
#include <optional>

#include "net/auth/base64.h"

namespace net {

namespace {

// The length is given because the literal holds a zero byte: without it the view would end after
// seven characters and the messages would start one byte short.
constexpr std::string_view Signature("NTLMSSP\0", 8);
// Unicode, OEM, request target, NTLM, always sign, extended session security.
constexpr std::uint32_t NegotiateFlags = 0x00088207;
// The same less OEM: the answer's strings are UTF-16LE.
constexpr std::uint32_t AuthenticateFlags = 0x00088205;
constexpr std::size_t ChallengeHeader = 48;
// Where the payload starts, and so the base of every offset: 8 signature + 4 type + 5 fields of 8
// + 8 session key + 4 flags = 64. A change to the header in AuthenticateMessage must change this
// too.
constexpr std::size_t AuthenticateHeader = 64;
constexpr std::uint16_t AvTimestamp = 7;
// 100 ns steps from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t UnixEpochInFileTime = 116444736000000000ull;

// Low byte first whatever the machine's own order: 0x0201 goes out as 01 02. The wider versions
// build on this one.
void Put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, static_cast<std::uint16_t>(value & 0xffff));
  Put16(out, static_cast<std::uint16_t>(value >> 16));
}

void Put64(std::string& out, std::uint64_t value) {
  Put32(out, static_cast<std::uint32_t>(value & 0xffffffff));
  Put32(out, static_cast<std::uint32_t>(value >> 32));
}

// Reads `size` bytes, at most 4, low byte first, by starting at the highest: 2C 01 gives 0x01,
// then 0x012C = 300. It checks no bounds, so callers must have done so. The cast to unsigned char
// keeps a byte of 0x80 or more from spreading its sign over the upper bits.
std::uint32_t Get(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

std::string Utf16Le(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()) * 2);
  // Goes by UTF-16 code units, so a character outside the basic plane becomes a surrogate pair and
  // takes four bytes.
  for (const QChar c : text) {
    Put16(bytes, c.unicode());
  }
  return bytes;
}

std::string Utf16Le(std::string_view utf8) {
  return Utf16Le(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QByteArray Bytes(std::string_view text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Qt takes the message first and the key second, the reverse of this function's order.
std::string HmacMd5(std::string_view key, std::string_view message) {
  return QMessageAuthenticationCode::hash(Bytes(message), Bytes(key), QCryptographicHash::Md5)
      .toStdString();
}

std::string RandomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  for (char& byte : bytes) {
    // The system's generator, not a seeded one; the bound is exclusive, so each byte is 0 to 255.
    byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
  }
  return bytes;
}

std::uint64_t FileTimeNow() {
  return UnixEpochInFileTime +
         static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()) * 10000;
}

// What the proxy's CHALLENGE_MESSAGE holds for the answer.
struct TServerChallenge {
  std::string Challenge;
  // Kept byte for byte, because the answer's blob repeats it to the proxy.
  std::string TargetInfo;
  std::optional<std::uint64_t> Timestamp;
};

TServerChallenge ReadChallenge(std::string_view message) {
  const auto malformed = [] { return EAuthError("Its NTLM challenge is malformed."); };
  // The size test must come first: it covers the reads at 8 to 11 and the challenge at 24 to 31.
  if (message.size() < 32 || message.substr(0, 8) != Signature || Get(message, 8, 4) != 2) {
    throw malformed();
  }
  TServerChallenge read{std::string(message.substr(24, 8)), {}, std::nullopt};
  // A message of 32 to 47 bytes has no complete target information field; it is accepted, with
  // that information left empty.
  if (message.size() >= ChallengeHeader) {
    const std::size_t length = Get(message, 40, 2);
    const std::size_t offset = Get(message, 44, 4);
    // The offset is tested first so that the subtraction cannot wrap. In a message of 60 bytes
    // with offset 48, a length of 12 fits and 13 throws.
    if (offset > message.size() || length > message.size() - offset) {
      throw malformed();
    }
    read.TargetInfo = message.substr(offset, length);
  }
  // The AV pairs: id, length, value; the time stamp, when there, stands for the client's clock.
  for (std::size_t at = 0; at + 4 <= read.TargetInfo.size();) {
    const std::uint16_t id = static_cast<std::uint16_t>(Get(read.TargetInfo, at, 2));
    const std::size_t length = Get(read.TargetInfo, at + 2, 2);
    // Id 0 ends the list. A pair that would run past the end also stops the walk, without an
    // error: the time stamp found so far and the raw bytes are still used.
    if (id == 0 || at + 4 + length > read.TargetInfo.size()) {
      break;
    }
    if (id == AvTimestamp && length == 8) {
      // The low half comes first; the high half is widened before the shift, which would otherwise
      // be undefined on 32 bits.
      read.Timestamp = Get(read.TargetInfo, at + 4, 4) |
                       (static_cast<std::uint64_t>(Get(read.TargetInfo, at + 8, 4)) << 32);
    }
    at += 4 + length;
  }
  return read;
}

class TNtlmV2 final : public TAuthScheme {
 public:
  TNtlmV2(const TCredentials& credentials, std::function<std::string()> clientChallenge,
          std::function<std::uint64_t()> now)
      : credentials_(credentials),
        clientChallenge_(std::move(clientChallenge)),
        now_(std::move(now)) {
    // "DOMAIN\user" names the domain; "user@domain" goes whole as the user, as Windows sends it.
    const std::size_t slash = credentials_.User.find('\\');
    // Only the first backslash divides: "CORP\ann" gives domain "CORP" and user "ann". Without one
    // the domain stays empty.
    if (slash != std::string::npos) {
      domain_ = credentials_.User.substr(0, slash);
      user_ = credentials_.User.substr(slash + 1);
    } else {
      user_ = credentials_.User;
    }
  }

  std::string_view Name() const override { return "NTLM"; }
  bool ConnectionBound() const override { return true; }
  // The password was given to the program, so TSignIn books a refusal against the credentials and
  // can ask for others.
  bool OwnSignIn() const override { return false; }
  bool Complete() const override { return authenticated_; }

  std::string Answer(const TChallenge& challenge, std::string_view, std::string_view) override {
    // The opening message depends on nothing the proxy sent, so the challenge is not looked at
    // here.
    if (!negotiated_) {
      negotiated_ = true;
      std::string message(Signature);
      Put32(message, 1);
      Put32(message, NegotiateFlags);
      message.append(16, '\0');  // no domain, no workstation
      return "NTLM " + Base64Encode(message);
    }
    const std::optional<std::string> message = Base64Decode(challenge.Token68);
    if (!message || challenge.Token68.empty()) {
      throw EAuthError("Its NTLM challenge is not valid base64.");
    }
    const TServerChallenge server = ReadChallenge(*message);
    const TNtlmV2Answer answer = NtlmV2Answer(
        NtOwfV2(credentials_.Password, user_, domain_), server.Challenge, clientChallenge_(),
        server.Timestamp.value_or(now_()), server.TargetInfo, server.Timestamp.has_value());
    // Says that the last message was made, not that the proxy took it. TSignIn reads a further
    // challenge after this as a refusal.
    authenticated_ = true;
    return "NTLM " + Base64Encode(AuthenticateMessage(answer));
  }

 private:
  std::string AuthenticateMessage(const TNtlmV2Answer& answer) const {
    // The order is fixed by the header: LM, NT, domain, user, workstation. The last is empty but
    // still needs its eight header bytes.
    const std::string fields[] = {answer.Lm, answer.Nt, Utf16Le(domain_), Utf16Le(user_), {}};
    std::string message(Signature);
    Put32(message, 3);
    std::string payload;
    for (const std::string& field : fields) {
      // Each field is described by its length, its maximum length (the same here) and its offset.
      // With an LM answer of 24 bytes at 64, the NT answer starts at 88.
      Put16(message, static_cast<std::uint16_t>(field.size()));
      Put16(message, static_cast<std::uint16_t>(field.size()));
      Put32(message, static_cast<std::uint32_t>(AuthenticateHeader + payload.size()));
      payload += field;
    }
    message.append(8, '\0');  // no session key
    Put32(message, AuthenticateFlags);
    return message + payload;
  }

  TCredentials credentials_;
  std::string domain_;
  std::string user_;
  std::function<std::string()> clientChallenge_;
  std::function<std::uint64_t()> now_;
  bool negotiated_ = false;
  bool authenticated_ = false;
};

}  // namespace

std::string NtHash(std::string_view password) {
  return QCryptographicHash::hash(Bytes(Utf16Le(password)), QCryptographicHash::Md4).toStdString();
}

std::string NtOwfV2(std::string_view password, std::string_view user, std::string_view domain) {
  // Only the user is upper-cased; the domain goes in as typed. "ann" in "Corp" is hashed as
  // "ANNCorp" in UTF-16LE, and any other case of the domain gives another key.
  const QString upperUser =
      QString::fromUtf8(user.data(), static_cast<qsizetype>(user.size())).toUpper();
  return HmacMd5(NtHash(password), Utf16Le(upperUser) + Utf16Le(domain));
}

TNtlmV2Answer NtlmV2Answer(const std::string& ntOwfV2, const std::string& serverChallenge,
                           const std::string& clientChallenge, std::uint64_t timestamp,
                           const std::string& targetInfo, bool serverTimestamp) {
  std::string blob("\x01\x01\0\0\0\0\0\0", 8);
  Put64(blob, timestamp);
  blob += clientChallenge;
  blob.append(4, '\0');
  blob += targetInfo;
  blob.append(4, '\0');
  TNtlmV2Answer answer;
  // The blob follows its proof because the server needs the client's time and random bytes to
  // compute the same HMAC. The server's challenge is hashed but not sent back. With T bytes of
  // target information this is 16 + 32 + T bytes.
  answer.Nt = HmacMd5(ntOwfV2, serverChallenge + blob) + blob;
  // With the server's time stamp the LM field is left empty (zeros), as MS-NLMP says.
  answer.Lm = serverTimestamp
                  ? std::string(24, '\0')
                  : HmacMd5(ntOwfV2, serverChallenge + clientChallenge) + clientChallenge;
  return answer;
}

std::unique_ptr<TAuthScheme> MakeNtlmV2(const TCredentials& credentials,
                                        std::function<std::string()> clientChallenge,
                                        std::function<std::uint64_t()> now) {
  return std::make_unique<TNtlmV2>(credentials, std::move(clientChallenge), std::move(now));
}

std::unique_ptr<TAuthScheme> MakeNtlmV2(const TCredentials& credentials) {
  return MakeNtlmV2(
      credentials, [] { return RandomBytes(8); }, FileTimeNow);
}

}  // namespace net
