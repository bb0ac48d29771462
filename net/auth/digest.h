// Digest (RFC 7616) for proxies: MD5 and SHA-256 with their -sess forms, qop=auth with the nonce
// count, and userhash; the hashes are QtCore's, so that no TLS library is loaded for them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/auth/auth_scheme.h"

namespace net {

// Whether `challenge` is a Digest challenge this client can answer: a known algorithm, and
// either no qop or one that allows "auth".
bool DigestCanAnswer(const TChallenge& challenge);

// Digest with `credentials`; `cnonce` makes each client nonce (random unless a test fixes it).
std::unique_ptr<TAuthScheme> MakeDigest(const TCredentials& credentials,
                                        std::function<std::string()> cnonce);

}  // namespace net
