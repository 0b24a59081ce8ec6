/*
 * Checks the conversions between TColor numbers and QColor, and the lookup of system colours in
 * the application's palette. Plain RGB values convert directly, while system colours are resolved
 * when asked for, so a palette change shows at once.
 */
#include "platform/system/Colors.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

TEST(Colors, RgbValuesKeepRedInTheLowByte)
{
    EXPECT_EQ(zuk::toQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(zuk::toQColor(clMaroon), QColor(128, 0, 0));
    EXPECT_EQ(zuk::toQColor(clBlue), QColor(0, 0, 255));
    // Red 1 fills the low byte, green 2 the next and blue 3 the third, which gives 0x030201.
    EXPECT_EQ(zuk::fromQColor(QColor(1, 2, 3)), 0x030201);
    // The high byte of an RGB value is not part of the colour.
    EXPECT_EQ(zuk::colorToRGB(0x7F000080), clMaroon);
}

TEST(Colors, SystemColoursFollowTheApplicationPalette)
{
    const QPalette saved = QApplication::palette();
    QPalette p = saved;
    p.setColor(QPalette::Active, QPalette::Dark, QColor(10, 20, 30));
    p.setColor(QPalette::Active, QPalette::Base, QColor(250, 240, 230));
    p.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(1, 2, 3));
    QApplication::setPalette(p);
    // 10, 20 and 30 are 0x0A, 0x14 and 0x1E, with red lowest.
    EXPECT_EQ(zuk::colorToRGB(clBtnShadow), 0x1E140A);
    EXPECT_EQ(zuk::colorToRGB(clWindow), zuk::fromQColor(QColor(250, 240, 230)));
    EXPECT_EQ(zuk::sysColor(zuk::ColorInfoBk), 0x030201);
    EXPECT_EQ(zuk::toQColor(clBtnShadow), QColor(10, 20, 30));
    // The palette belongs to the whole application, so other tests would otherwise see these
    // colours.
    QApplication::setPalette(saved);
    EXPECT_EQ(zuk::colorToRGB(clBtnShadow), zuk::fromQColor(saved.color(QPalette::Active, QPalette::Dark)));
}

TEST(Colors, UnknownSystemColourIsBlack)
{
    EXPECT_EQ(zuk::colorToRGB(-200), clBlack);
}

} // namespace
