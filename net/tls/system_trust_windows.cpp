// Windows keeps the certificates it trusts in its certificate stores, which OpenSSL does not
// read: the roots of the "ROOT" store and the intermediates of the "CA" store that Windows lets
// vouch for servers are copied into each TLS context, as curl does. Servers on Windows often send
// no intermediates, and Windows then finds them in its CA store; an intermediate so copied still
// needs its root, since OpenSSL trusts a chain only up to a self-signed certificate. They are read
// once, when the first context is made.

// <windows.h> comes first: <wincrypt.h> builds on its types.
#include <windows.h>

#include <wincrypt.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "net/tls/system_trust.h"

namespace net::sys {

namespace {

struct TFreeCertificate {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using TCertificate = std::unique_ptr<X509, TFreeCertificate>;

// Whether Windows lets `certificate` vouch for servers: a root may be limited to other uses, by
// its own extension or by a setting of the store, and then it is not trusted for TLS servers.
bool TrustedForServers(PCCERT_CONTEXT certificate) {
  DWORD size = 0;
  if (!::CertGetEnhancedKeyUsage(certificate, 0, nullptr, &size)) {
    return ::GetLastError() == static_cast<DWORD>(CRYPT_E_NOT_FOUND);  // no limit at all
  }
  std::vector<BYTE> buffer(size);
  auto* usage = reinterpret_cast<CERT_ENHKEY_USAGE*>(buffer.data());
  if (!::CertGetEnhancedKeyUsage(certificate, 0, usage, &size)) {
    return false;
  }
  // An empty list means every use when Windows found no limit, and none when the limits exclude
  // each other.
  if (usage->cUsageIdentifier == 0) {
    return ::GetLastError() == static_cast<DWORD>(CRYPT_E_NOT_FOUND);
  }
  for (DWORD i = 0; i < usage->cUsageIdentifier; ++i) {
    if (std::string_view(usage->rgpszUsageIdentifier[i]) == szOID_PKIX_KP_SERVER_AUTH) {
      return true;
    }
  }
  return false;
}

// Whether `certificate` can vouch for others now: within its validity, and not barred from
// signing certificates by its key usage or its basic constraints.
bool CanSignNow(X509* certificate) {
  if (X509_cmp_current_time(X509_get0_notBefore(certificate)) >= 0 ||
      X509_cmp_current_time(X509_get0_notAfter(certificate)) <= 0) {
    return false;
  }
  const std::uint32_t flags = X509_get_extension_flags(certificate);
  if ((flags & EXFLAG_BCONS) != 0 && (flags & EXFLAG_CA) == 0) {
    return false;
  }
  return (X509_get_key_usage(certificate) & KU_KEY_CERT_SIGN) != 0;
}

// The certificates of the system store `name` that can vouch for servers. The intermediates' store
// may hold a self-signed certificate too, which Windows does not take for a root there: in
// OpenSSL's store it would be one.
void ReadStore(const wchar_t* name, bool roots, std::vector<TCertificate>& certificates) {
  const HCERTSTORE store = ::CertOpenSystemStoreW(0, name);
  if (store == nullptr) {
    return;
  }
  PCCERT_CONTEXT certificate = nullptr;
  while ((certificate = ::CertEnumCertificatesInStore(store, certificate)) != nullptr) {
    if ((certificate->dwCertEncodingType & X509_ASN_ENCODING) == 0 ||
        !TrustedForServers(certificate)) {
      continue;
    }
    const unsigned char* der = certificate->pbCertEncoded;
    TCertificate parsed(d2i_X509(nullptr, &der, static_cast<long>(certificate->cbCertEncoded)));
    if (parsed && CanSignNow(parsed.get()) && (roots || X509_self_signed(parsed.get(), 0) != 1)) {
      certificates.push_back(std::move(parsed));
    }
  }
  ::CertCloseStore(store, 0);
}

std::vector<TCertificate> ReadSystemStores() {
  std::vector<TCertificate> certificates;
  ReadStore(L"ROOT", true, certificates);
  ReadStore(L"CA", false, certificates);
  // A certificate OpenSSL cannot parse is left out, and leaves its reason behind.
  ERR_clear_error();
  return certificates;
}

}  // namespace

void TrustSystemCertificates(SSL_CTX* context) {
  static const std::vector<TCertificate> trusted = ReadSystemStores();
  X509_STORE* store = SSL_CTX_get_cert_store(context);
  for (const TCertificate& certificate : trusted) {
    X509_STORE_add_cert(store, certificate.get());
  }
  ERR_clear_error();
}

}  // namespace net::sys
