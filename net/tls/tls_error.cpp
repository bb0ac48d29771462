/*
 * Turns OpenSSL's error and verification codes into ETlsError values, which are returned for the
 * caller to throw. Both public functions pick a lead phrase and join it to OpenSSL's reason
 * through Sentence.
 */
#include "net/tls/tls_error.h"

#include <openssl/err.h>
#include <openssl/x509_vfy.h>

#include <string>

namespace net {

namespace {

std::string Sentence(std::string_view lead, std::string_view reason) {
  std::string text(lead);
  text.append(": ").append(reason).append(".");
  return text;
}

}  // namespace

ETlsError TlsFailure(TTlsPhase phase) {
  // The code is taken before the queue is cleared, since clearing drops it along with every older
  // entry.
  const unsigned long code = ERR_peek_last_error();
  ERR_clear_error();
  const char* reason = code != 0 ? ERR_reason_error_string(code) : nullptr;
  std::string text;
  if (reason) {
    text = reason;
  } else if (code != 0) {
    // OpenSSL has no text for this code, so its generic form is used, cut to fit the buffer if
    // need be.
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    text = buffer;
  } else {
    text = "no reason given";
  }
  return ETlsError(
      Sentence(phase == TTlsPhase::Handshake ? "TLS handshake failed" : "TLS error", text));
}

ETlsError CertificateError(long result, std::string_view host) {
  const std::string_view reason = X509_verify_cert_error_string(result);
  switch (result) {
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return ETlsError(Sentence("Certificate does not match " + std::string(host), reason));
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return ETlsError(Sentence("Expired certificate", reason));
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return ETlsError(Sentence("Certificate not yet valid", reason));
    default:
      return ETlsError(Sentence("Untrusted certificate", reason));
  }
}

}  // namespace net
