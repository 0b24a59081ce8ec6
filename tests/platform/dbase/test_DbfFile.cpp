/*
 * Checks DbfFile from three kinds of input: sample tables, byte arrays assembled or damaged by
 * hand, and tables the class creates itself. Samples are opened in place for reading only; a test
 * that may write works on a copy in a temporary folder. Refusals are compared as French message
 * text, which errorOf and openError turn from a thrown DatabaseError into a string. The write
 * tests share a fixture holding one open table, and most confirm a change through the raw bytes or
 * a second DbfFile, so that a value still held in the writer's buffer cannot pass for one on disk.
 */
#include "DbfFixtures.h"

#include "common/Tables.h"
#include "common/TestUtil.h"
#include "platform/core/Exception.h"
#include "platform/dbase/DbfFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

using namespace zuk;
using dbftest::RawField;
using Mode = DbfFile::OpenMode;

namespace {

// Returns an empty string when the work throws nothing, so a test that expects a message fails if
// the call succeeds. Only DatabaseError is caught; another exception type escapes and fails the
// test.
QString errorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const DatabaseError& e) {
        return e.message();
    }
    return {};
}

// The DbfFile lives only inside the lambda, so no handle on the file remains when the message is
// returned and the caller may rewrite or reopen it.
QString openError(const QString& path, Mode mode = Mode::ReadOnly)
{
    return errorOf([&] {
        DbfFile f;
        f.open(path, mode);
    });
}

// A cell of a sample and the value expected there (text form of the QVariant read).
struct Cell {
    // Zero-based position in the file, counting deleted records too.
    quint32 row;
    const char* column;
    // The type matters: a double is compared with a small tolerance, anything else exactly. An
    // invalid QVariant does not equal an empty QString, so the table tells a blank number from a
    // blank text.
    QVariant value;
};

} // namespace

