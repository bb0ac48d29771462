#include "net/request.h"

namespace net {

namespace {

constexpr std::string_view LineEnd = "\r\n";

void AppendHeader(std::string& head, std::string_view name, std::string_view value) {
  head.append(name).append(": ").append(value).append(LineEnd);
}

}  // namespace

std::string BuildRequestHead(std::string_view target, std::string_view hostHeader,
                             std::string_view cookies) {
  std::string head;
  head.reserve(192 + target.size() + hostHeader.size() + cookies.size());
  head.append("GET ").append(target).append(" HTTP/1.1").append(LineEnd);
  AppendHeader(head, "Content-Type", "text/html");
  AppendHeader(head, "Host", hostHeader);
  AppendHeader(head, "Accept", "text/html, */*");
  AppendHeader(head, "User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
  if (!cookies.empty()) {
    AppendHeader(head, "Cookie", cookies);
  }
  head.append(LineEnd);
  return head;
}

}  // namespace net
