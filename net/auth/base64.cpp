/*
 * Converts between bytes and base64 text by regrouping bits: the encoder cuts three bytes into
 * four 6-bit digits, and the decoder collects digits until a whole byte is ready. The decoder
 * settles padding and length first, then checks each digit as it goes.
 */
#include "net/auth/base64.h"

#include <cstdint>

namespace net {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DigitValue(char c) {
  if (c >= 'A' && c <= 'Z') {
    return c - 'A';
  }
  if (c >= 'a' && c <= 'z') {
    return c - 'a' + 26;
  }
  if (c >= '0' && c <= '9') {
    return c - '0' + 52;
  }
  return c == '+' ? 62 : c == '/' ? 63 : -1;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string encoded;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  encoded.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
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

std::optional<std::string> Base64Decode(std::string_view text) {
  std::size_t padding = 0;
  // Counts two '=' at most; a third stays among the digits and is refused there by DigitValue.
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
    ++padding;
  }
  const std::string_view digits = text.substr(0, text.size() - padding);
  // Padding, when present, fills the last group; without it the last group is 2 or 3 digits.
  if ((padding > 0 && text.size() % 4 != 0) || digits.size() % 4 == 1) {
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(digits.size() / 4 * 3 + 2);
  std::uint32_t group = 0;
  int bits = 0;
  for (const char c : digits) {
    const int value = DigitValue(c);
    if (value < 0) {
      return std::nullopt;
    }
    // Only the low `bits` bits are still unread; older ones are masked off or shifted out. For
    // "TWE=", 19 and 22 make 1238, and 1238 >> 4 is 77, 'M'; the next digit completes 'a'.
    group = (group << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((group >> bits) & 0xff);
    }
  }
  return bytes;
}

}  // namespace net
