// Windows keeps the certificates it trusts in its certificate stores, which OpenSSL does not
// read: the certificates of the "ROOT" store that Windows trusts for server authentication are
// copied into each TLS context. They are read once, when the first context is made.

// <windows.h> comes first: <wincrypt.h> builds on its types.
#include <windows.h>

#include <wincrypt.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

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

std::vector<TCertificate> ReadRootStore() {
  std::vector<TCertificate> certificates;
  const HCERTSTORE store = ::CertOpenSystemStoreW(0, L"ROOT");
  if (store == nullptr) {
    return certificates;
  }
  PCCERT_CONTEXT certificate = nullptr;
  while ((certificate = ::CertEnumCertificatesInStore(store, certificate)) != nullptr) {
    if (certificate->dwCertEncodingType != X509_ASN_ENCODING || !TrustedForServers(certificate)) {
      continue;
    }
    const unsigned char* der = certificate->pbCertEncoded;
    if (X509* parsed = d2i_X509(nullptr, &der, static_cast<long>(certificate->cbCertEncoded))) {
      certificates.emplace_back(parsed);
    }
  }
  ::CertCloseStore(store, 0);
  // A certificate OpenSSL cannot parse is left out, and leaves its reason behind.
  ERR_clear_error();
  return certificates;
}

}  // namespace

void TrustSystemCertificates(SSL_CTX* context) {
  static const std::vector<TCertificate> roots = ReadRootStore();
  X509_STORE* store = SSL_CTX_get_cert_store(context);
  for (const TCertificate& root : roots) {
    X509_STORE_add_cert(store, root.get());
  }
  ERR_clear_error();
}

}  // namespace net::sys
