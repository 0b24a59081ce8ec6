/*
 * Converts between QString and length-prefixed Windows 1252 texts; fitsText() applies the same
 * limits as writeText(), so a text it accepts can be written whole.
 */
#include "zuksyst/Text.h"

#include "platform/profile/Cp1252.h"

#include <cstring>

namespace zuksyst {

QString readText(const unsigned char* text)
{
    if (!text)
        return {};
    return zuk::fromCp1252(QByteArray(reinterpret_cast<const char*>(text + 1), text[0]));
}

bool fitsText(const QString& text)
{
    const auto bytes = zuk::toCp1252(text);
    return bytes && bytes->size() <= 255;
}

bool writeText(const QString& text, unsigned char* result)
{
    if (!result)
        return false;
    const auto bytes = zuk::toCp1252(text);
    // The length must fit in byte 0, where 256 would be stored as 0.
    if (!bytes || bytes->size() > 255) {
        result[0] = 0;
        return false;
    }
    result[0] = static_cast<unsigned char>(bytes->size());
    std::memcpy(result + 1, bytes->constData(), bytes->size());
    return true;
}

} // namespace zuksyst
