// <windows.h> comes first: <wincrypt.h> builds on its types.
#include <windows.h>

#include <wincrypt.h>

#include "tests/windows/certificate_store.h"

namespace testsupport {

namespace {

// A system store of the current user, closed with the object.
class TStore {
 public:
  // A store that cannot be opened leaves a null handle here, so callers check Get() before using
  // it.
  explicit TStore(const wchar_t* name) : store_(::CertOpenSystemStoreW(0, name)) {}
  ~TStore() {
    if (store_ != nullptr) {
      ::CertCloseStore(store_, 0);
    }
  }
  TStore(const TStore&) = delete;
  TStore& operator=(const TStore&) = delete;
  HCERTSTORE Get() const { return store_; }

 private:
  HCERTSTORE store_;
};

}  // namespace

std::vector<unsigned char> DerFromPem(std::string_view pem) {
  DWORD size = 0;
  // An empty text is turned away first, since a length of 0 would make the call read up to a
  // terminating null, which a string_view need not have. With no buffer given, the call only
  // reports the size needed.
  if (pem.empty() ||
      !::CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                              nullptr, &size, nullptr, nullptr)) {
    return {};
  }
  std::vector<unsigned char> der(size);
  if (!::CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                              der.data(), &size, nullptr, nullptr)) {
    return {};
  }
  // The second call sets `size` to the number of bytes it wrote.
  der.resize(size);
  return der;
}

bool AddToStore(const wchar_t* store, const std::vector<unsigned char>& der, const char* onlyFor) {
  const TStore opened(store);
  PCCERT_CONTEXT added = nullptr;
  if (opened.Get() == nullptr ||
      !::CertAddEncodedCertificateToStore(opened.Get(), X509_ASN_ENCODING, der.data(),
                                          static_cast<DWORD>(der.size()),
                                          CERT_STORE_ADD_REPLACE_EXISTING, &added)) {
    return false;
  }
  bool ok = true;
  // The limit is a property kept beside the certificate in the store; its DER bytes stay as they
  // were.
  if (onlyFor != nullptr) {
    LPSTR usages[] = {const_cast<LPSTR>(onlyFor)};
    CERT_ENHKEY_USAGE usage{1, usages};
    ok = ::CertSetEnhancedKeyUsage(added, &usage) != FALSE;
  }
  ::CertFreeCertificateContext(added);
  return ok;
}

bool RemoveFromStore(const wchar_t* store, const std::vector<unsigned char>& der) {
  const TStore opened(store);
  const PCCERT_CONTEXT wanted =
      ::CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
  if (opened.Get() == nullptr || wanted == nullptr) {
    if (wanted != nullptr) {
      ::CertFreeCertificateContext(wanted);
    }
    return false;
  }
  bool ok = true;
  // Each search starts from the beginning (the last nullptr), because the context found before is
  // already freed. With two copies the loop deletes twice, and the third search ends it; with
  // none, `ok` stays true.
  while (const PCCERT_CONTEXT found = ::CertFindCertificateInStore(
             opened.Get(), X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, wanted, nullptr)) {
    // Deleting frees `found`, deleted or not.
    if (!::CertDeleteCertificateFromStore(found)) {
      // Without leaving here, the next search could find the same certificate again, without end.
      ok = false;
      break;
    }
  }
  ::CertFreeCertificateContext(wanted);
  return ok;
}

}  // namespace testsupport
