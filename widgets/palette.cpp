#include "widgets/palette.h"

#include <cstdlib>

namespace widgets {

QFont MakeFont(const QString& face, int storedHeight, bool bold) {
  QFont font(face);
  // When the face is missing, fall back to one of the same kind rather than to any face at all.
  font.setStyleHint(face == QLatin1String(CourierNewFace) ? QFont::TypeWriter : QFont::SansSerif);
  if (storedHeight != 0) {
    font.setPixelSize(std::abs(storedHeight));
  }
  font.setBold(bold);
  return font;
}

}  // namespace widgets
