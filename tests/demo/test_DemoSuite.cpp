/*
 * Writes a complete demo suite into a temporary folder and checks it through the suite's own
 * lookup functions and table classes. The fixture generates the suite once and shares that folder
 * among its tests, with the environment variable ZUK11_DIR pointing to it while a test runs. Those
 * tests must therefore leave the shared files as they found them. The test that adds a card stands
 * outside the fixture and generates a suite of its own.
 */
#include "demo/DemoSuite.h"

#include "platform/core/Exception.h"
#include "platform/data/Table.h"
#include "platform/dbase/MdxKeeper.h"
#include "suite/Layouts.h"
#include "suite/Zuksyst.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using suite::CardTable;
using suite::Program;

namespace {

class DemoSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that the folder can be removed in TearDownTestSuite, after the last
        // test: deleting a QTemporaryDir deletes its folder too.
        dir = new QTemporaryDir;
        demo::writeDemoSuite(dir->path());
    }
    static void TearDownTestSuite() { delete dir; }
    void SetUp() override { qputenv("ZUK11_DIR", dir->path().toLocal8Bit()); }
    void TearDown() override { qunsetenv("ZUK11_DIR"); }

    static QString path(const QString& relative) { return QDir(dir->path()).filePath(relative); }
    static QTemporaryDir* dir;
};

QTemporaryDir* DemoSuite::dir = nullptr;

// Opens the table with the declaration and returns its visible cards' count.
int openAndCount(zuk::Table& table, const QString& path, const QList<zuk::FieldDef>& fields)
{
    // The file name and the declaration must both be in place before open(), which works from
    // them.
    table.setFileName(path);
    table.setDeclaredFields(fields);
    table.open();
    return table.recordCount();
}

} // namespace

TEST_F(DemoSuite, TheCurrentBaseOpensWithEveryProgramsLayouts)
{
    EXPECT_EQ(suite::NOMBASE(), QStringLiteral("Démo"));
    EXPECT_EQ(suite::LECODE(QStringLiteral("ZUK2.INI")), QStringLiteral("École élémentaire Les Tilleuls"));
    const demo::Counts counts;
    struct Row { CardTable table; QString path; int cards; };
    const Row rows[] = {
        {CardTable::Livres, suite::BASELIVR(), counts.livres},
        {CardTable::Eleves, suite::BASEELEV(), counts.eleves},
        {CardTable::Document, suite::BASEDOC(), counts.documents},
        {CardTable::Lecteur, suite::BASELECTEUR(), counts.prets},
    };
    for (const Row& r : rows) {
        for (Program p : {Program::Import, Program::Copy, Program::Print}) {
            const auto fields = suite::declaredFields(p, r.table);
            // Print may declare no fields for a table and is then skipped. An empty declaration
            // from Import or Copy is not skipped and goes on to the opening.
            if (p == Program::Print && fields.isEmpty())
                continue;
            zuk::Table table;
            EXPECT_EQ(openAndCount(table, r.path, fields), r.cards) << r.path.toStdString();
        }
    }
    // Books and documents carry a production index, as in a real base; pupils and loans none.
    EXPECT_EQ(QDir(path("demo")).entryList({"*.mdx", "*.MDX"}, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("document.mdx"), QStringLiteral("livres.mdx")}));
}

TEST_F(DemoSuite, CardsAreFrenchAndLoansHaveDates)
{
    zuk::Table books, loans;
    openAndCount(books, suite::BASELIVR(), suite::declaredFields(Program::Import, CardTable::Livres));
    bool ligature = false;
    for (books.first(); !books.eof(); books.next())
        ligature = ligature || books.fieldByName("TITRE")->asString().contains(QStringLiteral("Œ"));
    EXPECT_TRUE(ligature);

    openAndCount(loans, suite::BASELECTEUR(), suite::declaredFields(Program::Copy, CardTable::Lecteur));
    int dated = 0;
    // isValid() adds 1 or 0, so the sum equals the record count when no loan lacks a date.
    for (loans.first(); !loans.eof(); loans.next())
        dated += loans.fieldByName("EMPRUNT")->asDate().isValid();
    EXPECT_EQ(dated, loans.recordCount());

    EXPECT_FALSE(QImage(path("Fond.bmp")).isNull());
}

