/*
 * Lets Windows make the tokens of a Negotiate or NTLM handshake, while this code carries them in
 * and out as base64. The first Answer acquires a credentials handle and starts a security context
 * without input; each later one feeds the proxy's token to that same context. Flags record which
 * handles exist, and they steer both the calls and the cleanup. A failure before the context
 * exists is thrown as EAuthUnavailable, which lets the caller try another scheme; later ones are
 * EAuthError.
 */
#include "net/auth/sspi_context.h"

#define SECURITY_WIN32
// clang-format off
#include <windows.h>
#include <security.h>
// clang-format on

#include <algorithm>
#include <optional>
#include <vector>

#include "net/auth/base64.h"

namespace net {

namespace {

std::wstring Wide(std::string_view utf8) {
  // MultiByteToWideChar fails on a length of zero, so empty text is answered here. Otherwise it is
  // called twice, to measure and then to fill. The length excludes a terminator, but data() still
  // ends in one, as the calls that take package and target names need.
  if (utf8.empty()) {
    return {};
  }
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

// The system's words for a status, without the line end it ends in.
std::string Reason(SECURITY_STATUS status) {
  wchar_t* text = nullptr;
  // With the allocate flag the system stores a buffer of its own in `text`, hence the cast of the
  // pointer's address; LocalFree must release it.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(status), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason;
  if (length > 0 && text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
    reason.resize(static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), reason.data(), size, nullptr,
                        nullptr);
  }
  if (text) {
    LocalFree(text);
  }
  // The full stop goes too, because Failed adds its own.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == '.' || reason.back() == ' ')) {
    reason.pop_back();
  }
  // Some statuses have no text; the number is then all there is to show. "0x", eight digits and
  // the terminator take 11 of the 16 characters.
  if (reason.empty()) {
    char code[16];
    wsprintfA(code, "0x%08lX", static_cast<unsigned long>(status));
    reason = std::string("error ") + code;
  }
  return reason;
}

class TSspiScheme final : public TAuthScheme {
 public:
  // A null `credentials` selects the user's logon for the whole life of the object. The target is
  // the service name: host "proxy" gives "HTTP/proxy".
  TSspiScheme(const std::string& package, const std::string& host, const TCredentials* credentials)
      : package_(package), target_(Wide("HTTP/" + host)), own_(credentials == nullptr) {
    if (credentials) {
      const auto [domain, user] = credentials->DomainAndUser();
      domain_ = Wide(domain);
      user_ = Wide(user);
      password_ = Wide(credentials->Password);
    }
  }
  ~TSspiScheme() override {
    // Only handles that were really obtained are released, the context before the credentials it
    // was made with.
    if (haveContext_) {
      DeleteSecurityContext(&context_);
    }
    if (haveCredentials_) {
      FreeCredentialsHandle(&credentials_);
    }
    // A plain fill just before the string is destroyed could be optimised away; this one is not.
    SecureZeroMemory(password_.data(), password_.size() * sizeof(wchar_t));
  }
  // A copy would release the same two handles a second time.
  TSspiScheme(const TSspiScheme&) = delete;
  TSspiScheme& operator=(const TSspiScheme&) = delete;

  std::string_view Name() const override { return package_; }
  bool ConnectionBound() const override { return true; }
  bool OwnSignIn() const override { return own_; }
  bool Complete() const override { return complete_; }

