// Draws the program's icon at any square size and saves it as PNG:
//   quotvane_draw_icon <size> <file.png>
// The picture is "o_0" in black strokes on a light rounded tile with a black rim, designed on a
// 32-pixel grid: the tile carries the glyph on a dark panel, the rim and the glyph stand out on a
// light one. At 32, the window icon's size, it is drawn on that grid without smoothing, in three
// colours; every other size is drawn smooth from the same shapes, so none is a scaled copy of
// another.
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QVector>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int Grid = 32;
const QColor Ink(0, 0, 0);
const QColor Tile(0xFF, 0xF4, 0xD6);

QImage DrawIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  const bool smooth = size != Grid;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, smooth);
  painter.scale(static_cast<double>(size) / Grid, static_cast<double>(size) / Grid);
  // The outlines lie on half-pixel lines of the grid, so at 32 each pen covers whole pixels: the
  // rim the outermost one, each 3-unit stroke three. Smaller, the rim stays one whole pixel wide
  // at the edge, or it would fade into a grey haze.
  const double rim = std::max(1.0, static_cast<double>(Grid) / size);
  painter.setPen(QPen(Ink, rim));
  painter.setBrush(Tile);
  painter.drawRoundedRect(QRectF(rim / 2, rim / 2, Grid - rim, Grid - rim), 6, 6);  // the tile
  painter.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(3.5, 15.5, 7, 8), 3, 3);      // the small "o"
  painter.drawLine(QPointF(13.5, 25.5), QPointF(17.5, 25.5));  // the underscore
  painter.drawRoundedRect(QRectF(20.5, 5.5, 7, 18), 3, 4);     // the tall "0"
  painter.end();
  if (!smooth) {
    // Only these colours occur; an indexed image keeps the file small and states it.
    image = image.convertToFormat(QImage::Format_Indexed8,
                                  QVector<QRgb>{qRgba(0, 0, 0, 0), Ink.rgba(), Tile.rgba()},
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