TEST_F(DemoSuite, ImportSourcesOpenAndTextFilesAreTabSeparatedWindows1252)
{
    // The import files have counts of their own, different from the default Counts of the base.
    const demo::Counts counts{20, 15, 15, 10};
    zuk::Table pupils;
    EXPECT_EQ(openAndCount(pupils, path("import/eleves.dbf"), suite::declaredFields(Program::Import, CardTable::Eleves)),
              counts.eleves);

    struct Row { const char* file; int lines; int fields; };
    const Row rows[] = {{"import/eleves.txt", counts.eleves, 4}, {"import/livres.txt", counts.livres, 12},
                        {"import/documents.txt", counts.documents, 6}};
    for (const Row& r : rows) {
        const QByteArray bytes = testutil::readFile(path(QString::fromLatin1(r.file)));
        ASSERT_TRUE(bytes.endsWith("\r\n")) << r.file;
        // Dropping the final CR LF avoids an empty last element. The split is on LF alone, so the
        // lines before the last keep their CR, which the loop checks; the last is recognised by
        // its address, not its text.
        const QList<QByteArray> lines = bytes.chopped(2).split('\n');
        EXPECT_EQ(lines.size(), r.lines) << r.file;
        for (const QByteArray& line : lines) {
            EXPECT_TRUE(line.endsWith('\r') || &line == &lines.last()) << r.file;
            EXPECT_EQ(line.count('\t'), r.fields - 1) << r.file;
        }
        // In UTF-8 an é is the bytes C3 A9, in Windows-1252 the single byte E9. The check also
        // requires that the demo texts have no Ã, which is C3 in Windows-1252.
        EXPECT_FALSE(bytes.contains("\xC3")) << r.file << " is not UTF-8";
    }
}

TEST_F(DemoSuite, AnExistingSuiteIsNeverOverwritten)
{
    const QByteArray before = testutil::readFile(path("ZUK2.INI"));
    // The folder already holds the suite from SetUpTestSuite, so a second writing must throw
    // before it touches ZUK2.INI.
    EXPECT_THROW(demo::writeDemoSuite(dir->path()), zuk::Exception);
    EXPECT_EQ(testutil::readFile(path("ZUK2.INI")), before);
}

TEST(DemoIndexes, CardsPostedToTheDemoBaseReachEveryTag)
{
    QTemporaryDir tmp;
    demo::writeDemoSuite(tmp.path());
    const QString books = QDir(tmp.path()).filePath(QStringLiteral("demo/livres.dbf"));
    {
        zuk::Table table;
        const int before = openAndCount(table, books, suite::declaredFields(Program::Import, CardTable::Livres));
        table.append();
        table.fieldByName(QStringLiteral("NUMERO"))->setAsString(QString::number(before + 1));
        table.fieldByName(QStringLiteral("TITRE"))->setAsString(QStringLiteral("ÉTÉ INDIEN"));
        table.post();
        // The table is closed before the file and its index are opened again below, so the checks
        // read what reached the disk.
        table.close();
    }
    zuk::DbfFile file;
    file.open(books, zuk::DbfFile::OpenMode::ReadOnly);
    const QString mdx = zuk::productionIndexPath(books);
    ASSERT_FALSE(mdx.isEmpty());
    zuk::MdxFile index(mdx, zuk::mdxColumns(file), file.languageDriver(), false);
    EXPECT_EQ(index.tagCount(), 6);
    EXPECT_TRUE(index.holdsRecords(file.recordCount()));
    const int numero = index.tagIndex(QStringLiteral("NUMEROLIV"));
    ASSERT_GE(numero, 0);
    // rawRecord() counts from 0 and the index from 1: after a card is added to 300 books, the new
    // one is raw record 300 and the index must answer 301.
    const auto found = index.find(numero, index.keyOf(numero, file.rawRecord(file.recordCount() - 1)));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, file.recordCount()); // 1-based record number of the new card
}
