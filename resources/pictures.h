// The pictures compiled into the program.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace pictures {

// The program's icon, its 32-pixel drawing: the window icon of every window of the program.
QIcon ProgramIcon();

// The About box's picture, 135 x 87, as its JPEG holds it.
QPixmap AboutPicture();

}  // namespace pictures