TEST(DbfSamples, OpenWithTheirValues)
{
    struct Case {
        const char* file;
        quint32 count;
        int columns;
        quint32 deleted;
        bool writable;
        QList<Cell> cells;
    };
    const QVariant null;
    const Case cases[] = {
        // Duplicate name: the first column wins; two-digit year byte.
        {"dbase_03.dbf", 14, 31, 0, true,
         {{0, "point_id", QStringLiteral("0507121")}, {0, "Max_PDOP", 5.2}, {0, "Date_Visit", QDate(2005, 7, 12)},
          {0, "Non_circul", QString()}, {0, "Unfilt_Pos", 2.0}, {13, "Type", QStringLiteral("CMP")}}},
        // Header longer than its descriptors; most records deleted.
        {"PYACFL.DBF", 45, 20, 30, true, {{0, "AFACCD", QStringLiteral("04")}, {0, "AFWKEN", 0}}},
        // Junk after the NUL of names; production index announced, none kept.
        {"KUNDEN-schema-only.DBF", 0, 49, 0, false, {}},
        // Header's record length one short of its fields.
        {"stations_with_deleted.dbf", 6, 4, 1, false,
         {{0, "name", QStringLiteral("Van Dorn Street")}, {1, "marker-sym", QStringLiteral("rail-metro")}}},
        // Numerics filled with '*', no end-of-file mark.
        {"contain_none_float.dbf", 1, 5, 0, true,
         {{0, "value_f", 12.345}, {0, "value_f_non", null}, {0, "value_n", 4.0}, {0, "value_n_non", null}}},
        // Left-justified number padded with NULs.
        {"contain_null_padded_numeric.dbf", 1, 1, 0, true, {{0, "number", 1234.0}}},
        {"cp936.dbf", 1, 1, 0, true, {{0, "TEST", QStringLiteral("测试中文")}}},
        {"dbase_03_cyrillic.dbf", 2, 2, 0, true, {{0, "ШАР", QStringLiteral("Номер")}, {0, "площа", 36.3}}},
        // Visual FoxPro with a backlink; its .cdx flag keeps it read-only.
        {"cp1251.dbf", 4, 2, 0, false, {{0, "RN", 1}, {1, "NAME", QStringLiteral("больничное")}}},
        // Deletion byte 0x00; code page we cannot write.
        {"mazovia.dbf", 2, 2, 0, false, {{0, "A2", QStringLiteral("English")}}},
        {"dbase_not_latin1.dbf", 2, 10, 1, true, {}},
        {"dbase_83.dbf", 67, 15, 0, true,
         {{0, "ID", 87.0}, {0, "NAME", QStringLiteral("Assorted Petits Fours")}, {0, "TAXABLE", true}, {0, "WEIGHT", 5.51}}},
        {"dbase_8b.dbf", 10, 6, 0, true,
         {{0, "DATE", QDate(1970, 1, 1)}, {0, "LOGICAL", true}, {1, "NUMERICAL", 2.0}, {0, "MEMO", QStringLiteral("First memo\r\n")}}},
        // Header count 15 for 10 records present; memo file absent.
        {"dbase_8b_incorrect_record_count.dbf", 10, 6, 0, true, {{9, "CHARACTER", QStringLiteral("Ten records stored in this database")}, {0, "MEMO", QString()}}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        DbfFile f;
        // Shared on a copy, so that write refusals come from the file, not from the opening mode.
        ASSERT_NO_THROW(f.open(dbftest::copySample(dir, QString::fromLatin1(c.file)), Mode::Shared));
        EXPECT_EQ(f.recordCount(), c.count);
        EXPECT_EQ(f.columnCount(), c.columns);
        // recordCount includes flagged records, so they are counted here one by one; for
        // PYACFL.DBF that is 30 out of 45.
        quint32 deleted = 0;
        for (quint32 r = 0; r < f.recordCount(); ++r)
            deleted += f.isDeleted(r);
        EXPECT_EQ(deleted, c.deleted);
        EXPECT_EQ(f.isWritable(), c.writable) << qPrintable(f.writeRefusal());
        for (const Cell& cell : c.cells) {
            // The name is looked up in Unicode, so finding "ШАР" also proves that the header's
            // names were decoded with the file's own code page.
            const int col = f.columnIndex(QString::fromUtf8(cell.column));
            // A negative index means the column was not found; the test stops here rather than
            // pass it on to value().
            ASSERT_GE(col, 0) << cell.column;
            const QVariant got = f.value(cell.row, col);
            if (cell.value.typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(got.toDouble(), cell.value.toDouble()) << cell.column;
            else
                EXPECT_EQ(got, cell.value) << cell.column << " " << qPrintable(got.toString());
        }
    }
}

// One DbfFile is opened on three files in turn without a close between them, so open() must drop
// everything it knew of the previous table.
TEST(DbfSamples, ColumnLayoutAsStored)
{
    DbfFile f;
    f.open(dbftest::sample(QStringLiteral("KUNDEN-schema-only.DBF")), Mode::ReadOnly);
    EXPECT_EQ(f.codePage(), 437);
    EXPECT_EQ(f.columnIndex(QStringLiteral("K_VORZ")), 9);
    EXPECT_EQ(f.columnIndex(QStringLiteral("K_PLZ")), 13);
    EXPECT_TRUE(f.hasProductionIndex());
    // The header announces a production index, but no index file is there, so no keeper is
    // created.
    EXPECT_EQ(f.indexKeeper(), nullptr);

    f.open(dbftest::sample(QStringLiteral("dbase_03.dbf")), Mode::ReadOnly);
    // Column 30 repeats the name of an earlier column. It stays reachable by position with its own
    // kind, although a lookup by name gives the first one.
    const DbfColumn& last = f.column(30);
    EXPECT_EQ(last.name, QStringLiteral("Point_ID"));
    EXPECT_EQ(last.kind, ColumnKind::Int32);
    EXPECT_EQ(f.column(0).kind, ColumnKind::Text);
    EXPECT_EQ(f.lastUpdate(), QDate(2005, 7, 13));

    f.open(dbftest::sample(QStringLiteral("PYACFL.DBF")), Mode::ReadOnly);
    // Twenty descriptors need 32 + 20 × 32 + 1 = 673 bytes, so this header has one byte more.
    // Records must be located from the stored length and not from the number of columns.
    EXPECT_EQ(f.headerLength(), 674);
}

TEST(DbfSamples, WrongLanguageDriverCanBeOverridden)
{
    DbfFile f;
    f.open(dbftest::sample(QStringLiteral("cp850.dbf")), Mode::ReadOnly);
    EXPECT_EQ(f.codePage(), 1252);
    // The code page is changed on the open file: text is decoded when it is asked for, so the next
    // read already uses 850.
    f.setCodePage(850);
    EXPECT_EQ(f.text(0, 0), QStringLiteral("Äöü!§$%&/"));
}

TEST(DbfSamples, UnsupportedOnesAreRefusedByName)
{
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"dbase_02.dbf", "au format dBASE II, qui n'est pas pris en charge"},
        {"dbase_8c.dbf", "au format dBASE 7, qui n'est pas pris en charge"},
        {"dbase_31.dbf", "Le champ 'PRODUCTID' du fichier 'dbase_31.dbf' est de type 'I', qui n'est pas pris en charge"},
        {"vfp9_30.dbf", "Le champ 'FIELD3' du fichier 'vfp9_30.dbf' est de type 'T', qui n'est pas pris en charge"},
        {"polygon.dbf", "ne contient aucun champ"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        // A copy in a folder of its own, so that the message shows the bare file name.
        const QString path = dbftest::copySample(dir, QString::fromLatin1(c.file));
        // Messages quote the path as it was given to open(). Moving into the folder and opening by
        // bare name keeps the temporary path out of them.
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const QString message = openError(QString::fromLatin1(c.file));
        // The current directory belongs to the whole process, so it is put back before anything is
        // checked.
        QDir::setCurrent(cwd);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << c.file << ": " << qPrintable(message);
        // A refused file must stay byte for byte the same as its sample.
        EXPECT_EQ(testutil::readFile(path), testutil::readFile(dbftest::sample(QString::fromLatin1(c.file))));
    }
}

TEST(DbfBadFiles, AreRefusedWithAClearMessageAndLeftAlone)
{
    const QList<RawField> one = {{"NOM", 'C', 5}};
    // Each record given to buildDbf starts with its deletion byte. This table has a header of 32 +
    // 32 + 1 = 65 bytes, one record of 6 and an end mark, 72 bytes in all, and the offsets changed
    // below rely on that.
    const QByteArray good = dbftest::buildDbf(one, {QByteArray(" Alice")});
    // The cut falls inside the only descriptor, but the header still states its length of 65, the
    // figure quoted in the message.
    QByteArray shortHeader = good.left(40);
    QByteArray absurd = good;
    absurd[8] = char(0xFF); // header length 65535 in a tiny file
    absurd[9] = char(0xFF);
    QByteArray noTerminator = good;
    // Byte 64 is the terminator, right after the 32-byte file header and the one 32-byte
    // descriptor. Without it a second descriptor would start there, with a single byte of header
    // left for it.
    noTerminator[64] = 'X'; // descriptors run on into the data
    QList<RawField> many;
    for (int i = 0; i < 300; ++i)
        many.append({"F" + QByteArray::number(i), 'C', 1});
    const QByteArray tooMany = dbftest::buildDbf(many, {});
    const QByteArray unknownType = dbftest::buildDbf({{"NOM", 'C', 5}, {"PRIX", 'Y', 8}}, {});
    const QByteArray badDate = dbftest::buildDbf({{"QUAND", 'D', 6}}, {});
    // Offset 49 is 32 + 17, the decimals byte of the first descriptor. For a text column it counts
    // as the high byte of the length, so 1 × 256 + 44 makes 300 characters, above the limit of
    // 255.
    const QByteArray longText = dbftest::buildDbf({{"NOTE", 'C', 44}}, {}).replace(49, 1, "\x01");
    // A books file whose NUMERO is declared 255 wide: the columns need 516 bytes, the records have 271.
    const QList<RawField> books = {{"NUMERO", 'N', 10}, {"TITRE", 'C', 100}, {"AUTEUR", 'C', 30}, {"EDITEUR", 'C', 30},
                                   {"GENRE", 'C', 10}, {"NIVEAU", 'C', 10}, {"MOTCLE1", 'C', 15}, {"MOTCLE2", 'C', 15},
                                   {"MOTCLE3", 'C', 15}, {"MOTCLE4", 'C', 15}, {"ETAT", 'C', 10}, {"ACHAT", 'C', 10}};
    // The declared widths add up to 270, plus the deletion byte 271. Raising the first width from
    // 10 to 255 adds 245 and gives the 516 of the message.
    QByteArray wideNumber = dbftest::buildDbf(books, {QByteArray(271, ' '), QByteArray(271, ' ')});
    wideNumber[32 + 16] = char(255);
    // Columns one byte longer than the records, where the size shows the records have the header's length.
    QByteArray oneShort = dbftest::buildDbf({{"NOM", 'C', 5}}, {QByteArray(" Alice"), QByteArray(" Bruno")});
    // Six bytes of text and the deletion byte make 7, against records of 6.
    oneShort[32 + 16] = 6;

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    const Case cases[] = {
        {"vide.dbf", QByteArray(), "est vide : ce n'est pas un fichier dBASE"},
        {"court.dbf", QByteArray("\x03\x7C\x05\x11", 4), "n'est pas un fichier dBASE"},
        {"texte.dbf", QByteArray("Ceci est un fichier texte, pas une table.\n"), "n'est pas un fichier dBASE"},
        {"entete.dbf", shortHeader, "est endommagé : l'en-tête (65 octets) dépasse la taille du fichier"},
        {"absurde.dbf", absurd, "est endommagé : l'en-tête (65535 octets) dépasse la taille du fichier"},
        {"sansfin.dbf", noTerminator, "est endommagé : descripteurs de champs incomplets"},
        {"champs.dbf", tooMany, "est endommagé : plus de 255 champs"},
        {"type.dbf", unknownType, "Le champ 'PRIX' du fichier 'type.dbf' est de type 'Y', qui n'est pas pris en charge"},
        {"date.dbf", badDate, "le champ date 'QUAND' a une longueur de 6"},
        {"long.dbf", longText, "texte de plus de 255 caractères"},
        {"large.dbf", wideNumber, "est endommagé : ses champs occupent 516 octets, plus que la longueur d'enregistrement (271 octets)"},
        {"court1.dbf", oneShort, "est endommagé : ses champs occupent 7 octets, plus que la longueur d'enregistrement (6 octets)"},
    };
    QTemporaryDir dir;
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        testutil::writeFile(dir.filePath(name), c.bytes);
        // The writing modes are tried as well because they may repair a table on opening; a file
        // that is refused must not be repaired first, as the byte comparison after the loop
        // verifies.
        for (Mode mode : {Mode::ReadOnly, Mode::Shared, Mode::Exclusive}) {
            const QString message = openError(name, mode);
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << c.name << ": " << qPrintable(message);
        }
        EXPECT_EQ(testutil::readFile(dir.filePath(name)), c.bytes) << c.name;
    }
    // A failed EXPECT does not leave the function, so the old directory is restored even when a
    // case fails.
    QDir::setCurrent(cwd);
}

