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

    EXPECT_THROW(suite::LECODE(QString(256, u'a')), zuk::ConvertError);
    EXPECT_THROW(suite::AFFMESSA(QStringLiteral("Titre"), QStringLiteral("→"), QString()), zuk::ConvertError);
    qunsetenv("ZUK11_DIR");
}
