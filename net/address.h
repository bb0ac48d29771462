// Socket addresses: what a host name stands for, and the numeric addresses the sample site and the
// tests listen on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/sys/socket_address.h"

namespace net {

// A port number written in decimal digits, from 0 to 65535; nullopt for anything else.
std::optional<std::uint16_t> ParsePort(std::string_view digits);

// Every stream address of `host` (a name or a numeric address) on `port`, in the resolver's
// order. Throws ESocketError 11001 "Host not found." when there is none.
std::vector<TAddress> ResolveHost(const std::string& host, std::uint16_t port);

// The numeric IPv4 or IPv6 address `text` (no brackets, no name lookup) on `port`; nullopt when
// `text` is no such address.
std::optional<TAddress> NumericAddress(std::string_view text, std::uint16_t port);

// The loopback address of `family` on `port`, for callers that must not resolve anything.
TAddress LoopbackAddress(std::uint16_t port, TAddressFamily family = TAddressFamily::Ipv4);

}  // namespace net
