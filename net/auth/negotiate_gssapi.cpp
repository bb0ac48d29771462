// Negotiate (SPNEGO, RFC 4559) through MIT krb5's GSS-API, with the user's own ticket cache.
#include <gssapi/gssapi.h>

#include <optional>
#include <string>

#include "net/auth/auth_scheme.h"
#include "net/auth/base64.h"

namespace net {

namespace {

// The first number is the length of the identifier in bytes and must match the literal; the cast
// is there because the structure's pointer is not const.
gss_OID_desc SpnegoMechanism{6, const_cast<char*>("\x2b\x06\x01\x05\x05\x02")};
gss_OID_desc KerberosMechanism{9, const_cast<char*>("\x2a\x86\x48\x86\xf7\x12\x01\x02\x02")};

// The library's own words for a failure: the mechanism's reason when it gave one, else GSS-API's.
std::string Reason(OM_uint32 major, OM_uint32 minor) {
  const bool mechanism = minor != 0;
  std::string reason;
  OM_uint32 context = 0;
  do {
    OM_uint32 status = 0;
    gss_buffer_desc text = GSS_C_EMPTY_BUFFER;
    if (GSS_ERROR(gss_display_status(&status, mechanism ? minor : major,
                                     mechanism ? GSS_C_MECH_CODE : GSS_C_GSS_CODE, GSS_C_NO_OID,
                                     &context, &text))) {
      break;
    }
    reason += (reason.empty() ? "" : " ") +
              std::string(static_cast<const char*>(text.value), text.length);
    // Each call yields one message and leaves `context` nonzero while more remain. The text is the
    // library's allocation, so it is released on every round.
    gss_release_buffer(&status, &text);
  } while (context != 0);
  // Failed() adds its own full stop, so those at the end of the library's text are dropped.
  while (!reason.empty() &&
         (reason.back() == '.' || reason.back() == ' ' || reason.back() == '\0')) {
    reason.pop_back();
  }
  return reason.empty() ? "unknown failure" : reason;
}

// Runs the token exchange one step per Answer() call, keeping the security context between calls.
// The first call sends an opening token; later ones feed the proxy's token in and send the reply.
// It owns the GSS-API name and context, which the destructor releases, so it cannot be copied.
class TNegotiateGss final : public TAuthScheme {
 public:
  explicit TNegotiateGss(const std::string& host) : service_("HTTP@" + host) {}
  ~TNegotiateGss() override {
    OM_uint32 minor = 0;
    if (context_ != GSS_C_NO_CONTEXT) {
      gss_delete_sec_context(&minor, &context_, GSS_C_NO_BUFFER);
    }
    if (target_ != GSS_C_NO_NAME) {
      gss_release_name(&minor, &target_);
    }
  }
  TNegotiateGss(const TNegotiateGss&) = delete;
  TNegotiateGss& operator=(const TNegotiateGss&) = delete;

  std::string_view Name() const override { return "Negotiate"; }
  bool ConnectionBound() const override { return true; }
  bool OwnSignIn() const override { return true; }
  bool Complete() const override { return complete_; }

  std::string Answer(const TChallenge& challenge, std::string_view, std::string_view) override {
    OM_uint32 minor = 0;
    // The name is imported once and kept for the later steps.
    if (target_ == GSS_C_NO_NAME) {
      gss_buffer_desc name{service_.size(), service_.data()};
      const OM_uint32 major = gss_import_name(&minor, &name, GSS_C_NT_HOSTBASED_SERVICE, &target_);
      if (GSS_ERROR(major)) {
        throw EAuthUnavailable(Failed(major, minor));
      }
    }
    if (!started_) {
      CheckTicket();
    }
    std::string input;
    if (started_) {
      const std::optional<std::string> token = Base64Decode(challenge.Token68);
      // Once the exchange has started, a bare "Negotiate" carries nothing to continue with, so an
      // empty token fails like a broken one.
      if (!token || challenge.Token68.empty()) {
        throw EAuthError("Its Negotiate challenge is not valid base64.");
      }
      input = *token;
    }
    gss_buffer_desc in{input.size(), input.data()};
    gss_buffer_desc out = GSS_C_EMPTY_BUFFER;
    const OM_uint32 major =
        gss_init_sec_context(&minor, GSS_C_NO_CREDENTIAL, &context_, target_, &SpnegoMechanism, 0,
                             GSS_C_INDEFINITE, GSS_C_NO_CHANNEL_BINDINGS,
                             started_ ? &in : GSS_C_NO_BUFFER, nullptr, &out, nullptr, nullptr);
    // The token is copied and the library's buffer released before the result is checked, so the
    // throws below do not leak it.
    const std::string token(static_cast<const char*>(out.value), out.length);
    OM_uint32 ignored = 0;
    gss_release_buffer(&ignored, &out);
    if (GSS_ERROR(major)) {
      // Before the first token nothing went to the proxy: no ticket is no reason to stop.
      if (!started_) {
        throw EAuthUnavailable(Failed(major, minor));
      }
      throw EAuthError(Failed(major, minor));
    }
    // Set only after a successful step, so a failure of the first one still counts as unavailable
    // and the next scheme can be tried.
    started_ = true;
    // When the library wants another token from the proxy, the call succeeds with a different
    // status and the exchange stays open.
    complete_ = major == GSS_S_COMPLETE;
    // The caller needs a header value, so a step that yields no token is an error even if the
    // context has just been completed.
    if (token.empty()) {
      throw EAuthError("Kerberos sign-in failed: the proxy asked for more than was to give.");
    }
    return "Negotiate " + Base64Encode(token);
  }

 private:
  // SPNEGO hides why Kerberos cannot start ("cannot find mechanisms"): asking Kerberos itself for
  // the user's credentials gives the reason in its own words, as "No Kerberos credentials
  // available (default cache: ...)".
  static void CheckTicket() {
    OM_uint32 minor = 0;
    // A set of this one mechanism keeps the question, and so the reason for a failure, to
    // Kerberos.
    gss_OID_set_desc mechanisms{1, &KerberosMechanism};
    gss_cred_id_t credentials = GSS_C_NO_CREDENTIAL;
    const OM_uint32 major = gss_acquire_cred(&minor, GSS_C_NO_NAME, GSS_C_INDEFINITE, &mechanisms,
                                             GSS_C_INITIATE, &credentials, nullptr, nullptr);
    if (GSS_ERROR(major)) {
      throw EAuthUnavailable(Failed(major, minor));
    }
    // The credentials served only as a test; the context is set up with the default ones.
    gss_release_cred(&minor, &credentials);
  }

  static std::string Failed(OM_uint32 major, OM_uint32 minor) {
    return "Kerberos sign-in failed: " + Reason(major, minor) + ".";
  }

  std::string service_;
  gss_name_t target_ = GSS_C_NO_NAME;
  gss_ctx_id_t context_ = GSS_C_NO_CONTEXT;
  bool started_ = false;
  bool complete_ = false;
};

}  // namespace

std::unique_ptr<TAuthScheme> MakeNegotiate(const std::string& host) {
  return std::make_unique<TNegotiateGss>(host);
}

}  // namespace net