// These paths fail before any header can be read, and each cause has a message of its own. The
// whole text is compared here, not just a part of it.
TEST(DbfBadFiles, PathsThatAreNoTable)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("base.dbf"));
    QDir().mkpath(folder);
    EXPECT_EQ(openError(folder), QStringLiteral("'%1' est un répertoire et non un fichier dBASE").arg(folder));
    const QString missing = dir.filePath(QStringLiteral("absent.dbf"));
    EXPECT_EQ(openError(missing), QStringLiteral("Le fichier '%1' n'existe pas").arg(missing));

    const QString locked = dir.filePath(QStringLiteral("prive.dbf"));
    DbfFile::create(locked, {{QStringLiteral("NOM"), 'C', 5, 0}});
    // With no permission bits left, an ordinary user cannot open the file, while the folder still
    // allows it to be removed with the temporary directory.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    if (::geteuid() == 0) {
        // root reads whatever the permissions say
        EXPECT_EQ(openError(locked), QString());
    } else {
        EXPECT_EQ(openError(locked), QStringLiteral("Accès refusé au fichier '%1'").arg(locked));
    }
}

TEST(DbfBadFiles, CountLargerThanTheFileReadsWhatIsThere)
{
    const QList<RawField> fields = {{"NOM", 'C', 5}};
    QByteArray bytes = dbftest::buildDbf(fields, {QByteArray(" Alice"), QByteArray(" Bruno"), QByteArray(" Chloe")});
    // The count is a little-endian 32-bit number at offsets 4 to 7, so small counts need only the
    // first of these bytes.
    bytes[4] = 9; // nine announced, three present
    // Four bytes less removes the end mark and the last three letters of " Chloe", leaving two
    // whole records and three stray bytes.
    const QByteArray cut = bytes.left(bytes.size() - 4); // and the last one torn
    QTemporaryDir dir;
    for (const QByteArray& b : {bytes, cut}) {
        const QString path = testutil::writeFile(dir.filePath(QStringLiteral("t.dbf")), b);
        DbfFile f;
        f.open(path, Mode::Shared);
        const quint32 present = b == bytes ? 3 : 2;
        EXPECT_EQ(f.recordCount(), present);
        // The count found in the header stays available beside the usable one, so a caller can see
        // how many records were announced.
        EXPECT_EQ(f.announcedCount(), 9u);
        EXPECT_FALSE(f.warnings().isEmpty());
        // Rows start at 0, so the number of records present is the first row out of range. The
        // bound is the usable count, not the nine announced.
        EXPECT_THROW(f.text(present, 0), DatabaseError);
        // An append repairs the count and goes right after the records present.
        EXPECT_EQ(f.appendRecord({QStringLiteral("Denis")}), present);
        // Reopening reads the count and the new card from disk instead of from the state the
        // append left in memory.
        f.close();
        f.open(path, Mode::ReadOnly);
        EXPECT_EQ(f.recordCount(), present + 1);
        EXPECT_EQ(f.text(present, 0), QStringLiteral("Denis"));
    }
}

// A writer killed between a card and the count, or a power cut between a count and its card:
// the next opening for writing leaves exactly the file the counted cards make, header untouched.
TEST(DbfRepair, OpeningForWritingCutsBackToTheCountedCards)
{
    const QList<RawField> fields = {{"NOM", 'C', 5}};
    const QList<QByteArray> cards = {QByteArray(" Alice"), QByteArray(" Bruno"), QByteArray(" Chloe")};
    const QByteArray two = dbftest::buildDbf(fields, cards.mid(0, 2));
    const QByteArray three = dbftest::buildDbf(fields, cards);
    // One record's worth of zero bytes: the deletion byte and five of text, as when a file was
    // lengthened but its data never arrived.
    const QByteArray zeros(6, '\0');
    // Takes its bytes by value, so the shared tables stay as built and only the low byte of the
    // count differs in the result.
    auto counting = [](QByteArray bytes, char n) {
        bytes[4] = n;
        return bytes;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        QByteArray repaired;
    };
    // Cards past the count are dropped, and so are counted cards at the end that hold nothing but
    // zeros or are cut short. For example, two.chopped(4) is 78 - 4 = 74 bytes, which after the 65
    // of the header leaves one card of 6 and half of another, so the count of 3 becomes 1. A sound
    // file that merely lacks its end mark is not given one.
    const Case cases[] = {
        {"one whole card past the count", counting(three, 2), two},
        {"half a card past the count", counting(three.left(three.size() - 4), 2), two},
        {"a whole card past the count, no end mark", counting(three.chopped(1), 2), two},
        {"last counted card of zero bytes", counting(two.chopped(1) + zeros + '\x1A', 3), two},
        {"two counted cards of zero bytes, no end mark", counting(two.chopped(1) + zeros + zeros, 4), two},
        {"zero card past the count", two.chopped(1) + zeros, two},
        {"three announced, one and a half present", counting(two.chopped(4), 3), dbftest::buildDbf(fields, cards.mid(0, 1))},
        {"a sound file", three, three},
        {"a sound file without end mark", three.chopped(1), three.chopped(1)},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray& bytes = c.bytes;
        const QString path = testutil::writeFile(dir.filePath(QStringLiteral("t.dbf")), bytes);
        {
            DbfFile reader;
            reader.open(path, Mode::ReadOnly);
            EXPECT_EQ(testutil::readFile(path), bytes) << "a reader repairs nothing";
        }
        for (Mode mode : {Mode::Shared, Mode::Exclusive}) {
            // The previous mode has already repaired the file, so the damage is written again for
            // each mode.
            testutil::writeFile(path, bytes);
            DbfFile f;
            f.open(path, mode);
            EXPECT_EQ(testutil::readFile(path), c.repaired);
            // The repaired bytes carry their own expected count at offset 4; uchar keeps it from
            // being read as negative.
            EXPECT_EQ(f.recordCount(), quint32(uchar(c.repaired[4])));
        }
    }
}

// Another writer's hold at opening: the first write of the opening repairs, under its own hold.
TEST(DbfRepair, WaitsForTheWriteLock)
{
    const QList<RawField> fields = {{"NOM", 'C', 5}};
    QByteArray bytes = dbftest::buildDbf(fields, {QByteArray(" Alice"), QByteArray(" Bruno")});
    bytes[4] = 1;
    QTemporaryDir dir;
    const QString path = testutil::writeFile(dir.filePath(QStringLiteral("t.dbf")), bytes);
    // Opened first so that its own repair is over before the damage is put back underneath it.
    DbfFile holder;
    holder.open(path, Mode::Shared); // repairs the file
    EXPECT_EQ(testutil::readFile(path), dbftest::buildDbf(fields, {QByteArray(" Alice")}));
    testutil::writeFile(path, bytes);
    // The batch takes the write lock and keeps it until endBatch, standing in for another program
    // that is busy writing.
    holder.beginBatch();
    DbfFile f;
    f.open(path, Mode::Shared);
    // The second opener neither waits nor repairs while the lock is held; it opens and leaves the
    // file as it is.
    EXPECT_EQ(testutil::readFile(path), bytes);
    holder.endBatch();
    // Now that the lock is free, the append repairs first. " Bruno" lies past the count of 1, so
    // it is cut off and the new card takes row 1.
    EXPECT_EQ(f.appendRecord({QStringLiteral("Denis")}), 1u);
    // The first four bytes are the version and the date of last update. An append stamps today's
    // date, so the comparison starts at the count.
    EXPECT_EQ(testutil::readFile(path).mid(4), dbftest::buildDbf(fields, {QByteArray(" Alice"), QByteArray(" Denis")}).mid(4));
}

