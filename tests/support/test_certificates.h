// Certificates made at test time with OpenSSL: a CA of the test's own and the server identities
// it issues. Nothing with a private key or an end date is kept in the repository.
#pragma once

#include <openssl/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct TOpenSslFree {
  void operator()(EVP_PKEY* key) const;
  void operator()(X509* certificate) const;
  void operator()(SSL_CTX* context) const;
};

// What a TLS test server presents: a certificate and its key, ready as a server context that
// resumes sessions across the connections it serves.
class TTlsIdentity {
 public:
  TTlsIdentity(std::unique_ptr<X509, TOpenSslFree> certificate,
               std::unique_ptr<EVP_PKEY, TOpenSslFree> key);

  SSL_CTX* Context() const { return context_.get(); }
  // Limits the protocol versions the server speaks (TLS1_2_VERSION, TLS1_3_VERSION...; 0: any).
  void LimitVersions(int lowest, int highest);

 private:
  std::unique_ptr<X509, TOpenSslFree> certificate_;
  std::unique_ptr<EVP_PKEY, TOpenSslFree> key_;
  std::unique_ptr<SSL_CTX, TOpenSslFree> context_;
};

// How a CA's own certificate differs from a plain root's, for tests of what a client trusts.
struct TCaTraits {
  // Its validity, both counted from now.
  std::chrono::seconds ValidFrom = std::chrono::hours(-1);
  std::chrono::seconds ValidUntil = std::chrono::hours(24 * 7);
  // The keyUsage extension, as OpenSSL's configuration writes it.
  std::string KeyUsage = "critical,keyCertSign,cRLSign";
  // The extendedKeyUsage extension (e.g. "codeSigning"); none when empty.
  std::string ExtendedKeyUsage;
};

class TTestCa {
 public:
  // A root: its certificate is signed by its own key.
  explicit TTestCa(const std::string& commonName = "Quotvane test CA",
                   const TCaTraits& traits = {});
  // An intermediate CA whose certificate `issuer` signs.
  TTestCa(const TTestCa& issuer, const std::string& commonName);

  // The CA's certificate, which a client must trust to accept what the CA issues.
  std::string CertificatePem() const;

  // A server identity for `names` (host names, IPv4 or IPv6 addresses, each in the certificate's
  // subjectAltName), valid from `validFrom` to `validUntil`, both counted from now. The server
  // presents the identity's certificate alone, without the CA's.
  TTlsIdentity Issue(const std::vector<std::string>& names,
                     std::chrono::seconds validFrom = std::chrono::hours(-1),
                     std::chrono::seconds validUntil = std::chrono::hours(24)) const;

 private:
  std::unique_ptr<EVP_PKEY, TOpenSslFree> key_;
  std::unique_ptr<X509, TOpenSslFree> certificate_;
};

}  // namespace testsupport
