#pragma once
// Where the suite keeps its settings and which base is current.
//
// The suite directory is $ZUK11_DIR, or "zuk11" in the user's data directory when unset; it
// holds ZUK2.INI and Fond.bmp. In ZUK2.INI:
//   [General]  Ecole=<school's name>  couleur1..couleur4=<colours>  Base=<name of the current base>
//   [Bases]    <name>=<folder holding livres.dbf, eleves.dbf, document.dbf and lecteur.dbf>
// A relative folder is taken from the suite directory. Without Base (or with a name that is not
// listed), the first listed base is current; with no base listed, the suite directory itself.
#include <QList>
#include <QString>

namespace zuksyst {

struct Base {
    QString name;
    QString folder;   // absolute
};

// Ends with a separator.
QString suiteDir();
// An INI name given by a program, as a path: relative names are inside the suite directory.
QString settingsPath(const QString& iniName);
QString mainSettingsPath();

QList<Base> knownBases();
Base currentBase();
// Path of a table of `base` ("livres.dbf" ...), or of a file differing only in case when that
// is what the folder holds.
QString tablePath(const Base& base, const QString& fileName);
extern const char* const kTableFiles[4];

// Makes `base` current, adding it to [Bases] when it is not listed. Throws InOutError.
void makeCurrent(const Base& base);

// The suite's name and version, as the programs' caption.
QString versionAndName();

} // namespace zuksyst
