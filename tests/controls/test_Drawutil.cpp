/*
 * Checks colour shading, the look of the system hint and the setup of the drawing helpers against
 * a simulated registry and system library. The shading tests compare results channel by channel.
 * The hint tests store a font record in the registry, call GetSystemHintLook and look at the font
 * and the two colours it hands back. The registry, the library modules, the entry pointers and the
 * default font are global, so a test that changes them resets them and then calls InitDrawutil
 * again.
 */
#include "controls/Drawutil.h"

#include "platform/system/ExitProcs.h"
#include "platform/system/Registry.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <cstring>
#include <gtest/gtest.h>

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Red sits in the lowest byte and blue in the third, so 0x102030 gives (0x30, 0x20, 0x10).
Rgb channels(int32_t rgb)
{
    return {rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF};
}

// GoogleTest finds this by argument-dependent lookup and prints the channels in decimal when a
// comparison fails.
void PrintTo(const Rgb& c, std::ostream* os)
{
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

TEST(Shading, TableOfColours)
{
    // A positive percentage moves a channel toward 255, a negative one toward 0. Maroon's red at
    // 50: 128 + (255 - 128) * 50 / 100 = 128 + 63 = 191. Red at -50: 255 - 127 = 128, because
    // 127.5 is cut to 127.
    const struct {
        TColor colour;
        int16_t percentage;
        Rgb expected;
    } cases[] = {
        {clRed, 50, {255, 127, 127}},    {clRed, -50, {128, 0, 0}},     {clMaroon, 50, {191, 127, 127}},
        {clMaroon, -50, {64, 0, 0}},     {clWhite, -50, {128, 128, 128}}, {clBlack, 50, {127, 127, 127}},
        {clWhite, 50, {255, 255, 255}},  {clBlack, -50, {0, 0, 0}},      {0x102030, 0, {0x30, 0x20, 0x10}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(channels(ShadeColor(c.colour, c.percentage)), c.expected) << c.colour << " " << c.percentage;
}

TEST(Shading, HighByteIsClearedAndProductIsSixteenBit)
{
    EXPECT_EQ(ShadeRGB(int32_t(0x7F102030), 0), 0x102030);
    // (255 - 0) * 200 = 51000 wraps to -14536 in 16 bits: -145.
    EXPECT_EQ(ShadeChannel(0, 255, 200), -145);
    EXPECT_EQ(ShadeChannel(200, 0, 50), 100);
    EXPECT_EQ(ShadeChannel(1, 0, 50), 1); // the division truncates toward zero
}

TEST(Shading, SystemColourIsShadedByItsCurrentValue)
{
    const QPalette saved = QApplication::palette();
    QPalette p = saved;
    p.setColor(QPalette::Active, QPalette::Dark, QColor(100, 0, 200));
    QApplication::setPalette(p);
    // 100 + 155 * 50 / 100 = 177, 0 + 127 = 127 and 200 + 55 * 50 / 100 = 227.
    EXPECT_EQ(channels(ShadeColor(clBtnShadow, 50)), (Rgb{177, 127, 227}));
    QApplication::setPalette(saved);
}

class HintLook : public ::testing::Test {
protected:
    void SetUp() override { InitDrawutil(); }
    void TearDown() override
    {
        // The resets come first, since InitDrawutil must look up its entries in the restored
        // modules.
        zuk::registry::reset();
        zuk::systemlibrary::reset();
        InitDrawutil();
    }

    // Writes the record as raw bytes, the form in which the value is read back. Weight 700 is what
    // makes the resulting font bold.
    static void storeStatusFont(int16_t height, const char* face)
    {
        zuk::LogFont16 rec;
        rec.height = height;
        rec.weight = 700;
        std::strncpy(rec.faceName, face, sizeof rec.faceName - 1);
        zuk::registry::setValue(zuk::HKeyCurrentUser, zuk::registry::WindowMetricsKey, "StatusFont",
                                QByteArray(reinterpret_cast<const char*>(&rec), sizeof rec));
    }
};

TEST_F(HintLook, StatusFontHeightScalesToTheCanvas)
{
    storeStatusFont(-11, "DejaVu Sans");
    QFont font("Unchanged", 20);
    TColor background = 1;
    TColor text = 1;
    GetSystemHintLook(font, 96, background, text);
    EXPECT_EQ(font.family(), "DejaVu Sans");
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(background, zuk::sysColor(zuk::ColorInfoBk));
    EXPECT_EQ(text, zuk::sysColor(zuk::ColorInfoText));
}

// The scaled height: positive, the height of the character cell (ascent and descent); negative,
// the height of the characters alone, which is the font's pixel size.
TEST_F(HintLook, ScaledHeightIsACellOrACharacterHeight)
{
    // The size is -stored * pixelsPerInch / 72, cut toward zero: 11 * 96 / 72 = 14.67 gives a cell
    // of 14, while a stored 9 gives -12, a pixel size of 12. The sign thus flips, and a 0 marks
    // the column that does not apply.
    const struct {
        int16_t stored, pixelsPerInch, cell, pixelSize;
    } cases[] = {
        {-11, 96, 14, 0}, {-9, 96, 12, 0}, {-8, 120, 13, 0}, {9, 96, 0, 12}, {12, 72, 0, 12},
    };
    for (const auto& c : cases) {
        storeStatusFont(c.stored, "DejaVu Sans");
        QFont font("Unchanged", 20);
        TColor background = 1;
        TColor text = 1;
        GetSystemHintLook(font, c.pixelsPerInch, background, text);
        if (c.cell > 0) {
            // The largest font whose cell fits the height.
            EXPECT_LE(QFontMetrics(font).height(), c.cell) << c.stored << " " << c.pixelsPerInch;
            // One pixel more must overflow the cell; without this check a font that is far too
            // small would pass.
            QFont larger = font;
            larger.setPixelSize(font.pixelSize() + 1);
            EXPECT_GT(QFontMetrics(larger).height(), c.cell) << c.stored << " " << c.pixelsPerInch;
        } else {
            EXPECT_EQ(font.pixelSize(), c.pixelSize) << c.stored << " " << c.pixelsPerInch;
        }
    }
}

TEST_F(HintLook, FontKeptWhenNothingCanBeRead)
{
    const std::function<void()> systems[] = {
        [] { zuk::registry::removeKey(zuk::HKeyCurrentUser, zuk::registry::WindowMetricsKey); },
        [] { zuk::registry::removeValue(zuk::HKeyCurrentUser, zuk::registry::WindowMetricsKey, "StatusFont"); },
        [] {
            // The entry pointer was filled by the earlier InitDrawutil, so removing the module has
            // an effect only after another call.
            zuk::systemlibrary::removeModule("krnl386.exe");
            InitDrawutil();
        },
    };
    for (const auto& setUpSystem : systems) {
        zuk::registry::reset();
        zuk::systemlibrary::reset();
        InitDrawutil();
        setUpSystem();
        QFont font("Unchanged", 20);
        TColor background = 1;
        TColor text = 1;
        GetSystemHintLook(font, 96, background, text);
        EXPECT_EQ(font.family(), "Unchanged");
        EXPECT_EQ(font.pointSize(), 20);
        EXPECT_EQ(background, zuk::sysColor(zuk::ColorInfoBk));
        EXPECT_EQ(text, zuk::sysColor(zuk::ColorInfoText));
    }
}

TEST(InitDrawutil, FindsTheEntriesTheSystemOffers)
{
    const struct {
        bool kernel, user;
    } systems[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& s : systems) {
        zuk::systemlibrary::reset();
        if (!s.kernel)
            zuk::systemlibrary::removeModule("krnl386.exe");
        // An empty module covers a failed entry lookup, whereas the removed kernel module covers a
        // failed module lookup.
        if (!s.user)
            zuk::systemlibrary::setModule("user.exe", {}); // the module without the entry
        InitDrawutil();
        EXPECT_EQ(RegQueryValueExProc != nullptr, s.kernel);
        EXPECT_EQ(SetWindowRgnProc != nullptr, s.user);
    }
    zuk::systemlibrary::reset();
    InitDrawutil();
}

TEST(InitDrawutil, DefaultHintFontLivesUntilTheExitProcedures)
{
    InitDrawutil();
    ASSERT_NE(DefaultHintFont, nullptr);
    EXPECT_EQ(DefaultHintFont->family(), "MS Sans Serif");
    EXPECT_EQ(DefaultHintFont->pointSize(), 8);
    // The exit procedures must also null the pointer, and a later InitDrawutil must create the
    // font anew for the tests that follow.
    zuk::runExitProcs();
    EXPECT_EQ(DefaultHintFont, nullptr);
    InitDrawutil();
    EXPECT_NE(DefaultHintFont, nullptr);
}

} // namespace
