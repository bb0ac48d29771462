#include "net/request.h"

namespace net {

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view UserAgent = "Mozilla/3.0 (compatible; Indy Library)";

void AppendHeader(std::string& head, std::string_view name, std::string_view value) {
  head.append(name).append(": ").append(value).append(LineEnd);
}

}  // namespace

std::string BuildRequestHead(std::string_view target, std::string_view hostHeader,
                             std::string_view cookies, std::string_view proxyAuthorization) {
  std::string head;
  head.reserve(192 + target.size() + hostHeader.size() + cookies.size() +
               proxyAuthorization.size());
  head.append("GET ").append(target).append(" HTTP/1.1").append(LineEnd);
  AppendHeader(head, "Content-Type", "text/html");
  AppendHeader(head, "Host", hostHeader);
  AppendHeader(head, "Accept", "text/html, */*");
  AppendHeader(head, "User-Agent", UserAgent);
  if (!cookies.empty()) {
    AppendHeader(head, "Cookie", cookies);
  }
  if (!proxyAuthorization.empty()) {
    AppendHeader(head, "Proxy-Authorization", proxyAuthorization);
  }
  head.append(LineEnd);
  return head;
}

std::string BuildConnectHead(std::string_view authority, std::string_view proxyAuthorization) {
  std::string head;
  head.append("CONNECT ").append(authority).append(" HTTP/1.1").append(LineEnd);
  AppendHeader(head, "Host", authority);
  AppendHeader(head, "User-Agent", UserAgent);
  if (!proxyAuthorization.empty()) {
    AppendHeader(head, "Proxy-Authorization", proxyAuthorization);
  }
  head.append(LineEnd);
  return head;
}

}  // namespace net