TEST(DbfCreate, ColumnKindsFollowTheWidths)
{
    struct Case {
        ColumnDef def;
        ColumnKind kind;
    };
    // Whole numbers take the smallest kind that holds the widest value: four digits reach 9999 and
    // fit 16 bits, five can pass 32767, nine fit 32 bits, and ten can exceed 2147483647, so they
    // become Float. Columns with decimals are Float at any width, and 'F' follows the same rule as
    // 'N'.
    const Case cases[] = {
        {{QStringLiteral("A"), 'C', 30, 0}, ColumnKind::Text},  {{QStringLiteral("B"), 'N', 4, 0}, ColumnKind::Int16},
        {{QStringLiteral("C"), 'F', 4, 0}, ColumnKind::Int16},  {{QStringLiteral("D"), 'N', 5, 0}, ColumnKind::Int32},
        {{QStringLiteral("E"), 'N', 9, 0}, ColumnKind::Int32},  {{QStringLiteral("F"), 'N', 10, 0}, ColumnKind::Float},
        {{QStringLiteral("G"), 'N', 6, 2}, ColumnKind::Float},  {{QStringLiteral("H"), 'F', 20, 4}, ColumnKind::Float},
        {{QStringLiteral("I"), 'D', 8, 0}, ColumnKind::Date},   {{QStringLiteral("J"), 'L', 1, 0}, ColumnKind::Bool},
    };
    QList<ColumnDef> defs;
    for (const Case& c : cases)
        defs << c.def;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kinds.dbf"));
    DbfFile::create(path, defs);
    DbfFile f;
    f.open(path);
    // Stops on a mismatch, since the loop uses the column number as an index into the cases.
    ASSERT_EQ(f.columnCount(), int(std::size(cases)));
    for (int i = 0; i < f.columnCount(); ++i) {
        EXPECT_EQ(f.column(i).kind, cases[i].kind) << i;
        EXPECT_EQ(f.column(i).length, cases[i].def.length);
        EXPECT_EQ(f.column(i).decimals, cases[i].def.decimals);
    }
    EXPECT_EQ(f.recordCount(), 0u);
    EXPECT_EQ(f.languageDriver(), 0x57);
    EXPECT_EQ(f.lastUpdate(), QDate::currentDate());
    // A new table is its header and a single end mark byte.
    EXPECT_EQ(QFileInfo(path).size(), f.headerLength() + 1);
}

