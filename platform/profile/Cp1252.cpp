/*
 * Converts between QString and Windows 1252 bytes through one code page object, created on first
 * use and shared.
 */
#include "platform/profile/Cp1252.h"

#include "platform/core/CodePage.h"

namespace zuk {

namespace {

const CodePage& cp1252()
{
    static const CodePage page = CodePage::byNumber(1252);
    return page;
}

} // namespace

QString fromCp1252(const QByteArray& bytes)
{
    return cp1252().decode(bytes);
}

std::optional<QByteArray> toCp1252(const QString& text)
{
    return cp1252().encode(text);
}

QChar firstNonCp1252(const QString& text)
{
    QString bad;
    // An encoding that succeeds, or fails without naming a character, gives a null QChar.
    if (cp1252().encode(text, &bad) || bad.isEmpty())
        return {};
    return bad.front();
}

} // namespace zuk
