/*
 * Shades colours channel by channel, reads the desktop's hint look and fills the globals that hint
 * drawing depends on. ShadeColor resolves a colour to RGB and hands it to ShadeRGB, which runs
 * ShadeChannel on red, green and blue. GetSystemHintLook reads the font through
 * RegQueryValueExProc, so InitDrawutil has to run first; without that pointer the caller's font
 * stays and just the colours are set.
 */
#include "controls/Drawutil.h"

#include "platform/system/ExitProcs.h"
#include "platform/system/Registry.h"

#include <QFontMetrics>
#include <cstdlib>
#include <cstring>

zuk::RegQueryValueExFn RegQueryValueExProc = nullptr;
zuk::SetWindowRgnFn SetWindowRgnProc = nullptr;
QFont* DefaultHintFont = nullptr;

int16_t ShadeChannel(int16_t channel, int16_t target, int16_t percentage)
{
    // For channels 0..255 and percentages 0..100 the product fits 16 bits: at most 255 * 100 =
    // 25500. Channel 100 towards 255 by 50 gives 7750, then 100 + 77 = 177.
    const auto product = int16_t((target - channel) * percentage);
    return int16_t(channel + product / 100);
}

int32_t ShadeRGB(int32_t rgb, int16_t percentage)
{
    const auto magnitude = int16_t(std::abs(percentage));
    // Zero percent picks the black target, but a magnitude of 0 leaves the channels unchanged.
    const int16_t target = percentage > 0 ? 255 : 0;
    const int16_t red = ShadeChannel(int16_t(rgb & 0xFF), target, magnitude);
    const int16_t green = ShadeChannel(int16_t((rgb >> 8) & 0xFF), target, magnitude);
    const int16_t blue = ShadeChannel(int16_t((rgb >> 16) & 0xFF), target, magnitude);
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

int32_t ShadeColor(TColor color, int16_t percentage)
{
    return ShadeRGB(zuk::colorToRGB(color), percentage);
}

namespace {

// The font that the record describes: a positive height is the cell height, a negative one
// the character height, both in pixels.
QFont fontFromRecord(const zuk::LogFont16& rec)
{
    QFont font;
    // The name may fill the whole array without a closing zero, so the length is bounded by the
    // array.
    const QByteArray face(rec.faceName, int(strnlen(rec.faceName, sizeof rec.faceName)));
    if (!face.isEmpty())
        font.setFamily(QString::fromLatin1(face));
    if (rec.height < 0) {
        font.setPixelSize(-rec.height);
    } else if (rec.height > 0) {
        // The largest font whose cell (ascent and descent) fits the height.
        int size = rec.height;
        font.setPixelSize(size);
        while (size > 1 && QFontMetrics(font).height() > rec.height)
            font.setPixelSize(--size);
    }
    if (rec.weight > 0)
        font.setWeight(QFont::Weight(qBound(1, int(rec.weight), 1000)));
    font.setItalic(rec.italic != 0);
    font.setUnderline(rec.underline != 0);
    font.setStrikeOut(rec.strikeOut != 0);
    return font;
}

} // namespace

void GetSystemHintLook(QFont& font, int16_t pixelsPerInch, TColor& backgroundColor, TColor& textColor)
{
    zuk::RegKey key = 0;
    if (zuk::regOpenKey(zuk::HKeyCurrentUser, zuk::registry::WindowMetricsKey, &key) == zuk::RegSuccess) {
        // A shorter value leaves the rest of the record as a default font record.
        zuk::LogFont16 rec;
        // Keeps its failure value when the function was not found, and the font is then left
        // alone.
        int32_t status = -1;
        if (RegQueryValueExProc) {
            uint32_t size = sizeof rec;
            status = RegQueryValueExProc(key, "StatusFont", nullptr, nullptr, reinterpret_cast<uint8_t*>(&rec),
                                         &size);
        }
        zuk::regCloseKey(key);
        if (status == zuk::RegSuccess) {
            // A negative height turns positive here: -9 at 96 pixels per inch gives 864 / 72 = 12,
            // which fontFromRecord takes as a cell height.
            const auto product = int16_t(-rec.height * pixelsPerInch);
            rec.height = int16_t(product / 72);
            font = fontFromRecord(rec);
        }
    }
    textColor = zuk::sysColor(zuk::ColorInfoText);
    backgroundColor = zuk::sysColor(zuk::ColorInfoBk);
}

void InitDrawutil()
{
    auto lookUp = [](const char* module, const char* entry) -> void* {
        const zuk::ModuleHandle handle = zuk::loadLibrary(QString::fromLatin1(module));
        if (handle == 0)
            return nullptr;
        void* proc = zuk::getProcAddress(handle, entry);
        zuk::freeLibrary(handle);
        return proc;
    };
    RegQueryValueExProc = reinterpret_cast<zuk::RegQueryValueExFn>(lookUp("krnl386.exe", "RegQueryValueEx"));
    SetWindowRgnProc = reinterpret_cast<zuk::SetWindowRgnFn>(lookUp("user.exe", "SetWindowRgn"));
    // A repeated call refreshes the two pointers but keeps the font and registers no second
    // release.
    if (DefaultHintFont)
        return;
    DefaultHintFont = new QFont;
    DefaultHintFont->setFamily(QStringLiteral("MS Sans Serif"));
    DefaultHintFont->setPointSize(8);
    zuk::addExitProc([] {
        delete DefaultHintFont;
        DefaultHintFont = nullptr;
    });
}
