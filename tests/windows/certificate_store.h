// The current user's certificate stores, written through the Windows API as any tool of the system
// would: for tests of what a program trusts on Windows, which has nothing like SSL_CERT_FILE.
// Windows asks the user before a certificate goes into the "ROOT" store; Wine does not.
#pragma once

#include <string_view>
#include <vector>

namespace testsupport {

// The DER bytes of the first certificate in `pem`; empty when it holds none.
std::vector<unsigned char> DerFromPem(std::string_view pem);

// Puts the certificate into the system store `store` ("ROOT", "CA"...). With `onlyFor` (an OID such
// as "1.3.6.1.5.5.7.3.3"), the store limits it to that use, as the certificate manager can.
bool AddToStore(const wchar_t* store, const std::vector<unsigned char>& der,
                const char* onlyFor = nullptr);

// Takes every copy of the certificate out of `store`; none is no failure.
bool RemoveFromStore(const wchar_t* store, const std::vector<unsigned char>& der);

}  // namespace testsupport
