#include "widgets/palette.h"

#include <cstdlib>

namespace widgets {

QFont MakeFont(const QString& face, int stored_height, bool bold) {
  QFont font(face);
  // When the face is missing, fall back to one of the same kind rather than to any face at all.
  font.setStyleHint(face == QLatin1String(kCourierNewFace) ? QFont::TypeWriter : QFont::SansSerif);
  if (stored_height != 0) {
    font.setPixelSize(std::abs(stored_height));
  }
  font.setBold(bold);
  return font;
}

}  // namespace widgets
