#include "widgets/win1251.h"

#include <array>

#include "quotes/win1251_code_page.h"

namespace widgets {

namespace {

using quotes::win1251::UnassignedByte;

// The character of every byte. The unassigned byte passes through as the control character of
// the same number, as the platform converters do, so that no byte of a page is lost on screen.
constexpr std::array<char16_t, 256> Characters = [] {
  std::array<char16_t, 256> characters{};
  for (std::size_t byte = 0; byte < characters.size(); ++byte) {
    characters[byte] = byte < 0x80 || byte == UnassignedByte
                           ? static_cast<char16_t>(byte)
                           : quotes::win1251::UpperHalf[byte - 0x80];
  }
  return characters;
}();

}  // namespace

QString FromWin1251(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char byte : bytes) {
    *out++ = QChar(Characters[static_cast<unsigned char>(byte)]);
  }
  return text;
}

std::string ToWin1251(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c)) {
      if (i + 1 == size) {
        break;  // the rest of the character never came
      }
      if (QChar::isLowSurrogate(text[i + 1].unicode())) {
        ++i;  // a whole character beyond the code page: one byte for both halves
      }
      bytes.push_back('\0');
      continue;
    }
    const int byte = c == UnassignedByte ? c : quotes::win1251::ByteOf(c);
    bytes.push_back(byte < 0 ? '\0' : static_cast<char>(byte));
  }
  return bytes;
}

}  // namespace widgets
