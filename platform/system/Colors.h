#pragma once
// Colour values of the old platform: a signed 32-bit number, red in the low byte; a negative
// value -(n + 1) stands for the current value of system colour n, read from the application's
// palette at the moment of the conversion.
#include <QColor>
#include <cstdint>

using TColor = int32_t;

// Plain RGB colours.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

// System colours: -(n + 1) for system colour number n.
inline constexpr TColor clScrollBar = -1;
inline constexpr TColor clBackground = -2;
inline constexpr TColor clActiveCaption = -3;
inline constexpr TColor clInactiveCaption = -4;
inline constexpr TColor clMenu = -5;
inline constexpr TColor clWindow = -6;
inline constexpr TColor clWindowFrame = -7;
inline constexpr TColor clMenuText = -8;
inline constexpr TColor clWindowText = -9;
inline constexpr TColor clCaptionText = -10;
inline constexpr TColor clActiveBorder = -11;
inline constexpr TColor clInactiveBorder = -12;
inline constexpr TColor clAppWorkSpace = -13;
inline constexpr TColor clHighlight = -14;
inline constexpr TColor clHighlightText = -15;
inline constexpr TColor clBtnFace = -16;
inline constexpr TColor clBtnShadow = -17;
inline constexpr TColor clGrayText = -18;
inline constexpr TColor clBtnText = -19;
inline constexpr TColor clInactiveCaptionText = -20;
inline constexpr TColor clBtnHighlight = -21;
inline constexpr TColor cl3DDkShadow = -22;
inline constexpr TColor cl3DLight = -23;
inline constexpr TColor clInfoText = -24;
inline constexpr TColor clInfoBk = -25;

namespace zuk {

// System colour numbers used by name.
inline constexpr int ColorInfoText = 23;
inline constexpr int ColorInfoBk = 24;

// Current RGB value (red in the low byte) of system colour `index`, from the application's
// palette; black for an unknown number.
int32_t sysColor(int index);

// The RGB value of a colour: a system colour gives its current value, an RGB value itself.
int32_t colorToRGB(TColor color);

// Conversions between the two integer forms and QColor (QColor's own integer form keeps blue
// in the low byte, so it is never used for these values).
QColor toQColor(TColor color);
TColor fromQColor(const QColor& color);

} // namespace zuk
