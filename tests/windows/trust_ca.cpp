// Puts a CA certificate into the current user's "ROOT" store, or takes it out again, through the
// Windows API as any tool of the system would; the end-to-end tests let the program trust the
// TLS front's CA this way, since Windows has nothing like SSL_CERT_FILE:
//   trust_ca add|remove <ca.pem>
// Windows asks the user before a certificate goes into that store; Wine does not.
// <windows.h> comes first: <wincrypt.h> builds on its types.
#include <windows.h>

#include <wincrypt.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The DER bytes of the PEM certificate in `path`, or none.
std::vector<BYTE> ReadCertificate(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::string pem(std::istreambuf_iterator<char>(in), {});
  DWORD size = 0;
  if (pem.empty() ||
      !::CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                              nullptr, &size, nullptr, nullptr)) {
    return {};
  }
  std::vector<BYTE> der(size);
  if (!::CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                              der.data(), &size, nullptr, nullptr)) {
    return {};
  }
  der.resize(size);
  return der;
}

bool Add(HCERTSTORE store, const std::vector<BYTE>& der) {
  return ::CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(),
                                            static_cast<DWORD>(der.size()),
                                            CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != FALSE;
}

// Removes every copy of the certificate; none is no failure.
bool Remove(HCERTSTORE store, const std::vector<BYTE>& der) {
  const PCCERT_CONTEXT wanted =
      ::CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
  if (wanted == nullptr) {
    return false;
  }
  bool ok = true;
  while (const PCCERT_CONTEXT found = ::CertFindCertificateInStore(
             store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, wanted, nullptr)) {
    // Deleting frees `found`, found or not.
    if (!::CertDeleteCertificateFromStore(found)) {
      ok = false;
      break;
    }
  }
  ::CertFreeCertificateContext(wanted);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view action = argc == 3 ? argv[1] : "";
  if (action != "add" && action != "remove") {
    std::fprintf(stderr, "usage: trust_ca add|remove <ca.pem>\n");
    return 2;
  }
  const std::vector<BYTE> der = ReadCertificate(argv[2]);
  if (der.empty()) {
    std::fprintf(stderr, "trust_ca: no PEM certificate in %s\n", argv[2]);
    return 1;
  }
  const HCERTSTORE store = ::CertOpenSystemStoreW(0, L"ROOT");
  if (store == nullptr) {
    std::fprintf(stderr, "trust_ca: cannot open the ROOT store (%lu)\n", ::GetLastError());
    return 1;
  }
  const bool ok = action == "add" ? Add(store, der) : Remove(store, der);
  if (!ok) {
    std::fprintf(stderr, "trust_ca: %s failed (%lu)\n", argv[1], ::GetLastError());
  }
  ::CertCloseStore(store, 0);
  return ok ? 0 : 1;
}
