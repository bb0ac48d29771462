#include "net/proxy/proxy_login.h"

namespace net {

namespace {

std::string Base64(const std::string& bytes) {
  static constexpr char Alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  encoded.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
    if (left > 1) {
      group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    }
    if (left > 2) {
      group |= static_cast<unsigned char>(bytes[i + 2]);
    }
    encoded += Alphabet[(group >> 18) & 63];
    encoded += Alphabet[(group >> 12) & 63];
    encoded += left > 1 ? Alphabet[(group >> 6) & 63] : '=';
    encoded += left > 2 ? Alphabet[group & 63] : '=';
  }
  return encoded;
}

}  // namespace

std::string TProxyCredentials::BasicAuthorization() const {
  return "Basic " + Base64(User + ":" + Password);
}

}  // namespace net
