// TLS failures as the user sees them: one short sentence that says what failed, with OpenSSL's
// reason, so that a refused certificate, a certificate for another host, an expired one and a
// failed handshake read differently.
#pragma once

#include <string_view>

#include "net/errors.h"

namespace net {

enum class TTlsPhase {
  Setup,      // making the client's TLS settings
  Handshake,  // agreeing on the secure connection
  Connected,  // reading or writing over it
};

// The error for OpenSSL's failure in `phase`, from the reason last put in its error queue, which
// it then clears: "TLS handshake failed: <reason>." during the handshake, "TLS error: <reason>."
// otherwise.
ETlsError TlsFailure(TTlsPhase phase);

// The error for a server certificate that verification refused with `result` (an X509_V_ERR_
// code) on a connection to `host`:
//   "Certificate does not match <host>: <reason>."  for another host name or IP address
//   "Expired certificate: <reason>."                 for a certificate past its end
//   "Certificate not yet valid: <reason>."           for one before its start
//   "Untrusted certificate: <reason>."               for every other refusal
ETlsError CertificateError(long result, std::string_view host);

}  // namespace net