TEST(DbfCreate, RefusesBadDefinitions)
{
    struct Case {
        QList<ColumnDef> defs;
        const char* message;
    };
    // The cases sit just past the limits: a name of 13 characters, one starting with a digit, one
    // with accents, and two names differing only in case. N(5,4) is refused because a leading
    // digit, the point and four decimals need six characters.
    const Case cases[] = {
        {{}, "aucun champ"},
        {{{QStringLiteral("NOM_TROP_LONG"), 'C', 5, 0}}, "nom de champ 'NOM_TROP_LONG' incorrect"},
        {{{QStringLiteral("1NOM"), 'C', 5, 0}}, "nom de champ '1NOM' incorrect"},
        {{{QStringLiteral("ÉLÈVE"), 'C', 5, 0}}, "nom de champ 'ÉLÈVE' incorrect"},
        {{{QStringLiteral("NOM"), 'C', 5, 0}, {QStringLiteral("nom"), 'C', 5, 0}}, "le champ 'nom' figure deux fois"},
        {{{QStringLiteral("NOM"), 'C', 255, 0}}, "taille 255,0 incorrecte pour le champ 'NOM' de type C"},
        {{{QStringLiteral("NOM"), 'C', 0, 0}}, "taille 0,0 incorrecte"},
        {{{QStringLiteral("PRIX"), 'N', 21, 0}}, "taille 21,0 incorrecte"},
        {{{QStringLiteral("PRIX"), 'N', 5, 4}}, "taille 5,4 incorrecte"},
        {{{QStringLiteral("QUAND"), 'D', 6, 0}}, "taille 6,0 incorrecte"},
        {{{QStringLiteral("OK"), 'L', 2, 0}}, "taille 2,0 incorrecte"},
        {{{QStringLiteral("NOTE"), 'M', 10, 0}}, "type 'M' du champ 'NOTE' inconnu"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dbf"));
    for (const Case& c : cases) {
        const QString message = errorOf([&] { DbfFile::create(path, c.defs); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << c.message << ": " << qPrintable(message);
        // Definitions are checked before the file is made, so a refusal leaves nothing behind that
        // would block a second attempt.
        EXPECT_FALSE(QFile::exists(path));
    }
    DbfFile::create(path, {{QStringLiteral("NOM"), 'C', 5, 0}});
    // An existing table is refused, never overwritten, even when the definition is valid.
    EXPECT_TRUE(errorOf([&] { DbfFile::create(path, {{QStringLiteral("NOM"), 'C', 5, 0}}); }).contains(QStringLiteral("existe déjà")));
}

namespace {

// Gives each test a new, empty table with a column of each supported sort. A record is 1 + 6 + 20
// + 8 + 8 + 1 = 44 bytes, the first being the deletion flag.
class DbfWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("livres.dbf"));
        DbfFile::create(path, {{QStringLiteral("NUMERO"), 'N', 6, 0},
                               {QStringLiteral("TITRE"), 'C', 20, 0},
                               {QStringLiteral("PRIX"), 'N', 8, 2},
                               {QStringLiteral("ACHAT"), 'D', 8, 0},
                               {QStringLiteral("PRETE"), 'L', 1, 0}});
        // Shared mode lets the tests open the same table a second time, as a reader or as another
        // writer.
        file.open(path, Mode::Shared);
    }
    // Declared before the file because members are destroyed in reverse order: the table is closed
    // before its folder is removed.
    QTemporaryDir dir;
    QString path;
    DbfFile file;
};

} // namespace

TEST_F(DbfWrite, ValuesAreStoredInTheirColumns)
{
    struct Case {
        int column;
        QVariant value;
        QByteArray stored;
        QVariant readBack;
    };
    // Numbers are set to the right and texts to the left, both padded with spaces. Leading spaces
    // of a text survive while trailing ones cannot be told from padding and are lost on reading.
    // 0.1 + 0.2 is slightly above 0.3 and is stored as 0.30, negative zero loses its sign, and
    // 12345.68 fills its eight characters exactly.
    const Case cases[] = {
        {0, 42, "    42", 42},
        {0, -12.0, "   -12", -12},
        {0, 2.0, "     2", 2},
        {0, QVariant(), "      ", QVariant()},
        {1, QStringLiteral("Élève à l'œuvre"), "\xC9l\xE8ve \xE0 l'\x9Cuvre     ", QStringLiteral("Élève à l'œuvre")},
        {1, QStringLiteral("  Retrait  "), "  Retrait           ", QStringLiteral("  Retrait")},
        {1, QVariant(), "                    ", QString()},
        {2, 3.14, "    3.14", 3.14},
        {2, -0.0, "    0.00", 0.0},
        {2, 12345.68, "12345.68", 12345.68},
        {2, 0.1 + 0.2, "    0.30", 0.3},
        {2, QStringLiteral("7.5"), "    7.50", 7.5},
        {3, QDate(2024, 2, 29), "20240229", QDate(2024, 2, 29)},
        {3, QDate(), "        ", QVariant()},
        {4, true, "T", true},
        {4, false, "F", false},
        {4, QVariant(), " ", QVariant()},
    };
    for (const Case& c : cases) {
        // All the other values stay invalid and are stored as blanks, so each record tests one
        // column.
        QVariantList values(file.columnCount());
        values[c.column] = c.value;
        const quint32 row = file.appendRecord(values);
        // Compares the stored bytes first, because a mistake made alike in writing and reading
        // would cancel out in value().
        EXPECT_EQ(file.field(file.recordData(row), c.column).toByteArray(), c.stored) << c.column << " " << qPrintable(c.value.toString());
        const QVariant got = file.value(row, c.column);
        if (c.readBack.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(got.toDouble(), c.readBack.toDouble());
        else
            EXPECT_EQ(got, c.readBack) << qPrintable(got.toString());
        // A blank text column reads back as an empty string, not as an invalid QVariant, so for
        // TITRE emptiness has to be tested as well.
        const bool blank = !c.readBack.isValid() || (c.column == 1 && c.readBack.toString().isEmpty());
        EXPECT_EQ(file.isNull(row, c.column), blank);
    }
}

TEST_F(DbfWrite, ValuesThatDoNotFitAreRefusedAndNothingIsWritten)
{
    // Gives updateRecord a row to aim at; otherwise it could fail for lack of a record and not
    // because of the value.
    file.appendRecord({1, QStringLiteral("Premier")});
    const QByteArray before = testutil::readFile(path);
    struct Case {
        int column;
        QVariant value;
        const char* message;
    };
    // Rounding noise is accepted elsewhere, but a real loss of decimals is refused: 12.5 for
    // N(6,0), 1.005 for N(8,2). 123456.0 needs nine characters once written as 123456.00. A number
    // may be given as text if it parses, whereas a date or a logical value given as text is
    // refused.
    const Case cases[] = {
        {0, 1234567, "La valeur 1234567 ne tient pas dans le champ 'NUMERO' (N(6,0))"},
        {0, -99999.6, "La valeur -99999.6 ne tient pas"},
        {0, 12.5, "La valeur 12.5 ne tient pas dans le champ 'NUMERO' (N(6,0))"},
        {2, 1.005, "La valeur 1.005 ne tient pas dans le champ 'PRIX' (N(8,2))"},
        {2, 123456.0, "La valeur 123456.00 ne tient pas dans le champ 'PRIX' (N(8,2))"},
        {1, QStringLiteral("Un titre bien trop long"), "Le texte 'Un titre bien trop long' est trop long pour le champ 'TITRE' (20 caractères au plus)"},
        {1, QStringLiteral("Flèche → ici"), "Le caractère '→' du champ 'TITRE' ne peut pas être enregistré"},
        {0, QStringLiteral("douze"), "La valeur 'douze' ne convient pas au champ 'NUMERO' de type N(6,0)"},
        {0, qQNaN(), "n'est pas un nombre fini"},
        {3, QStringLiteral("20240101"), "ne convient pas au champ 'ACHAT'"},
        {4, QStringLiteral("oui"), "ne convient pas au champ 'PRETE'"},
    };
    for (const Case& c : cases) {
        QVariantList values(file.columnCount());
        values[c.column] = c.value;
        const QString append = errorOf([&] { file.appendRecord(values); });
        EXPECT_TRUE(append.contains(QString::fromUtf8(c.message))) << c.message << ": " << qPrintable(append);
        const QString update = errorOf([&] { file.updateRecord(0, values); });
        // Append and update must refuse with the same words, whichever way the value comes in.
        EXPECT_EQ(update, append);
    }
    EXPECT_EQ(file.recordCount(), 1u);
    // The whole file is compared, date and count included, so a record has to be encoded
    // completely before the first byte is written.
    EXPECT_EQ(testutil::readFile(path), before);
    // Too many values is an error, but a shorter list is allowed and leaves the remaining columns
    // blank, as the other tests rely on.
    EXPECT_TRUE(errorOf([&] { file.appendRecord(QVariantList(6)); }).contains(QStringLiteral("6 valeurs pour 5 champs")));
}

TEST_F(DbfWrite, AppendKeepsTheFileValidAndTouchesOnlyDateAndCount)
{
    QByteArray header = testutil::readFile(path).left(file.headerLength());
    header[1] = 0; // an old date, to see it change
    testutil::writeFile(path, header + '\x1A');
    // The header was replaced behind the back of the open file, so it is read again before the
    // appends.
    file.refreshCount();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(file.appendRecord({i, QStringLiteral("Livre %1").arg(i)}), quint32(i - 1));
        const QByteArray bytes = testutil::readFile(path);
        // The end mark is overwritten by each new card and written again after it: after two cards
        // the size is the header + 2 × 44 + 1.
        ASSERT_EQ(bytes.size(), file.headerLength() + i * file.recordLength() + 1);
        EXPECT_EQ(bytes.back(), '\x1A');
        // Bytes 1 to 3 hold the date and 4 to 7 the count. Everything from byte 8 on, lengths and
        // descriptors included, must stay as it was, and so must byte 0.
        EXPECT_EQ(bytes.mid(8, file.headerLength() - 8), header.mid(8));
        EXPECT_EQ(bytes[0], header[0]);
        EXPECT_EQ(uchar(bytes[4]), i);
        const QDate today = QDate::currentDate();
        EXPECT_EQ(uchar(bytes[1]), today.year() - 1900);
        EXPECT_EQ(uchar(bytes[2]), today.month());
        EXPECT_EQ(uchar(bytes[3]), today.day());
    }
    // Another opener sees the cards once it refreshes.
    DbfFile other;
    other.open(path, Mode::ReadOnly);
    EXPECT_EQ(other.recordCount(), 3u);
    file.appendRecord({4});
    // The count is the one taken at opening, so a reader keeps a stable view until it asks for a
    // refresh.
    EXPECT_EQ(other.recordCount(), 3u);
    EXPECT_EQ(other.refreshCount(), 4u);
    EXPECT_EQ(other.value(3, 0), 4);
}

TEST_F(DbfWrite, AppendOverwritesAnUnfinishedAppend)
{
    file.appendRecord({1, QStringLiteral("Posté")});
    const QByteArray posted = testutil::readFile(path);
    // A writer killed between the record and the count leaves an orphan record.
    QByteArray orphan = posted;
    // The end mark is removed so that the orphan starts exactly where the next append will write;
    // the count in the header remains 1.
    orphan.chop(1);
    orphan += file.encodeRecord({99, QStringLiteral("Orphelin")}) + '\x1A';
    testutil::writeFile(path, orphan);
    // The header decides, not the file size: the orphan is on disk but is not a record.
    EXPECT_EQ(file.refreshCount(), 1u);
    file.appendRecord({2, QStringLiteral("Suivant")});
    EXPECT_EQ(file.recordCount(), 2u);
    EXPECT_EQ(file.value(1, 0), 2);
    // Growth by exactly one record shows that the new card replaced the orphan instead of
    // following it.
    EXPECT_EQ(testutil::readFile(path).size(), posted.size() + file.recordLength());
}

TEST_F(DbfWrite, DeletionFlagIsSetInPlace)
{
    for (int i = 1; i <= 3; ++i)
        file.appendRecord({i});
    file.setDeleted(1, true);
    EXPECT_TRUE(file.isDeleted(1));
    EXPECT_EQ(file.recordCount(), 3u);
    const QByteArray bytes = testutil::readFile(path);
    // The second record starts one record length after the header and its first byte is the flag;
    // the byte of the first record must still be blank.
    EXPECT_EQ(bytes[file.headerLength() + file.recordLength()], '*');
    EXPECT_EQ(bytes[file.headerLength()], ' ');
    // An update keeps the flag; undeleting clears it.
    file.updateRecord(1, {20, QStringLiteral("Modifié")});
    EXPECT_TRUE(file.isDeleted(1));
    EXPECT_EQ(file.value(1, 0), 20);
    file.setDeleted(1, false);
    DbfFile reader;
    reader.open(path, Mode::ReadOnly);
    EXPECT_FALSE(reader.isDeleted(1));
    EXPECT_EQ(reader.text(1, 1), QStringLiteral("Modifié"));
    // With three records the last row is 2, so row 3 is refused.
    EXPECT_THROW(file.setDeleted(3, true), DatabaseError);
}

// Three ways to lose another user's work are set up: a stale buffer for row 0, a flag changed
// since for row 1, and a raw copy taken too early for row 2.
TEST_F(DbfWrite, ChangesOfAnotherOpenerAreNotUndone)
{
    file.appendRecord({1, QStringLiteral("Avant")});
    file.appendRecord({2, QStringLiteral("Autre")});
    file.appendRecord({3, QStringLiteral("Copie")});
    EXPECT_EQ(file.text(0, 1), QStringLiteral("Avant")); // now buffered here
    // This copy carries the live flag of that moment. The other opener deletes the record before
    // it is written back.
    QByteArray edited = file.rawRecord(2);
    file.setField(edited, 1, QStringLiteral("Éditée"));
    DbfFile other;
    other.open(path, Mode::Shared);
    other.updateRecord(0, {1, QStringLiteral("Après")});
    other.setDeleted(1, true);
    other.setDeleted(2, true);
    // A delete writes the flag alone; an update keeps the flag found on disk.
    file.setDeleted(0, true);
    file.updateRecord(1, {2, QStringLiteral("Modifiée")});
    // The copy says live and the disk says deleted: the text comes from the copy, the flag from
    // the disk.
    file.writeRaw(2, edited);
    DbfFile reader;
    reader.open(path, Mode::ReadOnly);
    EXPECT_EQ(reader.text(0, 1), QStringLiteral("Après"));
    EXPECT_TRUE(reader.isDeleted(0));
    EXPECT_EQ(reader.text(1, 1), QStringLiteral("Modifiée"));
    EXPECT_TRUE(reader.isDeleted(1));
    EXPECT_EQ(reader.text(2, 1), QStringLiteral("Éditée"));
    EXPECT_TRUE(reader.isDeleted(2));
}

TEST_F(DbfWrite, ReadsInAnyOrderSeeTheRightRecords)
{
    // At 44 bytes each the records take 396,000 bytes.
    const int n = 9000; // several read blocks
    file.beginBatch();
    for (int i = 0; i < n; ++i)
        file.appendRecord({i, QStringLiteral("Titre %1").arg(i)});
    file.endBatch();
    DbfFile reader;
    reader.open(path, Mode::ReadOnly);
    QList<quint32> order;
    for (int i = n - 1; i >= 0; --i)
        order << quint32(i);
    // 7919 has no factor in common with 9000, so the multiplication visits every row exactly once
    // while jumping through the file. The largest product, about 71 million, fits an int.
    for (int i = 0; i < n; ++i)
        order << quint32((i * 7919) % n);
    for (int i = 0; i < n; ++i)
        order << quint32(i);
    for (quint32 row : order) {
        // The title is checked along with the number, so a record pieced together from two blocks
        // would show.
        ASSERT_EQ(reader.value(row, 0), int(row));
        ASSERT_EQ(reader.text(row, 1), QStringLiteral("Titre %1").arg(row));
    }
}

TEST_F(DbfWrite, BatchAndSyncKeepEveryCard)
{
    file.beginBatch();
    // Batches nest: the first endBatch only lowers the depth, and the batch is over when the
    // second one matches the first beginBatch.
    file.beginBatch();
    for (int i = 0; i < 500; ++i)
        file.appendRecord({i});
    file.endBatch();
    EXPECT_TRUE(file.inBatch());
    file.endBatch();
    EXPECT_FALSE(file.inBatch());
    file.sync();
    DbfFile reader;
    reader.open(path, Mode::ReadOnly);
    ASSERT_EQ(reader.recordCount(), 500u);
    for (quint32 r = 0; r < 500; ++r)
        ASSERT_EQ(reader.value(r, 0), int(r));
}

// The flag of an appended card is the engine's: a record handed over flagged deleted is stored live.
TEST_F(DbfWrite, AppendedCardIsLiveWhateverFlagItCarries)
{
    // 'X' is neither of the two valid flags, so a test for '*' alone would let it through to the
    // file.
    for (const char flag : {'*', ' ', 'X'}) {
        QByteArray rec = file.blankRecord();
        file.setField(rec, 1, QStringLiteral("Fiche"));
        rec[0] = flag;
        const quint32 row = file.appendRaw(rec);
        DbfFile reader;
        reader.open(path, Mode::ReadOnly);
        // Both views are checked: the writer's own, which may come from memory, and a new
        // reader's, which comes from disk.
        for (const DbfFile* f : {&file, &reader}) {
            EXPECT_FALSE(f->isDeleted(row)) << flag;
            EXPECT_EQ(f->recordData(row)[0], ' ') << flag;
        }
    }
}

// Tables as this engine and other writers leave them open without a warning, in every mode and
// after another writer's appends.
TEST(DbfLeniency, WellFormedTablesOpenWithoutWarnings)
{
    const QList<ColumnDef> columns = {{QStringLiteral("NOM"), 'C', 20, 0}, {QStringLiteral("NUMERO"), 'N', 6, 0},
                                      {QStringLiteral("PRIX"), 'N', 8, 2}, {QStringLiteral("ACHAT"), 'D', 8, 0},
                                      {QStringLiteral("PRETE"), 'L', 1, 0}};
    const QVariantList card = {QStringLiteral("Élève"), 12, 3.5, QDate(2024, 2, 29), true};
    // The second record is flagged deleted, so a deleted card at the very end of a file without an
    // end mark must not raise a warning either.
    QByteArray noEndMark = dbftest::buildDbf({{"NOM", 'C', 5}}, {QByteArray(" Alice"), QByteArray("*Bruno")});
    noEndMark.chop(1);
    const struct {
        const char* what;
        // Builds the table inside the given folder. It is called once per mode, so that the append
        // made in one round is not seen by the next.
        std::function<QString(const QTemporaryDir&)> make; // the table's path
    } tables[] = {
        {"empty", [&](const QTemporaryDir& d) { return testutil::writeTable(d.filePath(QStringLiteral("t.dbf")), columns); }},
        {"cards", [&](const QTemporaryDir& d) { return testutil::writeTable(d.filePath(QStringLiteral("t.dbf")), columns, {card, card, {}}); }},
        {"deleted card",
         [&](const QTemporaryDir& d) {
             const QString p = testutil::writeTable(d.filePath(QStringLiteral("t.dbf")), columns, {card, card});
             DbfFile f;
             f.open(p);
             f.setDeleted(0, true);
             return p;
         }},
        {"driver 0x58", [&](const QTemporaryDir& d) { return testutil::writeTable(d.filePath(QStringLiteral("t.dbf")), columns, {card}, 0x58); }},
        {"no driver", [&](const QTemporaryDir& d) { return testutil::writeTable(d.filePath(QStringLiteral("t.dbf")), columns, {card}, 0); }},
        {"built by hand",
         [&](const QTemporaryDir& d) {
             return testutil::writeFile(d.filePath(QStringLiteral("t.dbf")), dbftest::buildDbf({{"NOM", 'C', 5}, {"NUMERO", 'N', 4}},
                                                                                 {QByteArray(" Alice  12")}, 0x03, 0x03));
         }},
        {"no end mark", [&](const QTemporaryDir& d) { return testutil::writeFile(d.filePath(QStringLiteral("t.dbf")), noEndMark); }},
        {"memo beside it", [&](const QTemporaryDir& d) { return dbftest::copySample(d, QStringLiteral("dbase_83.dbf")); }},
        {"production index beside it",
         [&](const QTemporaryDir& d) {
             // The index is found beside the table under the same base name, so the two files are
             // copied together.
             for (const char* ext : {".dbf", ".mdx"}) {
                 const QString to = d.filePath(QStringLiteral("livres") + ext);
                 QFile::copy(testutil::sharedTestData(QStringLiteral("mdx-samples/small/livres") + ext), to);
                 // QFile::copy carries the permissions over, and a read-only source would give a
                 // table that refuses the appends below.
                 QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
             }
             return d.filePath(QStringLiteral("livres.dbf"));
         }},
    };
    for (const auto& t : tables) {
        for (const Mode mode : {Mode::ReadOnly, Mode::Shared, Mode::Exclusive}) {
            SCOPED_TRACE(std::string(t.what) + " mode " + std::to_string(int(mode)));
            QTemporaryDir dir;
            const QString path = t.make(dir);
            DbfFile f;
            f.open(path, mode);
            EXPECT_EQ(f.warnings(), QStringList());
            // An exclusive opening leaves no room for a second writer, so the part with the other
            // opener is left out.
            if (mode == Mode::Exclusive)
                continue;
            DbfFile other;
            other.open(path, Mode::Shared);
            other.appendRecord({});
            // The count in the file has moved on since f read it. Picking up another writer's card
            // is normal and must not count as a mismatch.
            f.refreshCount();
            EXPECT_EQ(f.warnings(), QStringList());
            EXPECT_EQ(other.warnings(), QStringList());
        }
    }
}

TEST(DbfRefusals, WritesAreRefusedWithTheReason)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("t.dbf"));
    DbfFile::create(plain, {{QStringLiteral("NOM"), 'C', 5, 0}});
    struct Case {
        QString path;
        Mode mode;
        const char* message;
    };
    // Four separate reasons: the opening mode, an announced index that is missing, a record length
    // that disagrees with the columns, and a code page that can be read but not written. The last
    // three hold even in a mode that allows writing.
    const Case cases[] = {
        {plain, Mode::ReadOnly, "est ouvert en lecture seule"},
        {dbftest::copySample(dir, QStringLiteral("KUNDEN-schema-only.DBF")), Mode::Shared,
         "index"}, // the production index is missing
        {dbftest::copySample(dir, QStringLiteral("stations_with_deleted.dbf")), Mode::Exclusive,
         "La longueur d'enregistrement du fichier"},
        {dbftest::copySample(dir, QStringLiteral("mazovia.dbf")), Mode::Shared, "La page de code 620"},
    };
    for (const Case& c : cases) {
        const QByteArray before = testutil::readFile(c.path);
        DbfFile f;
        f.open(c.path, c.mode);
        EXPECT_TRUE(f.writeRefusal().contains(QString::fromUtf8(c.message))) << qPrintable(f.writeRefusal());
        EXPECT_EQ(errorOf([&] { f.appendRecord({}); }), f.writeRefusal());
        // Two of these tables have no records; calling setDeleted or writeRaw on them could fail
        // because of the row and hide the reason being tested.
        if (f.recordCount() > 0) {
            EXPECT_EQ(errorOf([&] { f.setDeleted(0, true); }), f.writeRefusal());
            // Writing back the very same bytes is refused too: the decision does not depend on the
            // content.
            EXPECT_EQ(errorOf([&] { f.writeRaw(0, f.rawRecord(0)); }), f.writeRefusal());
        }
        EXPECT_EQ(errorOf([&] { f.beginBatch(); }), f.writeRefusal());
        f.close();
        EXPECT_EQ(testutil::readFile(c.path), before);
    }
}

