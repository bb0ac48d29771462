#include <openssl/ssl.h>

#include "net/tls/system_trust.h"

namespace net::sys {

void TrustSystemCertificates(SSL_CTX* context) {
  // The system's store where OpenSSL looks for it: on Debian, /etc/ssl/certs.
  SSL_CTX_set_default_verify_paths(context);
}

}  // namespace net::sys
