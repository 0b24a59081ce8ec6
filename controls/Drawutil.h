#pragma once
// Drawing helpers shared by the custom controls: colour shading, the default hint font, the
// system's hint look, and the optional system functions looked up at start-up.
#include "platform/system/Colors.h"
#include "platform/system/SystemLibrary.h"

#include <QFont>
#include <cstdint>

enum THintStyle : uint8_t { hsDefault, hsCustom, hsSystem };

// The channel moved towards the target by the percentage (16-bit arithmetic).
int16_t ShadeChannel(int16_t channel, int16_t target, int16_t percentage);
// Every channel moved towards white (percentage > 0) or black (otherwise).
int32_t ShadeRGB(int32_t rgb, int16_t percentage);
// ShadeRGB of the colour's current RGB value.
int32_t ShadeColor(TColor color, int16_t percentage);

// Reads the desktop's status font for a canvas of `pixelsPerInch`: `font` is replaced only when
// the font could be read. The two colours are always set, to the system's hint colours.
void GetSystemHintLook(QFont& font, int16_t pixelsPerInch, TColor& backgroundColor, TColor& textColor);

// Unit start-up: looks up the optional system functions, creates DefaultHintFont and registers
// its release at program end. Call once the application object exists.
void InitDrawutil();

// Null when the system does not offer the function.
extern zuk::RegQueryValueExFn RegQueryValueExProc;
extern zuk::SetWindowRgnFn SetWindowRgnProc;
// Created by InitDrawutil, released at program end.
extern QFont* DefaultHintFont;
