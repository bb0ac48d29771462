#include "widgets/palette.h"

#include <QStringList>
#include <cstdlib>

namespace widgets {

namespace {

// The faces tried after `face`, in order, when it is missing.
QStringList TwinFaces(const QString& face) {
#ifdef Q_OS_WIN
  // Windows may lack a design's face (Arial Unicode MS comes with Office; a bare Wine prefix has
  // none of them). Qt's own fallback can then be any face at all, even a math face whose line is
  // four times its text's height, which puts a page box's number outside the box. The twins
  // keep the faces' metrics; fonts-liberation's are what Wine finds on Linux.
  if (face == QLatin1String(MsSansSerifFace)) {
    return {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
            QStringLiteral("Liberation Sans")};
  }
  if (face == QLatin1String(CourierNewFace)) {
    return {QStringLiteral("Liberation Mono")};
  }
  if (face == QLatin1String(ArialUnicodeFace)) {
    return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
  }
  if (face == QLatin1String(ArialFace)) {
    return {QStringLiteral("Liberation Sans")};
  }
#else
  // The faces here are fonts-liberation's, which the package depends on.
  Q_UNUSED(face);
#endif
  return {};
}

}  // namespace

QFont MakeFont(const QString& face, int storedHeight, bool bold) {
  QFont font(face);
  font.setFamilies(QStringList{face} + TwinFaces(face));
  // When every face is missing, fall back to one of the same kind rather than to any face at all.
  font.setStyleHint(face == QLatin1String(CourierNewFace) ? QFont::TypeWriter : QFont::SansSerif);
  if (storedHeight != 0) {
    font.setPixelSize(std::abs(storedHeight));
  }
  font.setBold(bold);
  return font;
}

}  // namespace widgets
