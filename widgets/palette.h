// The concrete colours and font faces behind the names the window designs use, in one place.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace widgets {

// System colours. Linux offers no system colour scheme to ask, so these are the classic Windows
// defaults: black window text, a light-grey menu bar and button face, white highlighted text.
inline const QColor clWindowText{0x00, 0x00, 0x00};
inline const QColor clMenuBar{0xF0, 0xF0, 0xF0};
inline const QColor clHighlightText{0xFF, 0xFF, 0xFF};
inline const QColor clBtnFace{0xF0, 0xF0, 0xF0};
// The two edges of a bevel on a button-face surface (classic shadow and highlight).
inline const QColor clBtnShadow{0xA0, 0xA0, 0xA0};
inline const QColor clBtnHighlight{0xFF, 0xFF, 0xFF};

// Fixed colours.
inline const QColor clBlue{0, 0, 255};
inline const QColor clPurple{128, 0, 128};
inline const QColor clWhite{255, 255, 255};

#ifdef Q_OS_WIN
// The Windows faces the designs name, which Windows has.
inline constexpr char ArialFace[] = "Arial";
inline constexpr char ArialUnicodeFace[] = "Arial Unicode MS";
inline constexpr char CourierNewFace[] = "Courier New";
inline constexpr char MsSansSerifFace[] = "MS Sans Serif";
#else
// Faces used in place of the Windows faces the designs name. Liberation Sans and Liberation Mono
// share Arial's and Courier New's metrics, so texts keep their designed widths; the two other
// sans faces map to Liberation Sans too, as both are close to Arial in shape and width.
inline constexpr char ArialFace[] = "Liberation Sans";
inline constexpr char ArialUnicodeFace[] = "Liberation Sans";
inline constexpr char CourierNewFace[] = "Liberation Mono";
inline constexpr char MsSansSerifFace[] = "Liberation Sans";
#endif

// A font of `face` (or its first twin present) from a height as the designs store it: a negative
// height is the character height in pixels; a positive one (a cell height) is taken as a pixel size
// too, and 0 keeps the default size.
QFont MakeFont(const QString& face, int storedHeight, bool bold = false);

}  // namespace widgets
