/*
 * Checks reading and writing of INI files stored in Windows 1252. Reading runs on a prepared file
 * and on an absent one, where the caller's default must come back. Writing compares the whole file
 * afterwards, because one changed key must leave comments, order and line ends alone. Failed
 * writes must raise InOutError.
 */
#include "platform/core/Exception.h"
#include "platform/profile/Cp1252.h"
#include "platform/profile/IniFile.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zuk::IniFile;

namespace {

// The text must fit in Windows 1252, as the optional is dereferenced unchecked.
QByteArray cp1252(const QString& text)
{
    return *zuk::toCp1252(text);
}

} // namespace

TEST(IniFile, ReadsWithoutRegardToCaseAndFallsBackToDefaults)
{
    QTemporaryDir dir;
    // Holds the awkward inputs on purpose: spaces around '=' and after the value, accents, a
    // hexadecimal number, a number followed by text, and an empty value.
    const QString path = testutil::writeFile(dir.filePath("ZUK2.INI"),
        cp1252(QStringLiteral("; réglages\r\n[General]\r\nEcole = École Jules-Ferry \r\ncouleur1=255\r\n"
                              "couleur2=0x1F\r\ncouleur3=12 ans\r\ncouleur4=\r\n\r\n[Bases]\r\nDémo=base\r\nAutre=/x\r\n")));
    const IniFile ini(path);
    EXPECT_EQ(ini.readString("general", "ECOLE"), QStringLiteral("École Jules-Ferry"));
    EXPECT_EQ(ini.readString("General", "absent", "défaut"), QStringLiteral("défaut"));
    EXPECT_EQ(ini.readString("Nulle", "Ecole", "d"), QStringLiteral("d"));
    EXPECT_EQ(ini.readString("Bases", "ecole", "d"), QStringLiteral("d")) << "a key belongs to its own section";
    // Keys come back in file order and with the spelling of the file, although the section is
    // found whatever its case.
    EXPECT_EQ(ini.readSection("BASES"), QStringList({QStringLiteral("Démo"), QStringLiteral("Autre")}));
    EXPECT_TRUE(ini.sectionExists("bases"));
    EXPECT_FALSE(ini.sectionExists("Imprimante"));

    struct Row { const char* key; int expected; };
    // 0x1F reads as 31. "12 ans" is not cut down to 12: like the empty and the absent value, it
    // gives the default 7.
    const Row rows[] = {{"couleur1", 255}, {"couleur2", 31}, {"couleur3", 7}, {"couleur4", 7}, {"couleur9", 7}};
    for (const Row& r : rows)
        EXPECT_EQ(ini.readInteger("General", r.key, 7), r.expected) << r.key;

    // An absent file is no error when reading; it behaves like an empty one.
    const IniFile missing(dir.filePath("absent.ini"));
    EXPECT_EQ(missing.readString("General", "Ecole", "x"), QStringLiteral("x"));
    EXPECT_EQ(missing.readInteger("General", "couleur1", 15007485), 15007485);
    EXPECT_TRUE(missing.readSection("General").isEmpty());
}

TEST(IniFile, WritingOneKeyKeepsEveryOtherLine)
{
    struct Row {
        const char* name;
        const char* before;   // nullptr: no file
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // A replaced line is written anew with the caller's spelling and no spaces, so "BASE = old"
    // becomes "base=new". New lines take the line end the file already uses, and CR LF in a new
    // file.
    const Row rows[] = {
        {"new file", nullptr, "General", "base", "Démo", "[General]\r\nbase=Démo\r\n"},
        {"replace keeps comments and order",
         "; c\r\n[General]\r\nA=1\r\nBASE = old\r\nC=3\r\n[Bases]\r\nx=y\r\n", "general", "base", "new",
         "; c\r\n[General]\r\nA=1\r\nbase=new\r\nC=3\r\n[Bases]\r\nx=y\r\n"},
        {"new key goes before the blank line of the next section",
         "[General]\r\nA=1\r\n\r\n[Bases]\r\nx=y\r\n", "General", "B", "2",
         "[General]\r\nA=1\r\nB=2\r\n\r\n[Bases]\r\nx=y\r\n"},
        {"new key in the last section without a final line end", "[General]\r\nA=1", "General", "B", "2",
         "[General]\r\nA=1\r\nB=2\r\n"},
        {"new section after the others", "[General]\r\nA=1\r\n", "Bases", "Démo", "/d",
         "[General]\r\nA=1\r\n\r\n[Bases]\r\nDémo=/d\r\n"},
        {"LF file stays LF", "[General]\nA=1\n", "General", "A", "5", "[General]\nA=5\n"},
        {"LF file gets LF for new lines", "[General]\nA=1\n", "Imprimante", "Marge", "1", "[General]\nA=1\n\n[Imprimante]\nMarge=1\n"},
        {"commented key is not the key", "[General]\r\n;A=1\r\n", "General", "A", "2", "[General]\r\n;A=1\r\nA=2\r\n"},
    };
    for (const Row& r : rows) {
        QTemporaryDir dir;
        const QString path = dir.filePath("ZUK2.INI");
        if (r.before)
            testutil::writeFile(path, cp1252(QString::fromUtf8(r.before)));
        IniFile ini(path);
        ini.writeString(r.section, r.key, QString::fromUtf8(r.value));
        // Read from disk while ini is still alive: writeString must save at once, not on
        // destruction. The next check asks the same object, so its own copy must be up to date as
        // well.
        EXPECT_EQ(zuk::fromCp1252(testutil::readFile(path)), QString::fromUtf8(r.after)) << r.name;
        EXPECT_EQ(ini.readString(r.section, r.key), QString::fromUtf8(r.value)) << r.name;
    }
}

TEST(IniFile, WritesWindows1252AndIntegers)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath("a.ini"));
    ini.writeString("General", "Ecole", QStringLiteral("Cœur d'élèves"));
    ini.writeInteger("General", "couleur1", -12);
    // One byte per character: 0x9C, 0xE9 and 0xE8 stand for œ, é and è. The second key goes after
    // the first in the same section.
    EXPECT_EQ(testutil::readFile(ini.fileName()), QByteArray("[General]\r\nEcole=C\x9C" "ur d'\xE9l\xE8ves\r\ncouleur1=-12\r\n"));
    EXPECT_EQ(ini.readInteger("General", "couleur1"), -12);
}

TEST(IniFile, FailedWritesRaiseInOutError)
{
    QTemporaryDir dir;
    // Construction accepts a path in a folder that does not exist; only the write fails.
    IniFile inMissingFolder(dir.filePath("nulle/part/ZUK2.INI"));
    EXPECT_THROW(inMissingFolder.writeString("General", "A", "1"), zuk::InOutError);

    IniFile ini(dir.filePath("b.ini"));
    try {
        ini.writeString("General", "Ecole", QStringLiteral("学校"));
        ADD_FAILURE() << "wrote a character outside Windows 1252";
    } catch (const zuk::InOutError& e) {
        // The message must name the character that cannot be stored, so the user can find it.
        EXPECT_TRUE(e.message().contains(QStringLiteral("学"))) << e.message().toStdString();
    }
    // The refusal has to come before the file is created.
    EXPECT_FALSE(QFile::exists(ini.fileName())) << "nothing written";
}
