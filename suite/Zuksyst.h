#pragma once
// The suite library's functions with QString texts. A text that the library cannot take (more
// than 255 characters or a character outside Windows 1252) throws ConvertError, never cut.
#include <QString>
#include <cstdint>

namespace suite {

QString VERSIONETNOM();
QString LECODE(const QString& iniName);
QString QUELDIR();
// Refuses (InOutError) to go on when QUELDIR cannot give the suite directory, whose path then
// does not fit in the library's texts: every path the program would build from it would be
// relative to the current directory.
void checkSuiteDir();

// 32-bit RGB, red in the low byte.
uint32_t COULTEXTE(const QString& iniName);
uint32_t COULBOITE(const QString& iniName);
uint32_t COULGRILLE(const QString& iniName);
uint32_t COULFOND(const QString& iniName);

QString NOMBASE();
QString BASELIVR();
QString BASEELEV();
QString BASEDOC();
QString BASELECTEUR();

uint8_t AFFCHOIX();
void AFFMESSA(const QString& title, const QString& line1, const QString& line2);
void AFFILOGO();

} // namespace suite
