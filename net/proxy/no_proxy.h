// The hosts that are reached without a proxy, as curl reads its no_proxy setting.
#pragma once

#include <string_view>

namespace net {

// Whether `host` (a name or a numeric address, without IPv6 brackets) is one that `list` names:
// entries separated by commas or blanks, each a host name that also covers its subdomains (with or
// without a leading dot: "example.com" and ".example.com" both cover "www.example.com"), an IP
// address, or an address range ("192.168.0.0/16", "fd00::/8"). A list that is "*" alone covers
// every host. Names compare without regard to case and to a trailing dot.
bool NoProxyCovers(std::string_view list, std::string_view host);

}  // namespace net
