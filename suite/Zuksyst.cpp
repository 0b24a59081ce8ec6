/*
 * Wraps the suite library's calls, which exchange texts as a length byte followed by Windows 1252
 * characters. InText builds such a text for a parameter, and textOf() gives the library a buffer
 * and reads the result back. Conversion happens before the call, so a refused text never reaches
 * the library.
 */
#include "suite/Zuksyst.h"

#include "platform/core/Exception.h"
#include "platform/profile/Cp1252.h"
#include "zuksyst/zuksyst.h"

#include <algorithm>

namespace suite {

namespace {

// "ABC" becomes 3, 'A', 'B', 'C', with zeros after it. The length must fit the first byte, hence
// the limit of 255.
struct InText {
    explicit InText(const QString& text)
    {
        const auto b = zuk::toCp1252(text);
        if (!b || b->size() > 255)
            throw zuk::ConvertError(
                QStringLiteral("Le texte '%1' ne peut pas être transmis à la bibliothèque de la suite").arg(text));
        bytes[0] = static_cast<unsigned char>(b->size());
        std::copy(b->begin(), b->end(), bytes + 1);
    }
    unsigned char bytes[ZUK_TEXT_ROOM] = {};
};

QString outText(const unsigned char* room)
{
    return zuk::fromCp1252(QByteArray(reinterpret_cast<const char*>(room + 1), room[0]));
}

template <class Call>
QString textOf(Call&& call)
{
    // Starts as an empty text, so a call that writes nothing gives an empty string.
    unsigned char room[ZUK_TEXT_ROOM] = {};
    call(room);
    return outText(room);
}

} // namespace

QString VERSIONETNOM() { return textOf(::VERSIONETNOM); }
QString LECODE(const QString& iniName)
{
    const InText ini(iniName);
    return textOf([&](unsigned char* room) { ::LECODE(ini.bytes, room); });
}
QString QUELDIR() { return textOf(::QUELDIR); }

void checkSuiteDir()
{
    if (QUELDIR().isEmpty())
        throw zuk::InOutError(QStringLiteral("Le chemin du dossier de la suite ne tient pas en 255 caractères : le "
                                             "programme ne peut pas démarrer. Placez la suite dans un dossier dont "
                                             "le chemin est plus court."));
}

// The temporary text lives until the end of the full expression, so its bytes stay valid during
// the call; the same holds for the three below.
uint32_t COULTEXTE(const QString& iniName) { return ::COULTEXTE(InText(iniName).bytes); }
uint32_t COULBOITE(const QString& iniName) { return ::COULBOITE(InText(iniName).bytes); }
uint32_t COULGRILLE(const QString& iniName) { return ::COULGRILLE(InText(iniName).bytes); }
uint32_t COULFOND(const QString& iniName) { return ::COULFOND(InText(iniName).bytes); }

QString NOMBASE() { return textOf(::NOMBASE); }
QString BASELIVR() { return textOf(::BASELIVR); }
QString BASEELEV() { return textOf(::BASEELEV); }
QString BASEDOC() { return textOf(::BASEDOC); }
QString BASELECTEUR() { return textOf(::BASELECTEUR); }

uint8_t AFFCHOIX() { return ::AFFCHOIX(); }

void AFFMESSA(const QString& title, const QString& line1, const QString& line2)
{
    // The three texts are converted first: when one is refused, no message is shown.
    const InText t(title), a(line1), b(line2);
    ::AFFMESSA(t.bytes, a.bytes, b.bytes);
}

void AFFILOGO() { ::AFFILOGO(); }

} // namespace suite
