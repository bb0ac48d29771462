#include "widgets/win1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace widgets {

QString FromWin1251(std::string_view bytes) {
  QStringDecoder decoder("windows-1251");
  return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToWin1251(const QString& text) {
  QStringEncoder encoder("windows-1251", QStringConverter::Flag::ConvertInvalidToNull);
  const QByteArray bytes = encoder.encode(text);
  std::string result(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return result;
}

}  // namespace widgets
