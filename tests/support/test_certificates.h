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

class TTestCa {
 public:
  explicit TTestCa(const std::string& commonName = "Quotvane test CA");

  // The CA's certificate, which a client must trust to accept what the CA issues.
  std::string CertificatePem() const;

  // A server identity for `names` (host names or IPv4 addresses, each in the certificate's
  // subjectAltName), valid from `validFrom` to `validUntil`, both counted from now.
  TTlsIdentity Issue(const std::vector<std::string>& names,
                     std::chrono::seconds validFrom = std::chrono::hours(-1),
                     std::chrono::seconds validUntil = std::chrono::hours(24)) const;

 private:
  std::unique_ptr<EVP_PKEY, TOpenSslFree> key_;
  std::unique_ptr<X509, TOpenSslFree> certificate_;
};

}  // namespace testsupport
