/*
 * Builds throwaway CAs and server identities in memory. Each certificate goes through the same
 * steps: a new key, a blank certificate from NewCertificate, the issuer's name, the extensions,
 * and the signature last, because it covers all that was set before it. A root signs with its own
 * key, while an intermediate or a server certificate is signed with the key of the CA above it.
 * Issue hands the signed certificate and its key to a TTlsIdentity, which loads both into a server
 * context. OpenSSL failures on the way go to Check, which ends the process, so callers have no
 * errors to handle.
 */
#include "tests/support/test_certificates.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "net/address.h"

namespace testsupport {

namespace {

using TKey = std::unique_ptr<EVP_PKEY, TOpenSslFree>;
using TCertificate = std::unique_ptr<X509, TOpenSslFree>;

// No test can go on without its certificates, so a failure to make one ends the test program.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "making a test certificate: %s failed\n", what);
    ERR_print_errors_fp(stderr);
    std::abort();
  }
}

TKey NewKey() {
  TKey key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "EVP_EC_gen");
  return key;
}

// `value` is written in OpenSSL's configuration syntax, and some values are worked out from the
// certificates: "hash" digests the public key of `certificate`, and "keyid:always" copies the
// subject key identifier of `issuer`. So the public key must be set before this is called, and an
// issuer must already carry its identifier.
void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  Check(extension != nullptr, value.c_str());
  // The certificate stores a copy, appended at the end (-1), so the extension made here still has
  // to be freed.
  Check(X509_add_ext(certificate, extension, -1) == 1, "X509_add_ext");
  X509_EXTENSION_free(extension);
}

// A certificate for `subjectKey` named `commonName`, valid over the given span, not yet signed.
TCertificate NewCertificate(EVP_PKEY* subjectKey, const std::string& commonName,
                            std::chrono::seconds validFrom, std::chrono::seconds validUntil) {
  // Shared by all CAs in the process and atomic, so certificates made on several threads still get
  // different serial numbers.
  static std::atomic<long> serial{1};
  TCertificate certificate(X509_new());
  X509* x = certificate.get();
  Check(x != nullptr && X509_set_version(x, X509_VERSION_3) == 1, "X509_new");
  Check(ASN1_INTEGER_set(X509_get_serialNumber(x), serial++) == 1, "serial number");
  // Both spans are seconds from now, and a negative one lies in the past: hours(-1) becomes -3600,
  // a start one hour ago, which tolerates a clock that runs slightly behind.
  Check(X509_gmtime_adj(X509_getm_notBefore(x), static_cast<long>(validFrom.count())) &&
            X509_gmtime_adj(X509_getm_notAfter(x), static_cast<long>(validUntil.count())),
        "validity");
  Check(X509_set_pubkey(x, subjectKey) == 1, "X509_set_pubkey");
  // The name still belongs to the certificate, so adding to it edits the certificate in place.
  // OpenSSL limits a common name to 64 characters; a longer one fails here and aborts.
  X509_NAME* name = X509_get_subject_name(x);
  Check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                                   -1, 0) == 1,
        "subject name");
  return certificate;
}

// Only whether the text parses as a numeric address matters; port 0 is a filler.
bool IsAddress(const std::string& name) {
  return net::NumericAddress(name, 0).has_value();
}

}  // namespace

void TOpenSslFree::operator()(EVP_PKEY* key) const {
  EVP_PKEY_free(key);
}
void TOpenSslFree::operator()(X509* certificate) const {
  X509_free(certificate);
}
void TOpenSslFree::operator()(SSL_CTX* context) const {
  SSL_CTX_free(context);
}

TTlsIdentity::TTlsIdentity(std::unique_ptr<X509, TOpenSslFree> certificate,
                           std::unique_ptr<EVP_PKEY, TOpenSslFree> key)
    : certificate_(std::move(certificate)),
      key_(std::move(key)),
      context_(SSL_CTX_new(TLS_server_method())) {
  SSL_CTX* context = context_.get();
  Check(context != nullptr, "SSL_CTX_new");
  // The certificate goes in first so that OpenSSL checks the key against it: a key that does not
  // match makes the second call fail. The context takes its own references to both.
  Check(SSL_CTX_use_certificate(context, certificate_.get()) == 1 &&
            SSL_CTX_use_PrivateKey(context, key_.get()) == 1,
        "server key and certificate");
  // Tickets let a client resume on a new connection; the context is the same for all of them.
  SSL_CTX_set_session_id_context(context, reinterpret_cast<const unsigned char*>("test"), 4);
}

