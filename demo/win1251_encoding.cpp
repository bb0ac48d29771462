#include "demo/win1251_encoding.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace demo {

namespace {

// The code points of bytes 0x80 to 0xFF; 0x98 is unassigned (0).
constexpr std::array<char32_t, 128> UpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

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
  result.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    const char32_t c = DecodeOne(utf8, i);
    if (c < 0x80) {
      result.push_back(static_cast<char>(c));
      continue;
    }
    std::size_t index = 0;
    while (index < UpperHalf.size() && UpperHalf[index] != c) {
      ++index;
    }
    if (index == UpperHalf.size()) {
      Fail("character without a Windows-1251 code", start);
    }
    result.push_back(static_cast<char>(0x80 + index));
  }
  return result;
}

}  // namespace demo
