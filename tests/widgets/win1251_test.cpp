// The window's Windows-1251 conversions. Where Qt has a Windows-1251 codec (through ICU, as on
// Debian) they must give exactly what it gives, for every byte and every character; everywhere
// every byte must come back from the screen as it went there.
#include "widgets/win1251.h"

#include <gtest/gtest.h>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <string>
#include <vector>

void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

using widgets::FromWin1251;
using widgets::ToWin1251;

std::string EveryByte() {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) {
    bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

std::string Bytes(const QByteArray& array) {
  return std::string(array.constData(), static_cast<std::size_t>(array.size()));
}

std::string Hex(const std::string& bytes) {
  std::string hex;
  for (const char byte : bytes) {
    static const char digits[] = "0123456789ABCDEF";
    hex += digits[static_cast<unsigned char>(byte) >> 4];
    hex += digits[static_cast<unsigned char>(byte) & 15];
    hex += ' ';
  }
  return hex;
}

TEST(Win1251, EveryByteComesBackFromTheScreenAsItWent) {
  const std::string bytes = EveryByte();
  const QString text = FromWin1251(bytes);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(Hex(ToWin1251(text)), Hex(bytes));
  EXPECT_EQ(text[0x98].unicode(), 0x0098) << "the unassigned byte";
  EXPECT_EQ(text[0xC0].unicode(), 0x0410) << "А";
  EXPECT_EQ(text[0xB9].unicode(), 0x2116) << "№";
}

class Win1251AgainstQt : public testing::Test {
 protected:
  void SetUp() override {
    if (!QStringDecoder("windows-1251").isValid()) {
      GTEST_SKIP() << "this Qt has no Windows-1251 codec to compare with";
    }
  }

  static QString QtDecoded(const std::string& bytes) {
    QStringDecoder decoder("windows-1251");
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }

  // As the conversion was made before it had a table of its own.
  static std::string QtEncoded(const QString& text) {
    QStringEncoder encoder("windows-1251", QStringConverter::Flag::ConvertInvalidToNull);
    return Bytes(encoder.encode(text));
  }
};

TEST_F(Win1251AgainstQt, EveryByteDecodesAlike) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(FromWin1251(one), QtDecoded(one)) << "byte " << byte;
  }
  EXPECT_EQ(FromWin1251(EveryByte()), QtDecoded(EveryByte()));
}

TEST_F(Win1251AgainstQt, EveryCharacterEncodesAlike) {
  // Every character of the code page, and every other character of the basic plane, most of which
  // the code page cannot hold.
  for (const QChar c : QtDecoded(EveryByte())) {
    EXPECT_EQ(Hex(ToWin1251(QString(c))), Hex(QtEncoded(QString(c))))
        << "U+" << std::hex << int{c.unicode()};
  }
  QString plane;
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (!QChar::isSurrogate(c)) {
      plane += QChar(static_cast<char16_t>(c));
    }
  }
  const std::string mine = ToWin1251(plane);
  const std::string qts = QtEncoded(plane);
  ASSERT_EQ(mine.size(), qts.size());
  const auto differ = std::mismatch(mine.begin(), mine.end(), qts.begin()).first;
  EXPECT_TRUE(differ == mine.end())
      << "first difference at U+" << std::hex << int{plane[differ - mine.begin()].unicode()};
}

TEST_F(Win1251AgainstQt, CharactersBeyondThePlaneAndBrokenSurrogatesEncodeAlike) {
  const char16_t high = 0xD83D;  // with `low`, U+1F600
  const char16_t low = 0xDE00;
  const std::vector<std::u16string> texts = {
      {u'a', high, low, u'b'},  // a whole character beyond the plane
      {high, low},
      {u'a', high},  // a text that ends inside a character
      {high},
      {high, u'\x0410'},  // a high half without its low half
      {high, high, low},
      {u'a', low, u'b'},  // a low half alone
      {low, high},
      {u'\xFEFF', u'a'},  // a byte-order mark is a character like any other here
  };
  for (const std::u16string& text : texts) {
    const QString q(reinterpret_cast<const QChar*>(text.data()),
                    static_cast<qsizetype>(text.size()));
    EXPECT_EQ(Hex(ToWin1251(q)), Hex(QtEncoded(q))) << "text " << testing::PrintToString(text);
  }
}

}  // namespace