// Call it before connections are made from the context, since each SSL object copies the limits
// when it is created.
void TTlsIdentity::LimitVersions(int lowest, int highest) {
  // OpenSSL allows versions before TLS 1.2 only at security level 0.
  if (highest != 0 && highest < TLS1_2_VERSION) {
    // Only the upper bound decides this: (TLS1_1_VERSION, TLS1_1_VERSION) lowers the level, while
    // (TLS1_VERSION, TLS1_3_VERSION) leaves it alone. The test for 0 is needed because 0, meaning
    // no limit, would otherwise compare as older than TLS 1.2. A later call does not raise the
    // level again.
    SSL_CTX_set_security_level(context_.get(), 0);
  }
  Check(SSL_CTX_set_min_proto_version(context_.get(), lowest) == 1 &&
            SSL_CTX_set_max_proto_version(context_.get(), highest) == 1,
        "protocol versions");
}

TTestCa::TTestCa(const std::string& commonName, const TCaTraits& traits) : key_(NewKey()) {
  certificate_ = NewCertificate(key_.get(), commonName, traits.ValidFrom, traits.ValidUntil);
  X509* x = certificate_.get();
  // Issuer and subject are the same name, which together with signing by its own key makes this a
  // root.
  Check(X509_set_issuer_name(x, X509_get_subject_name(x)) == 1, "issuer name");
  AddExtension(x, x, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(x, x, NID_key_usage, traits.KeyUsage);
  if (!traits.ExtendedKeyUsage.empty()) {
    AddExtension(x, x, NID_ext_key_usage, traits.ExtendedKeyUsage);
  }
  // Certificates issued later copy this identifier into their authority key identifier, so it
  // cannot be left out.
  AddExtension(x, x, NID_subject_key_identifier, "hash");
  // X509_sign returns the size of the signature, not 1, hence the comparison with 0.
  Check(X509_sign(x, key_.get(), EVP_sha256()) > 0, "X509_sign");
}

// `issuer` is used only during construction. The new CA's own key_ goes into its certificate and
// signs what it issues later; the signature on the certificate itself comes from the issuer's key.
TTestCa::TTestCa(const TTestCa& issuer, const std::string& commonName) : key_(NewKey()) {
  certificate_ =
      NewCertificate(key_.get(), commonName, std::chrono::hours(-1), std::chrono::hours(24 * 7));
  X509* x = certificate_.get();
  Check(X509_set_issuer_name(x, X509_get_subject_name(issuer.certificate_.get())) == 1,
        "issuer name");
  AddExtension(x, issuer.certificate_.get(), NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(x, issuer.certificate_.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(x, issuer.certificate_.get(), NID_subject_key_identifier, "hash");
  AddExtension(x, issuer.certificate_.get(), NID_authority_key_identifier, "keyid:always");
  Check(X509_sign(x, issuer.key_.get(), EVP_sha256()) > 0, "X509_sign");
}

std::string TTestCa::CertificatePem() const {
  const std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), &BIO_free);
  Check(out && PEM_write_bio_X509(out.get(), certificate_.get()) == 1, "PEM_write_bio_X509");
  char* data = nullptr;
  const long size = BIO_get_mem_data(out.get(), &data);
  // `data` points into the BIO's own buffer and has no terminating zero, so the bytes are copied
  // by length before `out` frees them.
  return std::string(data, static_cast<std::size_t>(size));
}

TTlsIdentity TTestCa::Issue(const std::vector<std::string>& names, std::chrono::seconds validFrom,
                            std::chrono::seconds validUntil) const {
  TKey key = NewKey();
  // The first name doubles as the common name. With no names the certificate is called "server"
  // and gets no subjectAltName at all.
  TCertificate certificate =
      NewCertificate(key.get(), names.empty() ? "server" : names.front(), validFrom, validUntil);
  X509* x = certificate.get();
  Check(X509_set_issuer_name(x, X509_get_subject_name(certificate_.get())) == 1, "issuer name");
  AddExtension(x, certificate_.get(), NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(x, certificate_.get(), NID_key_usage, "critical,digitalSignature");
  AddExtension(x, certificate_.get(), NID_ext_key_usage, "serverAuth");
  AddExtension(x, certificate_.get(), NID_authority_key_identifier, "keyid:always");
  std::string alternatives;
  for (const std::string& name : names) {
    alternatives +=
        (alternatives.empty() ? "" : ",") + std::string(IsAddress(name) ? "IP:" : "DNS:") + name;
  }
  if (!alternatives.empty()) {
    AddExtension(x, certificate_.get(), NID_subject_alt_name, alternatives);
  }
  // key_ is the CA's key; the local `key` belongs to the server and only its public half is in the
  // certificate.
  Check(X509_sign(x, key_.get(), EVP_sha256()) > 0, "X509_sign");
  return TTlsIdentity(std::move(certificate), std::move(key));
}

}  // namespace testsupport
