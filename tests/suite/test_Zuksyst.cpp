/*
 * Calls the suite library through its C++ wrappers, on a suite directory that ZUK11_DIR names. The
 * variable belongs to the whole process, so each test sets it before its first call and clears it
 * at its end. One test sends accented texts both ways, the other tries directory paths around the
 * length limit.
 */
#include "suite/Zuksyst.h"

#include "platform/core/Exception.h"
#include "platform/profile/IniFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The wrappers carry texts both ways in Windows 1252 and refuse what the library cannot take.
TEST(SuiteWrappers, TextsCrossTheLibraryIntact)
{
    QTemporaryDir dir;
    qputenv("ZUK11_DIR", dir.path().toLocal8Bit());
    zuk::IniFile ini(QDir(dir.path()).filePath(QStringLiteral("ZUK2.INI")));
    ini.writeString(QStringLiteral("General"), QStringLiteral("Ecole"), QStringLiteral("École Sœur-Thérèse"));
    ini.writeString(QStringLiteral("General"), QStringLiteral("couleur4"), QStringLiteral("65280"));
    ini.writeString(QStringLiteral("Bases"), QStringLiteral("Année 2027"), QStringLiteral("année"));

    EXPECT_EQ(suite::LECODE(QStringLiteral("ZUK2.INI")), QStringLiteral("École Sœur-Thérèse"));
    EXPECT_EQ(suite::COULGRILLE(QStringLiteral("ZUK2.INI")), 65280u);
    EXPECT_EQ(suite::NOMBASE(), QStringLiteral("Année 2027"));
    EXPECT_EQ(suite::BASELIVR(), QDir(dir.path()).filePath(QStringLiteral("année/livres.dbf")));
    EXPECT_EQ(suite::QUELDIR(), dir.path() + u'/');
    EXPECT_FALSE(suite::VERSIONETNOM().isEmpty());

    // The length of a text is held in one byte, so 255 characters fit and 256 do not. The arrow on
    // the next line is refused for another reason: Windows 1252 has no such character.
    EXPECT_THROW(suite::LECODE(QString(256, u'a')), zuk::ConvertError);
    EXPECT_THROW(suite::AFFMESSA(QStringLiteral("Titre"), QStringLiteral("→"), QString()), zuk::ConvertError);
    qunsetenv("ZUK11_DIR");
}

// A suite directory whose path the library cannot give stops the programs before they start.
TEST(SuiteWrappers, SuiteDirectoryThatDoesNotFitIsRefused)
{
    QTemporaryDir dir;
    const struct {
        int length; // of the directory's path, separator at the end included
        bool refused;
    } cases[] = {{255, false}, {256, true}, {400, true}};
    for (const auto& c : cases) {
        const QString base = dir.path() + QStringLiteral("/");
        // Pads the path to the wanted length: with a `base` of 20 characters and a length of 255,
        // 234 letters are added, and the final separator makes 255.
        const QString suiteDir = base + QString(c.length - base.size() - 1, u'd');
        qputenv("ZUK11_DIR", suiteDir.toLocal8Bit());
        if (c.refused) {
            try {
                suite::checkSuiteDir();
                ADD_FAILURE() << c.length << " not refused";
            } catch (const zuk::InOutError& e) {
                EXPECT_TRUE(e.message().startsWith(
                    QStringLiteral("Le chemin du dossier de la suite ne tient pas en 255 caractères")));
            }
        } else {
            EXPECT_NO_THROW(suite::checkSuiteDir()) << c.length;
            EXPECT_EQ(suite::QUELDIR(), suiteDir + u'/');
        }
    }
    qunsetenv("ZUK11_DIR");
}
