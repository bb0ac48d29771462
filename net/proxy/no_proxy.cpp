/*
 * Decides whether a host is on a list of exceptions. A host that parses as a numeric address is
 * compared bit by bit with the entries that are addresses or ranges; any other host is compared as
 * a lower-case name with each entry and its subdomains. The two ways never mix for one host.
 */
#include "net/proxy/no_proxy.h"

#include <algorithm>
#include <optional>
#include <string>

#include "net/address.h"
#include "net/ascii_case.h"

namespace net {

namespace {

std::string_view WithoutTrailingDot(std::string_view name) {
  return !name.empty() && name.back() == '.' ? name.substr(0, name.size() - 1) : name;
}

// Gives nullopt for a host name, which is how callers tell names from addresses. The port 0 is a
// filler, as only the octets are used.
std::optional<std::string> OctetsOf(std::string_view text) {
  if (!text.empty() && text.front() == '[' && text.back() == ']') {
    text = text.substr(1, text.size() - 2);
  }
  const std::optional<TAddress> address = NumericAddress(text, 0);
  return address ? std::optional<std::string>(address->Octets()) : std::nullopt;
}

// Whether the address `octets` lies in the range `entry`, an address with an optional "/bits".
bool InRange(const std::string& octets, std::string_view entry) {
  const std::size_t slash = entry.find('/');
  const std::optional<std::string> network = OctetsOf(entry.substr(0, slash));
  // Addresses of different lengths have no common range, and equal lengths keep the loop below
  // inside both strings.
  if (!network || network->size() != octets.size()) {
    return false;
  }
  std::size_t bits = octets.size() * 8;
  // Without a slash every bit must agree. A prefix longer than the address makes the entry match
  // nothing.
  if (slash != std::string_view::npos) {
    const std::optional<std::uint16_t> prefix = ParsePort(entry.substr(slash + 1));
    if (!prefix || *prefix > bits) {
      return false;
    }
    bits = *prefix;
  }
  for (std::size_t bit = 0; bit < bits; ++bit) {
    const auto mask = static_cast<unsigned char>(0x80 >> (bit % 8));
    if ((static_cast<unsigned char>(octets[bit / 8]) & mask) !=
        (static_cast<unsigned char>((*network)[bit / 8]) & mask)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool NoProxyCovers(std::string_view list, std::string_view host) {
  if (list == "*") {
    return true;
  }
  const std::optional<std::string> address = OctetsOf(host);
  const std::string name = LowerAscii(WithoutTrailingDot(host));
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t end = std::min(list.find_first_of(", \t", at), list.size());
    std::string_view entry = list.substr(at, end - at);
    at = end + 1;
    // Separators in a row, as in "a, b", leave empty entries between them.
    if (entry.empty()) {
      continue;
    }
    if (address) {
      if (InRange(*address, entry)) {
        return true;
      }
      continue;
    }
    if (entry.front() == '.') {
      entry.remove_prefix(1);
    }
    const std::string domain = LowerAscii(WithoutTrailingDot(entry));
    // The added dot keeps "example.com" from covering "badexample.com". An entry of just "." ends
    // up empty and covers nothing.
    if (!domain.empty() &&
        (name == domain || (name.size() > domain.size() && name.ends_with("." + domain)))) {
      return true;
    }
  }
  return false;
}

}  // namespace net
