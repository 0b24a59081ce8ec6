/*
 * Locates the suite directory, and reads and writes the list of bases and the name of the current
 * one in its main INI file. Nothing is cached: each call works out the paths and reads the file
 * again, so a change made by makeCurrent() is seen by the next currentBase().
 */
#include "zuksyst/Suite.h"

#include "platform/profile/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zuksyst {

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kBases = QStringLiteral("Bases");

// cleanPath() drops a final separator except for the root: "/data/zuk11" gains one, "/" stays as
// it is.
QString withSeparator(QString dir)
{
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

} // namespace

// The exported functions pick a table by its index, so the order matters.
const char* const kTableFiles[4] = {"livres.dbf", "eleves.dbf", "document.dbf", "lecteur.dbf"};

QString suiteDir()
{
    QString dir = qEnvironmentVariable("ZUK11_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/zuk11");
    // A relative ZUK11_DIR is resolved against the process's working directory at each call.
    return withSeparator(QDir::cleanPath(QDir::current().absoluteFilePath(dir)));
}

QString settingsPath(const QString& iniName)
{
    return QDir::cleanPath(QDir(suiteDir()).absoluteFilePath(iniName));
}

QString mainSettingsPath()
{
    return settingsPath(QStringLiteral("ZUK2.INI"));
}

QList<Base> knownBases()
{
    const zuk::IniFile ini(mainSettingsPath());
    const QDir dir(suiteDir());
    QList<Base> bases;
    for (const QString& name : ini.readSection(kBases)) {
        const QString folder = ini.readString(kBases, name);
        // An entry without a folder is left out.
        if (!folder.isEmpty())
            bases.append({name, QDir::cleanPath(dir.absoluteFilePath(folder))});
    }
    return bases;
}

Base currentBase()
{
    const QString name = zuk::IniFile(mainSettingsPath()).readString(kGeneral, QStringLiteral("Base"));
    const QList<Base> bases = knownBases();
    for (const Base& b : bases)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return b;
    if (!bases.isEmpty())
        return bases.first();
    return {QString(), QDir::cleanPath(suiteDir())};
}

QString tablePath(const Base& base, const QString& fileName)
{
    const QDir dir(base.folder);
    if (!dir.exists(fileName)) {
        // Reached only when the exact name is missing. If nothing matches, the path asked for is
        // returned although no such file exists.
        const QStringList found = dir.entryList({fileName}, QDir::Files);   // name filters ignore case
        if (!found.isEmpty())
            return dir.filePath(found.first());
    }
    return dir.filePath(fileName);
}

void makeCurrent(const Base& base)
{
    zuk::IniFile ini(mainSettingsPath());
    bool known = false;
    for (const Base& b : knownBases())
        known = known || b.name.compare(base.name, Qt::CaseInsensitive) == 0;
    // A listed base keeps its recorded folder. A new one is written before Base names it, so a
    // failure here leaves the former base current.
    if (!known)
        ini.writeString(kBases, base.name, base.folder);
    ini.writeString(kGeneral, QStringLiteral("Base"), base.name);
}

QString versionAndName()
{
    return QStringLiteral("ZUK 11 - version " ZUK_VERSION);
}

} // namespace zuksyst