// The first append must go straight after the last record, since there is no end mark to
// overwrite, and it leaves the file with one.
TEST(DbfLeniency, FileWithoutEndMarkTakesAppends)
{
    QTemporaryDir dir;
    const QString path = dbftest::copySample(dir, QStringLiteral("contain_null_padded_numeric.dbf"));
    DbfFile f;
    f.open(path, Mode::Shared);
    f.appendRecord({77});
    f.close();
    f.open(path, Mode::ReadOnly);
    ASSERT_EQ(f.recordCount(), 2u);
    EXPECT_EQ(f.number(0, 0), 1234.0);
    EXPECT_EQ(f.number(1, 0), 77.0);
    EXPECT_EQ(testutil::readFile(path).back(), '\x1A');
}

TEST(DbfLeniency, HeaderOddities)
{
    QTemporaryDir dir;
    // An unknown language driver reads as Windows 1252, with a warning.
    const QString unknown = testutil::writeFile(dir.filePath(QStringLiteral("ldid.dbf")),
                                                dbftest::buildDbf({{"NOM", 'C', 5}}, {QByteArray(" \xC9" "cole")}, 0x03, 0x99));
    DbfFile f;
    f.open(unknown, Mode::Shared);
    EXPECT_EQ(f.codePage(), 1252);
    EXPECT_EQ(f.text(0, 0), QStringLiteral("École"));
    EXPECT_FALSE(f.warnings().isEmpty());
    // Falling back to 1252 keeps the table writable, unlike mazovia.dbf, whose code page is
    // recognised but cannot be written.
    EXPECT_TRUE(f.isWritable());
    // dBASE IV's lock column is kept but hidden.
    const QString locked = testutil::writeFile(dir.filePath(QStringLiteral("lock.dbf")),
                                               dbftest::buildDbf({{"NOM", 'C', 5}, {"_DBASELOCK", 'C', 8}}, {}));
    f.open(locked, Mode::Shared);
    // A hidden column still counts, so column numbers keep matching the stored layout.
    ASSERT_EQ(f.columnCount(), 2);
    EXPECT_FALSE(f.column(0).hidden);
    EXPECT_TRUE(f.column(1).hidden);
    // Descriptors that fill the header exactly, without the terminator.
    QByteArray bare = dbftest::buildDbf({{"NOM", 'C', 5}}, {QByteArray(" Alice")});
    bare.remove(64, 1);
    bare[8] = 64;
    f.open(testutil::writeFile(dir.filePath(QStringLiteral("bare.dbf")), bare), Mode::ReadOnly);
    EXPECT_EQ(f.text(0, 0), QStringLiteral("Alice"));
}

