/*
 * Decodes UTF-8 one character at a time and maps each to its Windows-1251 byte. DecodeOne moves
 * the caller's index past what it read, and failures of either step go through Fail, which throws
 * with the offset where the character began.
 */
#include "demo/win1251_encoding.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "quotes/win1251_code_page.h"

namespace demo {

namespace {

[[noreturn]] void Fail(const char* what, std::size_t offset) {
  char message[96];
  std::snprintf(message, sizeof message, "%s at byte %zu", what, offset);
  throw std::invalid_argument(message);
}

// Decodes the character starting at `i` and advances `i` past it.
char32_t DecodeOne(std::string_view utf8, std::size_t& i) {
  const std::size_t start = i;
  const auto lead = static_cast<unsigned char>(utf8[i++]);
  if (lead < 0x80) {
    return lead;
  }
  int length = 0;
  char32_t c = 0;
  // 0xC0 and 0xC1 could only start overlong forms, so they are refused as leads. The mask keeps
  // the payload bits: D0 9F gives 0x10, then 0x10 << 6 | 0x1F = 0x41F.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0FU;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07U;
  } else {
    Fail("malformed UTF-8", start);
  }
  for (int k = 1; k < length; ++k) {
    if (i >= utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0U) != 0x80U) {
      Fail("malformed UTF-8", start);
    }
    c = (c << 6U) | (static_cast<unsigned char>(utf8[i++]) & 0x3FU);
  }
  // Overlong forms and surrogates are malformed; nothing above 0x10FFFF gets this far.
  const char32_t smallest = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
  if (c < smallest || (c >= 0xD800 && c <= 0xDFFF)) {
    Fail("malformed UTF-8", start);
  }
  return c;
}

}  // namespace

std::string Utf8ToWin1251(std::string_view utf8) {
  std::string result;
  // Each character takes at least one byte in UTF-8 and exactly one here, so this is enough.
  result.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    const char32_t c = DecodeOne(utf8, i);
    const int byte = quotes::win1251::ByteOf(c);
    if (byte < 0) {
      Fail("character without a Windows-1251 code", start);
    }
    result.push_back(static_cast<char>(byte));
  }
  return result;
}

}  // namespace demo