  std::string Answer(const TChallenge& challenge, std::string_view, std::string_view) override {
    // Done here rather than in the constructor, because TSignIn catches EAuthUnavailable around
    // Answer and not around the making of the scheme.
    if (!haveCredentials_) {
      AcquireCredentials();
    }
    std::string input;
    // Without a context this is the opening leg, which takes nothing from the challenge. From then
    // on an empty or undecodable token ends the sign-in.
    if (haveContext_) {
      const std::optional<std::string> token = Base64Decode(challenge.Token68);
      if (!token || challenge.Token68.empty()) {
        throw EAuthError("Its " + package_ + " challenge is not valid base64.");
      }
      input = *token;
    }
    // The descriptors only point at `input` and `token`, so both strings must stay unchanged in
    // size until the call returns.
    SecBuffer inBuffer{static_cast<unsigned long>(input.size()), SECBUFFER_TOKEN, input.data()};
    SecBufferDesc in{SECBUFFER_VERSION, 1, &inBuffer};
    // A buffer of our own, as large as the package's largest token: Wine's Kerberos provider
    // fails a request to allocate the token (SEC_E_INCOMPLETE_MESSAGE), and Windows takes both.
    std::string token(MaxToken(), '\0');
    SecBuffer outBuffer{static_cast<unsigned long>(token.size()), SECBUFFER_TOKEN, token.data()};
    SecBufferDesc out{SECBUFFER_VERSION, 1, &outBuffer};
    unsigned long attributes = 0;
    // The opening call passes no context and no input and receives the new handle in `context_`;
    // later calls pass that handle as both the old and the new one.
    const SECURITY_STATUS status = InitializeSecurityContextW(
        &credentials_, haveContext_ ? &context_ : nullptr, target_.data(), ISC_REQ_CONNECTION, 0,
        SECURITY_NATIVE_DREP, haveContext_ ? &in : nullptr, 0, &context_, &out, &attributes,
        nullptr);
    // The call has replaced cbBuffer by the number of bytes written. The minimum keeps the resize
    // from ever growing the string.
    token.resize(std::min<std::size_t>(outBuffer.cbBuffer, token.size()));
    if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED) {
      // Before the first token nothing went to the proxy: the next scheme may still do.
      if (!haveContext_) {
        throw EAuthUnavailable(Failed(status));
      }
      throw EAuthError(Failed(status));
    }
    // Set before the check for an empty token, so that the destructor deletes the context even
    // when that check throws.
    haveContext_ = true;
    // SEC_E_OK means that this side needs no further token, not that the proxy has agreed. TSignIn
    // takes another challenge after it as a refusal.
    complete_ = status == SEC_E_OK;
    // A leg without a token would leave nothing to send, so it ends the sign-in, whatever the
    // status was.
    if (token.empty()) {
      throw EAuthError(Failed(SEC_E_INTERNAL_ERROR));
    }
    return package_ + " " + Base64Encode(token);
  }

 private:
  void AcquireCredentials() {
    SEC_WINNT_AUTH_IDENTITY_W identity{};
    if (!own_) {
      // The structure borrows the member strings, and its lengths count characters, not bytes. The
      // flag set below tells the system that they are wide.
      identity.User = reinterpret_cast<unsigned short*>(user_.data());
      identity.UserLength = static_cast<unsigned long>(user_.size());
      identity.Domain = reinterpret_cast<unsigned short*>(domain_.data());
      identity.DomainLength = static_cast<unsigned long>(domain_.size());
      identity.Password = reinterpret_cast<unsigned short*>(password_.data());
      identity.PasswordLength = static_cast<unsigned long>(password_.size());
      identity.Flags = SEC_WINNT_AUTH_IDENTITY_UNICODE;
    }
    std::wstring package = Wide(package_);
    TimeStamp expiry;
    // A null identity stands for the logon of the user who runs the program.
    const SECURITY_STATUS status = AcquireCredentialsHandleW(
        nullptr, package.data(), SECPKG_CRED_OUTBOUND, nullptr, own_ ? nullptr : &identity, nullptr,
        nullptr, &credentials_, &expiry);
    if (status != SEC_E_OK) {
      throw EAuthUnavailable(Failed(status));
    }
    // Set only after success, so a failed attempt leaves no handle to free and a later Answer
    // would try again.
    haveCredentials_ = true;
  }

  // The size of the largest token the package makes, 64 KiB where the system does not say.
  std::size_t MaxToken() const {
    std::wstring package = Wide(package_);
    PSecPkgInfoW info = nullptr;
    std::size_t size = 64 * 1024;
    if (QuerySecurityPackageInfoW(package.data(), &info) == SEC_E_OK && info) {
      // At least one byte, so that the token buffer is never empty. The information block belongs
      // to the system and goes back through FreeContextBuffer.
      size = std::max<std::size_t>(info->cbMaxToken, 1);
      FreeContextBuffer(info);
    }
    return size;
  }

  std::string Failed(SECURITY_STATUS status) const {
    // Negotiate is reported as Kerberos; other packages go by their own name.
    return (package_ == "Negotiate" ? std::string("Kerberos") : package_) +
           " sign-in failed: " + Reason(status) + ".";
  }

  std::string package_;
  std::wstring target_;
  bool own_;
  std::wstring domain_;
  std::wstring user_;
  std::wstring password_;
  CredHandle credentials_{};
  CtxtHandle context_{};
  bool haveCredentials_ = false;
  bool haveContext_ = false;
  bool complete_ = false;
};

}  // namespace

std::unique_ptr<TAuthScheme> MakeSspiScheme(const std::string& package, const std::string& host,
                                            const TCredentials* credentials) {
  return std::make_unique<TSspiScheme>(package, host, credentials);
}

}  // namespace net