TEST(DbfLeniency, OddNumericAndDateTexts)
{
    struct Case {
        QByteArray stored;
        std::optional<double> number;
    };
    // Padding on either side, a plus sign, an exponent and a decimal comma are all accepted.
    // Stars, stray letters and blanks give no number at all, not 0. The text with a NUL between 1
    // and 2 needs its explicit length of 3, as the NUL would otherwise end it.
    const Case numbers[] = {
        {"      12.5", 12.5}, {"12.5      ", 12.5}, {"  -3      ", -3.0}, {"     1.E+3", 1000.0},
        {"      12,5", 12.5}, {"    +7    ", 7.0},  {"          ", {}},   {"**********", {}},
        {"   12a    ", {}},   {QByteArray("1\0002", 3) + "       ", {}}, {QByteArray(10, '\0'), {}},
    };
    QList<QByteArray> records;
    // A record is the deletion byte, ten characters of number and eight of date, left blank for
    // now.
    for (const Case& c : numbers)
        records << " " + c.stored + "        ";
    const QByteArray dates[] = {"20240229", "        ", "00000000", "20241301", "2024 2 9", "19000101"};
    const std::optional<QDate> dateValues[] = {QDate(2024, 2, 29), {}, {}, {}, {}, QDate(1900, 1, 1)};
    // The first 11 bytes, the flag and the number, are kept and the date replaces the rest. There
    // are fewer dates than numbers, so the later records keep a blank one.
    for (int i = 0; i < int(std::size(dates)); ++i)
        records[i] = records[i].left(11) + dates[i];
    QTemporaryDir dir;
    const QString path = testutil::writeFile(dir.filePath(QStringLiteral("odd.dbf")),
                                             dbftest::buildDbf({{"N", 'N', 10, 2}, {"D", 'D', 8}}, records));
    DbfFile f;
    f.open(path, Mode::ReadOnly);
    for (int i = 0; i < int(std::size(numbers)); ++i)
        EXPECT_EQ(f.number(quint32(i), 0), numbers[i].number) << i;
    for (int i = 0; i < int(std::size(dates)); ++i)
        EXPECT_EQ(f.date(quint32(i), 1), dateValues[i]) << dates[i].constData();
}

