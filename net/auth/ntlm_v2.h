// NTLM (MS-NLMP) with NTLMv2 answers only, built on QtCore's MD4 and HMAC-MD5 as browsers and
// curl build it outside Windows. No LM or NTLMv1 answer is ever made.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/auth/auth_scheme.h"

namespace net {

// MD4 of the UTF-16LE password.
std::string NtHash(std::string_view password);
// HMAC-MD5 keyed with the NT hash over the UTF-16LE upper-case user and the domain.
std::string NtOwfV2(std::string_view password, std::string_view user, std::string_view domain);

struct TNtlmV2Answer {
  std::string Lm;  // LMv2, or 24 zero bytes when the server sent a time stamp
  std::string Nt;  // NTProofStr followed by the client's blob
};

// The answers to `serverChallenge` (8 bytes) with the client's 8-byte `clientChallenge`, the
// time `timestamp` (100 ns since 1601) and the server's target information.
TNtlmV2Answer NtlmV2Answer(const std::string& ntOwfV2, const std::string& serverChallenge,
                           const std::string& clientChallenge, std::uint64_t timestamp,
                           const std::string& targetInfo, bool serverTimestamp);

// NTLM with `credentials`; `clientChallenge` makes the client's 8 random bytes and `now` the time
// (both fixed by tests).
std::unique_ptr<TAuthScheme> MakeNtlmV2(const TCredentials& credentials,
                                        std::function<std::string()> clientChallenge,
                                        std::function<std::uint64_t()> now);
std::unique_ptr<TAuthScheme> MakeNtlmV2(const TCredentials& credentials);

}  // namespace net
