// The certificates the system trusts to vouch for servers, in one small interface: OpenSSL's
// default store on POSIX systems (system_trust_posix.cpp), the system's "ROOT" and "CA" stores on
// Windows (system_trust_windows.cpp), where OpenSSL has no store of its own to look in.
#pragma once

#include <openssl/types.h>

namespace net::sys {

// Makes `context` trust what the system trusts, and nothing more.
void TrustSystemCertificates(SSL_CTX* context);

}  // namespace net::sys
