// Draws the program's icon at any square size and saves it as PNG:
//   quotvane_draw_icon <size> <file.png>
// The picture is "o_0" in black outline on a transparent ground, designed on a 32-pixel grid.
// At 32, the window icon's size, it is drawn on that grid without smoothing, in two colours;
// every other size is drawn smooth from the same shapes, so none is a scaled copy of another.
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QVector>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kGrid = 32;

QImage DrawIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  const bool smooth = size != kGrid;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, smooth);
  painter.scale(static_cast<double>(size) / kGrid, static_cast<double>(size) / kGrid);
  // The shapes' outlines lie on whole grid lines, so a 3-unit pen covers whole pixels at 32.
  painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(2.5, 17.5, 9, 9), 4, 4);      // the small "o"
  painter.drawLine(QPointF(13.5, 27.5), QPointF(19.5, 27.5));  // the underscore
  painter.drawRoundedRect(QRectF(22.5, 3.5, 7, 23), 3, 5);     // the tall "0"
  painter.end();
  if (!smooth) {
    // Only two colours occur; an indexed image keeps the file small and states it.
    image = image.convertToFormat(QImage::Format_Indexed8,
                                  QVector<QRgb>{qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 255)},
                                  Qt::ThresholdDither | Qt::AvoidDither);
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 8 || size > 1024) {
    std::fprintf(stderr, "usage: quotvane_draw_icon <size 8-1024> <file.png>\n");
    return 2;
  }
  if (!DrawIcon(size).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "quotvane_draw_icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
