#pragma once
// Windows 1252 text, one byte per character, as the suite's settings files and library texts use.
#include <QByteArray>
#include <QString>
#include <optional>

namespace zuk {

QString fromCp1252(const QByteArray& bytes);

// The bytes of `text`, or nothing when a character has no place in Windows 1252.
std::optional<QByteArray> toCp1252(const QString& text);

// The first character of `text` that Windows 1252 cannot hold, or a null QChar.
QChar firstNonCp1252(const QString& text);

} // namespace zuk
