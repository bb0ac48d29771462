// The challenges of a 401 or 407 answer (RFC 9110, section 11): every WWW- or Proxy-Authenticate
// value, each holding one or more challenges, each a scheme with a token68 or parameters.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

struct TChallenge {
  std::string Scheme;   // as the server wrote it ("negotiate" and "Negotiate" are one scheme)
  std::string Token68;  // "Negotiate <token>": the token; empty when none came
  std::vector<std::pair<std::string, std::string>> Params;  // names as written, values unquoted
  bool Malformed = false;  // its parameters could not be read to the end

  bool Is(std::string_view scheme) const;
  // The value of the parameter `name` (without regard to case), or nullptr.
  const std::string* Param(std::string_view name) const;
};

// Every challenge in `values`, in the order they came. A value that goes wrong part-way keeps
// the challenges before it and marks the one it was in as malformed; reading goes on at the next
// comma, so that one bad challenge cannot hide the others.
std::vector<TChallenge> ParseChallenges(const std::vector<std::string>& values);

}  // namespace net
