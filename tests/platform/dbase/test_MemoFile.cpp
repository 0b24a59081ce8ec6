/*
 * Checks that memo texts are found from a table's path, its version byte and the ten-character
 * pointer stored in a card. Sample tables cover versions 0x83 and 0x8B, and a small memo file
 * built by hand covers the lookup of the file name.
 */
#include "platform/dbase/MemoFile.h"

#include "common/TestUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using zuk::MemoFile;

TEST(MemoFile, ReadsTheMemosOfBothDbaseFormats)
{
    struct Case {
        const char* table;
        quint8 version;
        QByteArray pointer;
        QByteArray startsWith;
        qsizetype size;
    };
    // Pointers may be padded on either side; blank, out-of-range and non-numeric ones read as an
    // empty text. Size -1 skips the length check.
    const Case cases[] = {
        {"dbase_83.dbf", 0x83, "         1", "Our Original assortment...a little taste", -1},
        {"dbase_8b.dbf", 0x8B, "1         ", "First memo\r\n", 12},
        {"dbase_8b.dbf", 0x8B, "          ", "", 0},
        {"dbase_8b.dbf", 0x8B, "9999999999", "", 0},
        {"dbase_8b.dbf", 0x8B, "12ab      ", "", 0},
    };
    for (const Case& c : cases) {
        MemoFile memo;
        ASSERT_TRUE(memo.open(testutil::sharedTestData(QStringLiteral("dbf-samples/") + QLatin1String(c.table)), c.version));
        const QByteArray text = memo.read(c.pointer);
        EXPECT_TRUE(text.startsWith(c.startsWith)) << c.table << " " << text.left(40).constData();
        if (c.size >= 0) {
            EXPECT_EQ(text.size(), c.size) << c.table << " " << c.pointer.constData();
        }
        EXPECT_FALSE(text.contains('\x1A'));
    }
}

TEST(MemoFile, FindsTheFileWhateverTheCaseOfItsExtension)
{
    QTemporaryDir dir;
    // Two blocks of 512 bytes: memo 1 starts at 1 * 512, and 0x1A ends its text.
    QByteArray dbt(1024, '\0');
    dbt.replace(512, 8, "Bonjour\x1A");
    testutil::writeFile(dir.filePath(QStringLiteral("LIVRES.DBT")), dbt);
    MemoFile memo;
    ASSERT_TRUE(memo.open(dir.filePath(QStringLiteral("LIVRES.dbf")), 0x83));
    EXPECT_EQ(memo.read("         1"), QByteArray("Bonjour"));
    EXPECT_FALSE(memo.open(dir.filePath(QStringLiteral("AUTRE.dbf")), 0x83));
    // A failed open also drops the file opened before.
    EXPECT_TRUE(memo.read("         1").isEmpty());
}
