#include "net/tls/tls_context.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <climits>

#include "net/tls/system_trust.h"
#include "net/tls/tls_error.h"

namespace net {

void TTlsContext::TFreeContext::operator()(SSL_CTX* context) const {
  SSL_CTX_free(context);
}

void TTlsContext::TFreeSession::operator()(SSL_SESSION* session) const {
  SSL_SESSION_free(session);
}

TTlsContext::TTlsContext() : context_(SSL_CTX_new(TLS_client_method())) {
  SSL_CTX* context = context_.get();
  if (!context || SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1) {
    throw TlsFailure(TTlsPhase::Setup);
  }
  // What the system trusts; there is no setting that skips the check.
  sys::TrustSystemCertificates(context);
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  // A server may not renegotiate in the middle of a response: the client reads, never answers.
  SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
  // Sessions are kept here, one for the site, rather than in OpenSSL's cache of many.
  SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
  SSL_CTX_sess_set_new_cb(context, &TTlsContext::OnNewSession);
  SSL_CTX_set_app_data(context, this);
  ERR_clear_error();
}

TTlsContext::~TTlsContext() = default;

void TTlsContext::AddTrustedCa(std::string_view pem) {
  const std::unique_ptr<BIO, decltype(&BIO_free)> in(
      BIO_new_mem_buf(pem.data(), static_cast<int>(std::min<std::size_t>(pem.size(), INT_MAX))),
      &BIO_free);
  X509_STORE* store = SSL_CTX_get_cert_store(context_.get());
  int added = 0;
  while (in) {
    const std::unique_ptr<X509, decltype(&X509_free)> certificate(
        PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr), &X509_free);
    if (!certificate) {
      break;
    }
    if (X509_STORE_add_cert(store, certificate.get()) == 1) {
      ++added;
    }
  }
  // The loop ends on the PEM reader's "no start line" past the last certificate.
  ERR_clear_error();
  if (added == 0) {
    throw ETlsError("No CA certificate to trust.");
  }
}

SSL_SESSION* TTlsContext::SessionFor(std::string_view peer) const {
  return session_ && peer == sessionPeer_ ? session_.get() : nullptr;
}

void TTlsContext::KeepSessionsOf(SSL* ssl, const std::string* peer) {
  SSL_set_app_data(ssl, const_cast<std::string*>(peer));
}

int TTlsContext::OnNewSession(SSL* ssl, SSL_SESSION* session) {
  auto* self = static_cast<TTlsContext*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
  const auto* peer = static_cast<const std::string*>(SSL_get_app_data(ssl));
  if (!self || !peer) {
    return 0;
  }
  self->sessionPeer_ = *peer;
  self->session_.reset(session);
  // 1: the context now holds the reference OpenSSL handed over.
  return 1;
}

}  // namespace net