namespace {

// "Name: value" lines of `dbfdump -r -m`, one map per record, values in Windows 1252.
QList<QMap<QString, QByteArray>> dumpRecords(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("dbfdump"), {QStringLiteral("-r"), QStringLiteral("-m"), path});
    p.waitForFinished();
    QList<QMap<QString, QByteArray>> records;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("Record: ")) {
            // Each "Record: " line opens a new map, which the lines that follow fill in.
            records.append(QMap<QString, QByteArray>());
            continue;
        }
        // Splits at the first ": " only, so a value that contains the same two characters stays
        // whole. Lines printed before the first record have no map to go to and are skipped.
        const qsizetype colon = line.indexOf(": ");
        if (colon > 0 && !records.isEmpty())
            records.last()[QString::fromLatin1(line.left(colon))] = line.mid(colon + 2);
    }
    return records;
}

} // namespace

TEST(DbfCompatibility, AnIndependentReaderSeesWhatWeWrote)
{
    // The test depends on an external program, so a machine without it skips the test instead of
    // failing.
    if (QStandardPaths::findExecutable(QStringLiteral("dbfdump")).isEmpty())
        GTEST_SKIP() << "dbfdump (shapelib) is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("eleves.dbf"));
    DbfFile::create(path, {{QStringLiteral("NOM"), 'C', 20, 0},
                           {QStringLiteral("CLASSE"), 'N', 4, 0},
                           {QStringLiteral("MOYENNE"), 'N', 6, 2},
                           {QStringLiteral("NAISSANCE"), 'D', 8, 0},
                           {QStringLiteral("INTERNE"), 'L', 1, 0}});
    const QVariantList rows[] = {
        {QStringLiteral("Zoé Lefèvre"), 6, 14.25, QDate(2012, 3, 9), true},
        {QStringLiteral("Ægir Œdipe-Ñúñez"), -1, 9.5, QDate(2011, 12, 31), false},
        {QStringLiteral("Blanc"), QVariant(), QVariant(), QVariant(), QVariant()},
    };
    {
        // The writer is destroyed at the end of this block, which closes the exclusive opening
        // before the other program reads the file.
        DbfFile f;
        f.open(path, Mode::Exclusive);
        for (const QVariantList& r : rows)
            f.appendRecord(r);
    }
    const auto dumped = dumpRecords(path);
    // Stops if the dump is empty or incomplete, because the loop below runs over the dumped
    // records and would pass on none.
    ASSERT_EQ(dumped.size(), int(std::size(rows)));
    DbfFile f;
    f.open(path, Mode::ReadOnly);
    for (int r = 0; r < dumped.size(); ++r) {
        for (int c = 0; c < f.columnCount(); ++c) {
            const QString name = f.column(c).name;
            // Trimmed because the dump may keep the padding of a column, to the left of numbers
            // and to the right of texts.
            const QByteArray theirs = dumped[r].value(name).trimmed();
            const QVariant ours = f.value(quint32(r), c);
            switch (f.column(c).kind) {
            case ColumnKind::Text:
                // The other program prints the stored bytes, so they are decoded with the table's
                // own code page before the comparison.
                EXPECT_EQ(f.decode(theirs), ours.toString()) << r << " " << qPrintable(name);
                break;
            case ColumnKind::Date:
                // A blank date gives an invalid QDate, whose text is empty, and so matches a
                // trimmed blank without a case of its own.
                EXPECT_EQ(theirs, ours.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1()) << r;
                break;
            case ColumnKind::Bool:
                EXPECT_EQ(theirs, ours.isNull() ? QByteArray() : ours.toBool() ? "T" : "F") << r;
                break;
            default:
                if (ours.isNull())
                    EXPECT_TRUE(theirs.isEmpty()) << r << " " << qPrintable(name);
                else
                    EXPECT_DOUBLE_EQ(theirs.toDouble(), ours.toDouble()) << r << " " << qPrintable(name);
            }
        }
    }
    // Both sides of the text comparison above went through the same decoding, so one name is also
    // checked against the literal that was written.
    EXPECT_EQ(f.text(1, 0), QStringLiteral("Ægir Œdipe-Ñúñez"));
}

// Samples with random bytes of their header and first records changed (fixed seed): each one
// opens or is refused with a DatabaseError; one that opens reads every value and takes an append
// when it says it is writable.
TEST(DbfBadFiles, MutatedSamplesOpenOrAreRefused)
{
    const QStringList names = QDir(dbftest::sample(QString())).entryList({QStringLiteral("*.dbf"), QStringLiteral("*.DBF")}, QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    // The fixed seed makes each run produce the same damage, so a failure can be repeated.
    std::mt19937 random(20240117);
    QTemporaryDir dir;
    int opened = 0, refused = 0;
    for (const QString& name : names) {
        const QString path = dbftest::copySample(dir, name);
        const QByteArray original = testutil::readFile(path);
        // The changes stay within the file header, the first twelve descriptors and 256 more
        // bytes, 672 in all, or within the whole file when it is shorter.
        const int span = int(std::min<qsizetype>(original.size(), 32 + 32 * 12 + 256));
        for (int round = 0; round < 150; ++round) {
            QByteArray bytes = original;
            const int changes = 1 + int(random() % 4);
            for (int k = 0; k < changes; ++k) {
                // Mostly the first 32 bytes, where counts and lengths live.
                const int at = int(random() % (random() % 2 ? 32 : span));
                // About one change in three writes FF, which turns counts and lengths into extreme
                // values; the others take a random byte.
                bytes[at] = char(random() % 3 == 0 ? 0xFF : random() % 256);
            }
            if (random() % 8 == 0)
                bytes.truncate(qsizetype(random() % bytes.size()));
            testutil::writeFile(path, bytes);
            try {
                DbfFile f;
                // Reading comes first, because opening for writing may repair the file and the
                // damaged bytes would no longer be the ones read.
                f.open(path, Mode::ReadOnly);
                // A changed length can make a small file look like a great many short records, so
                // the rows read are capped.
                const quint32 n = std::min<quint32>(f.recordCount(), 64);
                for (quint32 r = 0; r < n; ++r) {
                    f.isDeleted(r);
                    for (int c = 0; c < f.columnCount(); ++c)
                        f.value(r, c);
                }
                f.close();
                f.open(path, Mode::Shared);
                // A table may open and still refuse writes. When it does claim to be writable, an
                // exception from this append counts as a refusal as well.
                if (f.isWritable())
                    f.appendRaw(f.blankRecord());
                ++opened;
            } catch (const DatabaseError&) {
                ++refused;
            }
        }
    }
    // Both outcomes must occur, otherwise the damage was too mild or too harsh for the test to
    // show anything.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}
