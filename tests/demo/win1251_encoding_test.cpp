// The site's UTF-8 to Windows-1251 conversion against Qt's codec, character by character.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <stdexcept>
#include <string>

#include "demo/win1251_encoding.h"

namespace {

TEST(DemoWin1251, EveryCharacterOfTheCodePageConvertsToItsByte) {
  QStringDecoder decoder("windows-1251");
  if (!decoder.isValid()) {
    GTEST_SKIP() << "this Qt has no Windows-1251 codec to compare with";
  }
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == 0x98) {
      continue;  // the one byte without a character
    }
    const char raw = static_cast<char>(byte);
    const QString character = decoder.decode(QByteArrayView(&raw, 1));
    const QByteArray utf8 = character.toUtf8();
    EXPECT_EQ(demo::Utf8ToWin1251(std::string_view(utf8.constData(), utf8.size())),
              std::string(1, raw))
        << "byte " << byte;
  }
}

TEST(DemoWin1251, RefusesMalformedTextAndForeignCharacters) {
  const char* const refused[] = {
      "\xD0",              // a sequence cut short
      "\xD0\x41",          // a lead byte without its continuation
      "\x80",              // a continuation byte alone
      "\xC0\x80",          // an overlong form
      "\xED\xA0\x80",      // a surrogate
      "\xE4\xB8\xAD",      // a CJK character
      "\xF0\x9F\x98\x80",  // an emoji
      "\xC2\x98",          // U+0098, not the character of byte 0x98 (there is none)
  };
  for (const char* text : refused) {
    EXPECT_THROW(demo::Utf8ToWin1251(text), std::invalid_argument) << text;
  }
  EXPECT_EQ(demo::Utf8ToWin1251("Ёж — «ёлка» №1"),
            "\xA8\xE6 \x97 \xAB\xB8\xEB\xEA\xE0\xBB \xB9"
            "1");
}

}  // namespace
