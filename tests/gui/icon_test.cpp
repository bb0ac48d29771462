// The program's icon as drawn at build time: it must read on a light and on a dark panel alike at
// every size, and the window icon's 32-pixel drawing keeps to 16 colours.
#include <gtest/gtest.h>
#include <QColor>
#include <QImage>
#include <QSet>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {

QImage Icon(int size) {
  return QImage(QStringLiteral(ICON_FOLDER "/%1/" APP_ID ".png").arg(size))
      .convertToFormat(QImage::Format_ARGB32);
}

// Relative luminance as the web's contrast rules define it, from 0 (black) to 1 (white).
double Luminance(const QColor& colour) {
  const auto linear = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

// From 1 (no difference) to 21 (black against white); text wants 4.5 at least.
double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mean contrast ratio against `panel` of the pixels the icon covers, laid over the panel.
double MeanContrast(const QImage& icon, const QColor& panel) {
  double sum = 0;
  int covered = 0;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      const QColor pixel = icon.pixelColor(x, y);
      if (pixel.alpha() < 128) {
        continue;
      }
      const double a = pixel.alphaF();
      const QColor shown = QColor::fromRgbF(a * pixel.redF() + (1 - a) * panel.redF(),
                                            a * pixel.greenF() + (1 - a) * panel.greenF(),
                                            a * pixel.blueF() + (1 - a) * panel.blueF());
      sum += ContrastRatio(shown, panel);
      ++covered;
    }
  }
  return covered == 0 ? 1 : sum / covered;
}

TEST(Icon, ReadsOnLightAndDarkPanelsAtEverySize) {
  const QColor panels[] = {QColor(Qt::white), QColor(0x1E, 0x1E, 0x1E)};
  for (const int size : {16, 32, 48, 256}) {
    const QImage icon = Icon(size);
    ASSERT_EQ(icon.size(), QSize(size, size)) << size;
    for (const QColor& panel : panels) {
      EXPECT_GE(MeanContrast(icon, panel), 4.5) << size << " px on " << panel.name().toStdString();
    }
  }
}

TEST(Icon, TheWindowIconsDrawingKeepsTo16Colours) {
  const QImage icon = Icon(32);
  QSet<QRgb> colours;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      colours.insert(icon.pixel(x, y));
    }
  }
  EXPECT_LE(colours.size(), 16);
}

}  // namespace
