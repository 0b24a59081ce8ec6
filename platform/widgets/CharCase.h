#pragma once
// Case forced on entry in an edit: typed and pasted letters become capitals within Windows 1252,
// one character for one (ß stays ß, µ has no capital there).
#include <QString>

class QLineEdit;

namespace zuk {

enum class CharCase { Normal, Upper };

// Each character to its capital when that capital is a Windows 1252 character.
QString toUpperCp1252(const QString& text);

// Installs or removes the upper-case filter of `edit`; text set by code is left as it is.
void applyCharCase(QLineEdit* edit, CharCase charCase);

} // namespace zuk
