#include "resources/pictures.h"

#include <QString>

// The pictures are compiled into a static library, so their registration has to be pulled in
// explicitly; the macro must stand outside any namespace.
static void RegisterPictures() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(quotvane);
    return true;
  }();
  (void)registered;
}

namespace pictures {

QIcon ProgramIcon() {
  RegisterPictures();
  return QIcon(QStringLiteral(":/quotvane.png"));
}

QPixmap AboutPicture() {
  RegisterPictures();
  return QPixmap(QStringLiteral(":/about.jpg"));
}

}  // namespace pictures
