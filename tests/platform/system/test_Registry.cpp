/*
 * Checks the emulated registry and system library calls, which answer through status codes,
 * handles and function pointers. Registry tests go through read(), which opens the key, queries
 * one value and closes the key again. Library tests load a module by name, ask it for an entry
 * and, for the window region, call the function found. Both stores are shared by the program and
 * can be altered by a test, so they are reset after each one.
 */
#include "platform/system/Registry.h"
#include "platform/system/SystemLibrary.h"

#include <QRegion>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        zuk::registry::reset();
        zuk::systemlibrary::reset();
    }

    // Returns the status of the open if that fails, leaving out untouched; otherwise the status of
    // the query. The size goes in as the room available and comes back as the length of the data,
    // to which out is then cut: "abc" read with room for 10 bytes gives 3.
    static int32_t read(const char* name, QByteArray& out, uint32_t bufferSize)
    {
        zuk::RegKey key = 0;
        const int32_t open = zuk::regOpenKey(zuk::HKeyCurrentUser, zuk::registry::WindowMetricsKey, &key);
        if (open != zuk::RegSuccess)
            return open;
        out = QByteArray(int(bufferSize), '\0');
        uint32_t size = bufferSize;
        const int32_t status =
            zuk::regQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<uint8_t*>(out.data()), &size);
        out.truncate(int(size));
        EXPECT_EQ(zuk::regCloseKey(key), zuk::RegSuccess);
        return status;
    }
};

TEST_F(RegistryTest, DesktopHasAStatusFontRecord)
{
    QByteArray data;
    ASSERT_EQ(read("StatusFont", data, 50), zuk::RegSuccess);
    ASSERT_EQ(data.size(), 50);
    zuk::LogFont16 rec;
    // Copies the raw bytes into the structure. This stays within the data only as long as
    // LogFont16 is no larger than the 50 bytes checked above.
    std::memcpy(&rec, data.constData(), sizeof rec);
    EXPECT_LT(rec.height, 0); // a character height
    EXPECT_NE(rec.faceName[0], '\0');
}

TEST_F(RegistryTest, ReadsWhatWasSetAndAnswersMissingValuesAndKeys)
{
    zuk::registry::setValue(zuk::HKeyCurrentUser, zuk::registry::WindowMetricsKey, "Other", "abc");
    QByteArray data;
    EXPECT_EQ(read("other", data, 10), zuk::RegSuccess); // names are case-blind
    EXPECT_EQ(data, "abc");
    // Three bytes do not fit into two, so the call answers with its own status instead of handing
    // over a shortened value as a success.
    EXPECT_EQ(read("Other", data, 2), zuk::RegMoreData);
    EXPECT_EQ(read("Nothing", data, 10), zuk::RegNotFound);

    zuk::registry::removeKey(zuk::HKeyCurrentUser, zuk::registry::WindowMetricsKey);
    EXPECT_EQ(read("StatusFont", data, 50), zuk::RegNotFound);
    EXPECT_EQ(zuk::regCloseKey(12345), zuk::RegInvalidHandle);
}

TEST_F(RegistryTest, EntriesFoundByModuleAndName)
{
    // An entry counts only in its own module: both names in the last two rows exist, but not
    // together. Module names are matched without regard to case.
    const struct {
        const char* module;
        const char* entry;
        bool found;
    } cases[] = {
        {"krnl386.exe", "RegQueryValueEx", true},
        {"USER.EXE", "SetWindowRgn", true},
        {"user.exe", "RegQueryValueEx", false},
        {"gdi.exe", "SetWindowRgn", false},
    };
    for (const auto& c : cases) {
        const zuk::ModuleHandle module = zuk::loadLibrary(c.module);
        EXPECT_EQ(module != 0 && zuk::getProcAddress(module, c.entry) != nullptr, c.found) << c.module << c.entry;
        zuk::freeLibrary(module);
    }

    zuk::systemlibrary::removeModule("krnl386.exe");
    // A module without entries still differs from a removed one: here the lookup of the entry
    // fails, while for krnl386.exe the load itself gives 0.
    zuk::systemlibrary::setModule("user.exe", {});
    EXPECT_EQ(zuk::loadLibrary("krnl386.exe"), 0u);
    EXPECT_EQ(zuk::getProcAddress(zuk::loadLibrary("user.exe"), "SetWindowRgn"), nullptr);
}

TEST_F(RegistryTest, WindowRegionShapesTheWindowAndIsRemovedWithNull)
{
    // The lookup returns an untyped function pointer, so the cast has to name the exact signature
    // of the function behind it.
    auto setRgn = reinterpret_cast<zuk::SetWindowRgnFn>(zuk::getProcAddress(zuk::loadLibrary("user.exe"), "SetWindowRgn"));
    ASSERT_NE(setRgn, nullptr);
    QWidget w;
    w.resize(20, 20);
    const QRegion region(0, 0, 10, 10, QRegion::Ellipse);
    EXPECT_NE(setRgn(&w, &region, true), 0);
    EXPECT_EQ(w.mask(), region);
    // A null region takes the mask away, and an empty mask() means that the widget has no shape of
    // its own.
    setRgn(&w, nullptr, true);
    EXPECT_TRUE(w.mask().isEmpty());
}

} // namespace
