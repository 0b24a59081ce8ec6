#pragma once
// Length-prefixed Windows 1252 texts, as the library's callers pass them.
#include <QString>

namespace zuksyst {

QString readText(const unsigned char* text);
// False (and an empty text written) when `text` needs more than 255 bytes or a character that
// Windows 1252 lacks: a text is never cut.
bool writeText(const QString& text, unsigned char* result);
bool fitsText(const QString& text);

} // namespace zuksyst
