// The exported functions. Nothing may leave them by exception: their callers are C.
#include "zuksyst/zuksyst.h"

#include "platform/profile/IniFile.h"
#include "zuksyst/Dialogs.h"
#include "zuksyst/Suite.h"
#include "zuksyst/Text.h"

#include <QtGlobal>

using namespace zuksyst;

// Keeps these functions visible to the callers even if the library is built with hidden symbols.
#define ZUK_EXPORT __attribute__((visibility("default")))

namespace {

// Runs `work`; a failure gives `fallback` and a warning on the console.
template <class T, class Work>
T safely(const char* name, T fallback, Work&& work) noexcept
{
    // T is deduced from `fallback`, and the result of `work` is converted to it. The first handler
    // can log the exception's text; the second catches whatever does not derive from
    // std::exception.
    try {
        return work();
    } catch (const std::exception& e) {
        qWarning("%s: %s", name, e.what());
    } catch (...) {
        qWarning("%s: erreur inattendue", name);
    }
    return fallback;
}

// `text` is a function, not a value, so that it runs inside safely() and a failure while computing
// the text is caught too. The bool only gives safely() a type to return; it is not used.
void giveText(const char* name, unsigned char* result, const auto& text) noexcept
{
    safely(name, false, [&] {
        const QString value = text();
        if (!writeText(value, result)) {
            qWarning("%s: « %s » ne tient pas en 255 caractères Windows 1252", name, qUtf8Printable(value));
            return false;
        }
        return true;
    });
}

// Default of every colour of the scheme.
constexpr int kDefaultColour = 15007485;

uint32_t colour(const char* name, const unsigned char* iniName, const char* key) noexcept
{
    // A failed read gives the same colour as a missing key, so the caller always gets a usable
    // value.
    return safely(name, uint32_t(kDefaultColour), [&] {
        const zuk::IniFile ini(settingsPath(readText(iniName)));
        return uint32_t(ini.readInteger(QStringLiteral("General"), QString::fromLatin1(key), kDefaultColour));
    });
}

// `which` is an index into kTableFiles, from 0 to 3, and is not checked. The current base is read
// again at each call, so a choice made through AFFCHOIX shows in the next path returned.
QString currentTable(int which)
{
    return tablePath(currentBase(), QString::fromLatin1(kTableFiles[which]));
}

} // namespace

extern "C" {

ZUK_EXPORT void VERSIONETNOM(unsigned char* result)
{
    giveText("VERSIONETNOM", result, [] { return versionAndName(); });
}

ZUK_EXPORT void LECODE(const unsigned char* iniName, unsigned char* result)
{
    // The school's name comes from the INI file the caller names, which need not be the one that
    // lists the bases.
    giveText("LECODE", result, [&] {
        return zuk::IniFile(settingsPath(readText(iniName))).readString(QStringLiteral("General"), QStringLiteral("Ecole"));
    });
}

ZUK_EXPORT void QUELDIR(unsigned char* result)
{
    giveText("QUELDIR", result, [] { return suiteDir(); });
}

// The key numbers follow the order of these four lines, not that of the header, where COULFOND
// comes last.
ZUK_EXPORT uint32_t COULTEXTE(const unsigned char* iniName) { return colour("COULTEXTE", iniName, "couleur1"); }
ZUK_EXPORT uint32_t COULFOND(const unsigned char* iniName) { return colour("COULFOND", iniName, "couleur2"); }
ZUK_EXPORT uint32_t COULBOITE(const unsigned char* iniName) { return colour("COULBOITE", iniName, "couleur3"); }
ZUK_EXPORT uint32_t COULGRILLE(const unsigned char* iniName) { return colour("COULGRILLE", iniName, "couleur4"); }

// Gives an empty text when no base is listed.
ZUK_EXPORT void NOMBASE(unsigned char* result)
{
    giveText("NOMBASE", result, [] { return currentBase().name; });
}

// The numbers must match the order of kTableFiles.
ZUK_EXPORT void BASELIVR(unsigned char* result) { giveText("BASELIVR", result, [] { return currentTable(0); }); }
ZUK_EXPORT void BASEELEV(unsigned char* result) { giveText("BASEELEV", result, [] { return currentTable(1); }); }
ZUK_EXPORT void BASEDOC(unsigned char* result) { giveText("BASEDOC", result, [] { return currentTable(2); }); }
ZUK_EXPORT void BASELECTEUR(unsigned char* result) { giveText("BASELECTEUR", result, [] { return currentTable(3); }); }

ZUK_EXPORT uint8_t AFFCHOIX(void)
{
    // 0 stands for a cancelled choice, a host without widgets and a failure alike.
    return safely("AFFCHOIX", uint8_t(0), [] { return uint8_t(chooseBase() ? 1 : 0); });
}

ZUK_EXPORT void AFFMESSA(const unsigned char* title, const unsigned char* line1, const unsigned char* line2)
{
    // The 0 is there only because safely() needs a value to return.
    safely("AFFMESSA", 0, [&] {
        showMessage(readText(title), readText(line1), readText(line2));
        return 0;
    });
}

ZUK_EXPORT void AFFILOGO(void)
{
    safely("AFFILOGO", 0, [] {
        showLogo();
        return 0;
    });
}

} // extern "C"
