// The production index kept by the engine, checked with an independent reader (a small Free
// Pascal program walking each tag) against orders computed here from the records.
#include "platform/core/Exception.h"
#include "platform/dbase/DbfFile.h"
#include "platform/dbase/MdxFile.h"
#include "platform/dbase/MdxKeeper.h"
#include "MdxChecks.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <functional>
#include <memory>
#include <numeric>
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/TestUtil.h"

using namespace zuk;
using namespace mdxtest;

namespace {

// A card whose values exercise the keys: numbers around the digit-count and sign cases,
// texts with accents, both cases and many equal values.
QVariantList card(const DbfFile& t, int i) {
    static const QList<double> numbers = {0, 1, 41, -3, 32767, 32768, 2147483647, 100, 10, 7};
    static const QStringList texts = {"écorce", "Écorce", "ÉCORCE", "poire", "Poire", "pomme", "Pomme",
                                      "Œuvres complètes", "zèbre", "", "Dupont", "Dupont", "abbé", "Abbé"};
    QVariantList values;
    for (int c = 0; c < t.columnCount(); ++c) {
        const DbfColumn& col = t.column(c);
        if (col.type == 'N' || col.type == 'F')
            values.append(numbers[(i + c) % numbers.size()] + (col.decimals ? 0.5 : 0));
        else if (col.type == 'D')
            values.append(QDate(1990 + i % 30, 1 + i % 12, 1 + i % 28));
        else
            values.append(texts[(i * 7 + c) % texts.size()].left(col.length));
    }
    return values;
}

// Cards appended by a writer that ignores the index (the table's index flag cleared meanwhile).
void appendIgnoringIndex(const QString& dbf, int cards) {
    const auto setFlag = [&](char flag) {
        QFile f(dbf);
        f.open(QIODevice::ReadWrite);
        f.seek(28);
        f.write(&flag, 1);
    };
    setFlag(0);
    {
        DbfFile t;
        t.open(dbf);
        for (int i = 0; i < cards; ++i)
            t.appendRecord(card(t, 100 + i));
    }
    setFlag(1);
}

} // namespace

TEST(MdxKeeper, EveryTagFollowsAppendsEditsAndDeletes) {
    const struct {
        const char* folder;
        const char* table;
        int cards;
    } samples[] = {{"small", "livres", 40}, {"small", "document", 40}, {"large", "livres", 400}};
    for (const auto& s : samples) {
        QTemporaryDir dir;
        const QString dbf = copySample(dir, s.folder, s.table);
        {
            DbfFile t;
            t.open(dbf);
            ASSERT_TRUE(t.isWritable()) << qPrintable(t.writeRefusal());
            t.beginBatch();
            for (int i = 0; i < s.cards; ++i)
                t.appendRecord(card(t, i));
            t.endBatch();
            QVariantList changed = card(t, 3);
            changed[0] = 5000;
            t.updateRecord(1, changed);             // number and texts move
            t.updateRecord(t.recordCount() - 2, card(t, 11));
            t.setDeleted(2, true);                  // keys stay, readers hide the card
            if (t.isDeleted(8))
                t.setDeleted(8, false);
            EXPECT_EQ(dynamic_cast<MdxKeeper&>(*t.indexKeeper()).rebuilds(), 0);
        }
        expectEveryTagInOrder(dbf);
        const QString numberTag = tagShapes(dbf).front().name;
        EXPECT_EQ(searchKey(dbf, numberTag, "5000"), 2u) << s.folder << "/" << s.table;
    }
}

TEST(MdxKeeper, FreshIndexSplitsAtEveryLevel) {
    QTemporaryDir dir;
    const QString dbf = dir.filePath("fiches.dbf");
    DbfFile::create(dbf, {{"NUMERO", 'N', 10, 0}, {"TITRE", 'C', 100, 0}, {"PRIX", 'N', 8, 2},
                          {"GENRE", 'C', 10, 0}, {"PARU", 'D', 8, 0}}, 0x58);
    createProductionIndex(dbf, {{"NUMERO", "NUMERO"}, {"TITRE", "TITRE"}, {"PRIX", "PRIX"}, {"GENRE", "GENRE"},
                                {"PARU", "PARU"}, {"NUMDESC", "NUMERO", true, false},
                                {"GENREUNI", "GENRE", false, true}});
    EXPECT_FALSE(productionIndexPath(dbf).isEmpty());
    expectEveryTagInOrder(dbf); // empty tags

    const QStringList syllables = {"la", "É", "mo", "ré", "pa", "Ou", "chi", "ve", "ni", "bü", "ta", "ça"};
    const QStringList genres = {"roman", "Roman", "conte", "BD"};
    const QList<double> prices = {0, 1, 41, -3, 12.5, 32767, 32768, 0.5, -0.25, 99999.99};
    QRandomGenerator random(7);
    const int cards = 900;
    {
        DbfFile t;
        t.open(dbf);
        ASSERT_TRUE(t.isWritable()) << qPrintable(t.writeRefusal());
        t.beginBatch();
        for (int i = 0; i < cards; ++i) {
            QString title;
            for (int k = 0; k < 4; ++k)
                title += syllables[random.bounded(syllables.size())];
            t.appendRecord({double(random.bounded(2000)) - 500, title, prices[i % prices.size()],
                            genres[i % genres.size()], QDate(1950, 1, 1).addDays(random.bounded(20000))});
        }
        // Edits that move keys among many equal ones spread over several nodes, and deletions.
        for (quint32 row : {5u, 17u, 300u, 640u}) {
            QVariantList v = {4000 + double(row), QStringLiteral("Écorce"), 12.5, QStringLiteral("conte"), QVariant()};
            t.updateRecord(row, v);
        }
        t.setDeleted(33, true);
        t.setDeleted(450, true);
        t.endBatch();
        EXPECT_EQ(dynamic_cast<MdxKeeper&>(*t.indexKeeper()).rebuilds(), 0); // every old key was found
    }
    {
        DbfFile t;
        t.open(dbf, DbfFile::OpenMode::ReadOnly);
        MdxFile index(productionIndexPath(dbf), mdxColumns(t), t.languageDriver(), false);
        EXPECT_GE(index.levels(index.tagIndex("TITRE")), 4); // the root split more than once
        EXPECT_TRUE(index.holdsRecords(cards));
    }
    expectEveryTagInOrder(dbf);
    EXPECT_EQ(searchKey(dbf, "NUMERO", "4300"), 301u);
    DbfFile t;
    t.open(dbf); // every key where it belongs, the unique tag's included: nothing to rebuild
    EXPECT_EQ(dynamic_cast<MdxKeeper&>(*t.indexKeeper()).rebuilds(), 0);
}

// 700 cards, NUMERO = card / 7; then the lowest (or highest) card of each number takes a number of
// its own, which takes entries away at the ends of leaves: every key is still found, by the
// independent reader and by the engine's own search.
TEST(MdxKeeper, KeysAreFoundAfterEditsThatEmptyTheEndsOfLeaves) {
    for (const int moved : {0, 6}) {
        SCOPED_TRACE(moved ? "highest card of each number" : "lowest card of each number");
        QTemporaryDir dir;
        const QString dbf = dir.filePath("fiches.dbf");
        DbfFile::create(dbf, {{"NUMERO", 'N', 10, 0}, {"TITRE", 'C', 20, 0}}, 0x58);
        createProductionIndex(dbf, {{"NUMERO", "NUMERO"}});
        QStringList values;
        QList<std::optional<quint32>> expected; // 1-based records
        for (int n = 0; n < 100; ++n) {
            values << QString::number(n) << QString::number(1000 + n);
            expected << quint32(7 * n + (moved == 0 ? 2 : 1)) << quint32(7 * n + moved + 1);
        }
        {
            DbfFile t;
            t.open(dbf);
            ASSERT_TRUE(t.isWritable()) << qPrintable(t.writeRefusal());
            t.beginBatch();
            for (int i = 0; i < 700; ++i)
                t.appendRecord({i / 7, QStringLiteral("Fiche %1").arg(i)});
            for (int n = 0; n < 100; ++n)
                t.updateRecord(quint32(7 * n + moved), {1000 + n, QStringLiteral("Changée %1").arg(n)});
            t.endBatch();
            EXPECT_EQ(dynamic_cast<MdxKeeper&>(*t.indexKeeper()).rebuilds(), 0);
        }
        expectEveryTagInOrder(dbf);
        EXPECT_EQ(searchKeys(dbf, "NUMERO", values), expected);
        DbfFile t;
        t.open(dbf, DbfFile::OpenMode::ReadOnly);
        MdxFile index(productionIndexPath(dbf), mdxColumns(t), t.languageDriver(), false);
        const int tag = index.tagIndex("NUMERO");
        for (int i = 0; i < values.size(); ++i) {
            const quint32 record = *expected[i];
            EXPECT_EQ(index.find(tag, index.keyOf(tag, t.rawRecord(record - 1))), record) << qPrintable(values[i]);
        }
    }
}

// The index takes the case of the table's name: upper case only for a name all in capitals.
TEST(MdxKeeper, CreatedIndexIsNamedAfterItsTable) {
    for (const auto& [table, index] : {std::pair{"LIVRES.DBF", "LIVRES.MDX"}, std::pair{"livres.dbf", "livres.mdx"}}) {
        QTemporaryDir dir;
        const QString dbf = dir.filePath(table);
        DbfFile::create(dbf, {{"NUMERO", 'N', 10, 0}}, 0x58);
        createProductionIndex(dbf, {{"NUMERO", "NUMERO"}});
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
                  (QStringList{QString::fromLatin1(table), QString::fromLatin1(index)}))
            << table;
    }
}

// Other engines find a tag through the binary tree of the names threaded in the tag table.
TEST(MdxKeeper, CreatedIndexThreadsItsTagNames) {
    QTemporaryDir dir;
    const QString dbf = dir.filePath("livres.dbf");
    DbfFile::create(dbf, {{"NUMERO", 'N', 10, 0}, {"TITRE", 'C', 100, 0}, {"AUTEUR", 'C', 30, 0},
                          {"EDITEUR", 'C', 30, 0}, {"GENRE", 'C', 10, 0}, {"NIVEAU", 'C', 10, 0}}, 0x58);
    createProductionIndex(dbf, {{"NUMEROLIV", "NUMERO"}, {"TITRE", "TITRE"}, {"AUTEUR", "AUTEUR"},
                                {"EDITEUR", "EDITEUR"}, {"GENRE", "GENRE"}, {"NIVEAU", "NIVEAU"}});
    const QByteArray mdx = testutil::readFile(dir.filePath("livres.mdx"));
    const int threads[6][3] = {{3, 2, 0}, {0, 0, 1}, {0, 4, 1}, {0, 5, 3}, {0, 6, 4}, {0, 0, 5}};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(int(uint8_t(mdx[544 + 32 * i + 16 + k])), threads[i][k]) << "tag " << i + 1;
    const QByteArray table = testutil::readFile(dbf);
    EXPECT_EQ(int(table[28]), 1);
    EXPECT_EQ(int(table[32 + 31]), 1); // NUMERO has a tag
    EXPECT_EQ(uint8_t(mdx[31]), 0x58);
}

TEST(MdxKeeper, TwoWritersShareOneIndex) {
    QTemporaryDir dir;
    const QString dbf = copySample(dir, "small", "livres");
    DbfFile a, b;
    a.open(dbf);
    b.open(dbf);
    for (int i = 0; i < 30; ++i) {
        DbfFile& t = i % 3 ? a : b;
        t.appendRecord(card(t, i));
    }
    a.updateRecord(0, card(a, 5));
    a.close();
    b.close();
    expectEveryTagInOrder(dbf);
}

// Two processes append 10,000 cards each, one write per card, into a table with the six tags of
// the large sample, while a third reads: no error anywhere, and every tag holds every card.
TEST(MdxKeeper, TwoWriterProcessesAndAReader) {
    QTemporaryDir dir;
    const QString dbf = dir.filePath("livres.dbf");
    const QString sample = testutil::sharedTestData("mdx-samples/large/livres.dbf");
    {
        DbfFile s;
        s.open(sample, DbfFile::OpenMode::ReadOnly);
        QList<ColumnDef> columns;
        for (const DbfColumn& c : s.columns())
            columns.append({c.name, c.type, c.length, c.decimals});
        DbfFile::create(dbf, columns, s.languageDriver());
    }
    QList<MdxTagDef> tags;
    for (const TagShape& t : tagShapes(sample))
        tags.append({t.name, t.field, t.descending, t.unique});
    ASSERT_EQ(tags.size(), 6);
    createProductionIndex(dbf, tags);

    const QString go = dir.filePath("go");
    const QList<QStringList> runs = {{"append", dbf, "1", "10000", go}, {"append", dbf, "10001", "10000", go},
                                     {"read", dbf, "20000", go}};
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList& args : runs) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(QStringLiteral(MDX_WORKER), args);
        ASSERT_TRUE(processes.back()->waitForStarted(10000));
    }
    testutil::writeFile(go, "go");
    for (size_t i = 0; i < processes.size(); ++i) {
        QProcess& p = *processes[i];
        if (!p.waitForFinished(90000)) { // the workers give up after a minute
            p.kill();
            p.waitForFinished();
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << qPrintable(runs[i].join(' '));
        EXPECT_EQ(p.exitCode(), 0) << qPrintable(runs[i].join(' '));
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), QString()) << qPrintable(runs[i].join(' '));
    }

    EXPECT_EQ(qFromLittleEndian<quint32>(testutil::readFile(dbf).constData() + 4), 20000u);
    QList<quint32> all(20000);
    std::iota(all.begin(), all.end(), 1u);
    const QMap<QString, QList<quint32>> walked = walkTags(dbf);
    ASSERT_EQ(walked.size(), 6);
    for (const TagShape& tag : tagShapes(dbf)) {
        QList<quint32> records = walked.value(tag.name);
        EXPECT_EQ(records, expectedOrder(dbf, tag)) << qPrintable(tag.name);
        std::sort(records.begin(), records.end());
        EXPECT_EQ(records, all) << qPrintable(tag.name);
    }
}

// A writer killed in the middle of a batch, its last keys not written: the next opening for
// writing repairs the index from the cards present.
TEST(MdxKeeper, WriterKilledInABatchLeavesAnIndexTheNextOpeningRepairs) {
    QTemporaryDir dir;
    const QString dbf = copySample(dir, "small", "livres");
    const QString go = dir.filePath("go");
    testutil::writeFile(go, "go");
    QProcess writer;
    writer.start(QStringLiteral(MDX_WORKER), {"batch", dbf, "1000", "100000", go});
    ASSERT_TRUE(writer.waitForStarted(10000));
    for (int i = 0; i < 20000 && qFromLittleEndian<quint32>(testutil::readFile(dbf).constData() + 4) < 3000; ++i)
        QThread::msleep(1);
    writer.kill();
    writer.waitForFinished();
    {
        DbfFile t;
        t.open(dbf);
        ASSERT_TRUE(t.isWritable()) << qPrintable(t.writeRefusal());
        EXPECT_GT(t.recordCount(), 41u);
        EXPECT_EQ(dynamic_cast<MdxKeeper&>(*t.indexKeeper()).fullChecks(), 1);
    }
    expectEveryTagInOrder(dbf);
}

TEST(MdxKeeper, StaleIndexIsRebuiltOnOpeningForWriting) {
    QTemporaryDir dir;
    const QString dbf = copySample(dir, "stale", "livres");
    const QByteArray before = testutil::readFile(dir.filePath("livres.mdx"));
    EXPECT_FALSE(walkTags(dbf).value("NUMEROLIV").contains(42u));
    {
        DbfFile t;
        t.open(dbf, DbfFile::OpenMode::ReadOnly); // reading leaves the index alone
    }
    EXPECT_EQ(testutil::readFile(dir.filePath("livres.mdx")), before);
    {
        DbfFile t;
        t.open(dbf);
        EXPECT_TRUE(t.isWritable()) << qPrintable(t.writeRefusal());
    }
    expectEveryTagInOrder(dbf);
    EXPECT_EQ(searchKey(dbf, "NUMEROLIV", "42"), 42u);
    EXPECT_EQ(uint8_t(testutil::readFile(dbf).at(28)), 1);
}

// A writer killed between an edited card and its keys leaves every count right but old keys in
// the tags: opening for writing finds them and rebuilds the index.
TEST(MdxKeeper, KeysOfAnInterruptedEditAreRepairedOnOpeningForWriting) {
    QTemporaryDir dir;
    const QString dbf = copySample(dir, "small", "livres");
    {
        DbfFile t;
        t.open(dbf, DbfFile::OpenMode::ReadOnly);
        QByteArray rec = t.rawRecord(0);
        t.setField(rec, t.columnIndex("TITRE"), QStringLiteral("Zazie dans le métro"));
        t.setField(rec, t.columnIndex("NUMERO"), 4000);
        QByteArray file = testutil::readFile(dbf);
        file.replace(t.headerLength(), rec.size(), rec);
        t.close();
        testutil::writeFile(dbf, file);
    }
    {
        DbfFile t;
        t.open(dbf);
        EXPECT_TRUE(t.isWritable()) << qPrintable(t.writeRefusal());
    }
    expectEveryTagInOrder(dbf);
    EXPECT_EQ(searchKey(dbf, "NUMEROLIV", "4000"), 1u);
}

// Opening for writing walks the index only when our upkeep record cannot vouch for it.
TEST(MdxKeeper, UpkeepRecordDecidesWhetherOpeningWalksTheIndex) {
    const auto setState = [](QByteArray& m, const char* state) { m.replace(56, 4, state); };
    const auto setRecords = [](QByteArray& m, quint32 n) { qToLittleEndian<quint32>(n, m.data() + 52); };
    // A card changed or appended by a writer that ignores the index.
    const auto plainEdit = [](const QString& dbf, quint32 row) {
        DbfFile t;
        t.open(dbf, DbfFile::OpenMode::ReadOnly);
        QByteArray rec = t.rawRecord(row);
        t.setField(rec, t.columnIndex("TITRE"), QStringLiteral("Zazie dans le métro"));
        t.setField(rec, t.columnIndex("NUMERO"), 4000 + int(row));
        QByteArray file = testutil::readFile(dbf);
        file.replace(t.headerLength() + qsizetype(row) * t.recordLength(), rec.size(), rec);
        t.close();
        testutil::writeFile(dbf, file);
    };
    const struct {
        const char* what;
        std::function<void(const QString& dbf, QByteArray& mdx)> change;
        int fullChecks;
        int rebuilds;
    } cases[] = {
        {"kept by us", [](const QString&, QByteArray&) {}, 0, 0},
        {"other writer's file", [&](const QString&, QByteArray& m) { m.replace(48, 12, QByteArray(12, '\0')); }, 1, 0},
        {"edit interrupted before its keys",
         [&](const QString& dbf, QByteArray& m) {
             plainEdit(dbf, 0);
             setState(m, "ZKIW");
         },
         1, 1},
        {"cards appended without their keys", [&](const QString& dbf, QByteArray&) { appendIgnoringIndex(dbf, 2); }, 1, 1},
        {"cards appended with their keys by another program",
         [&](const QString&, QByteArray& m) { setRecords(m, 40); }, 0, 0},
        {"fewer cards than recorded", [&](const QString&, QByteArray& m) { setRecords(m, 42); }, 1, 0},
        {"table written on a later day", [&](const QString&, QByteArray& m) { m.replace(44, 3, "\x50\x01\x01"); }, 1, 0},
        {"table dated after today",
         [&](const QString& dbf, QByteArray&) {
             QByteArray file = testutil::readFile(dbf);
             file.replace(1, 3, "\xBE\x01\x01"); // 2090
             testutil::writeFile(dbf, file);
         },
         1, 0},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString dbf = copySample(dir, "small", "livres");
        const QString mdx = dir.filePath("livres.mdx");
        {
            DbfFile t;
            t.open(dbf); // the sample's first opening walks it and leaves our record
            ASSERT_EQ(dynamic_cast<MdxKeeper&>(*t.indexKeeper()).fullChecks(), 1);
        }
        QByteArray m = testutil::readFile(mdx);
        ASSERT_EQ(m.mid(56, 4), "ZKIC");
        c.change(dbf, m);
        testutil::writeFile(mdx, m);
        {
            DbfFile t;
            t.open(dbf);
            ASSERT_TRUE(t.isWritable()) << c.what << ": " << qPrintable(t.writeRefusal());
            const auto& keeper = dynamic_cast<MdxKeeper&>(*t.indexKeeper());
            EXPECT_EQ(keeper.fullChecks(), c.fullChecks) << c.what;
            EXPECT_EQ(keeper.rebuilds(), c.rebuilds) << c.what;
        }
        {
            DbfFile t;
            t.open(dbf); // once repaired or checked, the index is vouched for again
            EXPECT_EQ(dynamic_cast<MdxKeeper&>(*t.indexKeeper()).fullChecks(), 0) << c.what;
            t.appendRecord(card(t, 7));
        }
        EXPECT_EQ(testutil::readFile(mdx).mid(56, 4), "ZKIC") << c.what;
        expectEveryTagInOrder(dbf);
    }
}

// A writer killed between a card and its keys while this one has the table open: the next write
// of this one finds the run left under way and repairs the index first.
TEST(MdxKeeper, RunLeftUnderWayIsRepairedByTheNextWriter) {
    QTemporaryDir dir;
    const QString dbf = copySample(dir, "small", "livres");
    const QString mdx = dir.filePath("livres.mdx");
    DbfFile t;
    t.open(dbf);
    t.appendRecord(card(t, 1));
    appendIgnoringIndex(dbf, 1);
    QByteArray m = testutil::readFile(mdx);
    m.replace(56, 4, "ZKIW");
    testutil::writeFile(mdx, m);
    t.appendRecord(card(t, 2));
    EXPECT_EQ(dynamic_cast<MdxKeeper&>(*t.indexKeeper()).rebuilds(), 1);
    t.close();
    EXPECT_EQ(testutil::readFile(mdx).mid(56, 4), "ZKIC");
    expectEveryTagInOrder(dbf);
}

TEST(MdxKeeper, RefusesToWriteWhatItCannotKeepExactly) {
    // Tag entry 1 (TITRE) names its header page; its expression starts 24 bytes in.
    const auto titreExpression = [](QByteArray& mdx) {
        return qFromLittleEndian<quint32>(mdx.constData() + 544 + 32) * 512 + 24;
    };
    const struct {
        const char* what;
        std::function<void(QByteArray& dbf, QByteArray& mdx)> patch;
        const char* message;
    } cases[] = {
        {"version", [](QByteArray&, QByteArray& m) { m[0] = 3; }, "autre version"},
        {"expression",
         [&](QByteArray&, QByteArray& m) { m.replace(titreExpression(m), 12, "UPPER(TITRE)"); },
         "n'est pas un nom de champ"},
        {"driver", [](QByteArray& d, QByteArray& m) { d[29] = char(0x59); m[31] = char(0x59); }, "pilote de langue"},
        {"driver mismatch", [](QByteArray&, QByteArray& m) { m[31] = char(0x57); }, "pilote de langue"},
        {"page count", [](QByteArray&, QByteArray& m) { m[34] = char(0x7F); }, "endommagé"},
        {"root", [&](QByteArray&, QByteArray& m) { m[titreExpression(m) - 24 + 2] = char(0x7F); }, "endommagé"},
        {"cycle",
         [&](QByteArray&, QByteArray& m) {
             // TITRE's root is interior: point its first child back at the root.
             const quint32 root = qFromLittleEndian<quint32>(m.constData() + titreExpression(m) - 24);
             qToLittleEndian<quint32>(root, m.data() + root * 512 + 8);
         },
         "endommagé"},
        {"truncated", [](QByteArray&, QByteArray& m) { m.truncate(3000); }, "endommagé"},
        {"missing", [](QByteArray&, QByteArray& m) { m.clear(); }, "introuvable"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString dbf = copySample(dir, "small", "livres");
        const QString mdx = dir.filePath("livres.mdx");
        QByteArray d = testutil::readFile(dbf), m = testutil::readFile(mdx);
        c.patch(d, m);
        testutil::writeFile(dbf, d);
        if (m.isEmpty())
            QFile::remove(mdx);
        else
            testutil::writeFile(mdx, m);
        {
            DbfFile t;
            t.open(dbf);
            EXPECT_TRUE(t.writeRefusal().contains(QString::fromUtf8(c.message))) << c.what << ": " << qPrintable(t.writeRefusal());
            EXPECT_EQ(t.recordCount(), 41u) << c.what;
            EXPECT_EQ(t.text(0, 1), QStringLiteral("Le Petit Prince")) << c.what;
            EXPECT_THROW(t.appendRecord(card(t, 0)), DatabaseError) << c.what;
        }
        EXPECT_EQ(uint8_t(testutil::readFile(dbf).at(28)), 1) << c.what;
    }
}

// An interior node of AUTEUR whose only child is the root of NUMEROLIV (12-byte keys): every node
// is checked against its tag before use, the index counts as damaged and nothing is read outside
// a page.
TEST(MdxKeeper, ChildOfAnotherTagIsDamage) {
    QTemporaryDir dir;
    const QString dbf = copySample(dir, "small", "livres");
    const QString mdx = dir.filePath("livres.mdx");
    QByteArray m = testutil::readFile(mdx);
    m[25600] = 0x00;
    m[25608] = 0x08;
    testutil::writeFile(mdx, m);
    {
        DbfFile t;
        t.open(dbf);
        EXPECT_TRUE(t.writeRefusal().contains(QStringLiteral("endommagé"))) << qPrintable(t.writeRefusal());
        EXPECT_EQ(t.recordCount(), 41u);
        EXPECT_EQ(t.text(0, 1), QStringLiteral("Le Petit Prince"));
        EXPECT_THROW(t.appendRecord(card(t, 0)), DatabaseError);
    }
    DbfFile t;
    t.open(dbf, DbfFile::OpenMode::ReadOnly);
    MdxFile index(mdx, mdxColumns(t), t.languageDriver(), false);
    const int numero = index.tagIndex("NUMEROLIV"), auteur = index.tagIndex("AUTEUR");
    EXPECT_EQ(index.find(numero, index.keyOf(numero, t.rawRecord(0))), 1u); // NUMEROLIV's root now cached
    EXPECT_THROW(index.find(auteur, index.keyOf(auteur, t.rawRecord(0))), DatabaseError);
    EXPECT_THROW(index.entries(auteur), DatabaseError);
    EXPECT_EQ(testutil::readFile(mdx), m);
}

// Index files with random bytes changed (fixed seed) in the header, the tag headers or the nodes:
// the table opens, and writing either keeps the index or is refused; nothing crashes.
TEST(MdxKeeper, MutatedIndexNeverBreaksTheTable) {
    QTemporaryDir dir;
    const QString dbf = copySample(dir, "small", "livres");
    const QString mdx = dir.filePath("livres.mdx");
    const QByteArray table = testutil::readFile(dbf), original = testutil::readFile(mdx);
    QRandomGenerator random(20240117);
    int kept = 0, refused = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray m = original;
        for (int k = 1 + int(random.bounded(4)); k > 0; --k) {
            // Half the changes in the file header and tag table (pages 0-3), half anywhere.
            const int at = int(random.bounded(round % 2 ? 2048 : int(m.size())));
            m[at] = char(random.bounded(3) == 0 ? 0xFF : random.bounded(256));
        }
        testutil::writeFile(dbf, table);
        testutil::writeFile(mdx, m);
        DbfFile t;
        t.open(dbf);
        EXPECT_EQ(t.recordCount(), 41u);
        if (!t.isWritable()) {
            ++refused;
            continue;
        }
        try {
            t.appendRecord(card(t, round));
            t.setDeleted(3, true);
            t.updateRecord(5, card(t, round + 1));
            ++kept;
        } catch (const DatabaseError&) {
            ++refused;
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(refused, 0);
}

// An index damaged under an open table. A damaged tag header is seen before the card is written;
// a damaged node only once the card is: then the error says so, and no later write goes on with
// an index that is no longer known (a retried post would add the card twice).
TEST(MdxKeeper, FailedIndexUpdateStopsLaterWrites) {
    const auto titre = [](const QByteArray& m) { return qFromLittleEndian<quint32>(m.constData() + 544 + 32); };
    const struct {
        const char* what;
        std::function<void(QByteArray&)> damage;
        const char* message;
        quint32 count;
    } cases[] = {
        {"root past the file",
         [&](QByteArray& m) { qToLittleEndian<quint32>(0x7F000000u, m.data() + titre(m) * 512); },
         "endommagé", 41},
        {"root node's key count",
         [&](QByteArray& m) {
             const quint32 root = qFromLittleEndian<quint32>(m.constData() + titre(m) * 512);
             qToLittleEndian<quint32>(0xFFu, m.data() + root * 512);
         },
         "la fiche est enregistrée", 42},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString dbf = copySample(dir, "small", "livres");
        const QString mdx = dir.filePath("livres.mdx");
        DbfFile t;
        t.open(dbf);
        ASSERT_TRUE(t.isWritable());
        QByteArray m = testutil::readFile(mdx);
        c.damage(m);
        testutil::writeFile(mdx, m);
        QString first;
        try {
            t.appendRecord(card(t, 0));
        } catch (const DatabaseError& e) {
            first = e.message();
        }
        EXPECT_TRUE(first.contains(QString::fromUtf8(c.message))) << c.what << ": " << qPrintable(first);
        EXPECT_EQ(t.recordCount(), c.count) << c.what;
        EXPECT_THROW(t.appendRecord(card(t, 0)), DatabaseError) << c.what;
        EXPECT_THROW(t.setDeleted(0, true), DatabaseError) << c.what;
        EXPECT_EQ(t.recordCount(), c.count) << c.what;
        EXPECT_FALSE(t.isDeleted(0)) << c.what;
    }
}

// Opening while another writer holds the table's write lock: the opening does not turn into a
// read-only one for good; writes wait for the lock like any other and keep the index once it is free.
TEST(MdxKeeper, OpeningDuringAnotherWritersBatch) {
    QTemporaryDir dir;
    const QString dbf = copySample(dir, "stale", "livres");
    DbfFile other;
    other.open(dbf, DbfFile::OpenMode::Shared);
    other.beginBatch();
    DbfFile t;
    t.setLockTimeout(20);
    t.open(dbf);
    EXPECT_TRUE(t.isWritable()) << qPrintable(t.writeRefusal());
    EXPECT_THROW(t.appendRecord(card(t, 0)), DatabaseError);
    EXPECT_EQ(t.refreshCount(), 43u);
    other.endBatch();
    t.appendRecord(card(t, 1));
    t.close();
    expectEveryTagInOrder(dbf);
}

// Another writer changes a tag exactly 256 times (its one-byte change counter comes back to the
// same value, the file keeps its size): this writer still sees those changes.
TEST(MdxKeeper, ChangesByAnotherWriterAreSeenAfterTheCounterWraps) {
    QTemporaryDir dir;
    const QString dbf = copySample(dir, "small", "livres");
    DbfFile first, second;
    first.open(dbf);
    second.open(dbf);
    const int genre = first.columnIndex("GENRE");
    const auto withGenre = [&](DbfFile& t, quint32 row, const char* value) {
        QByteArray rec = t.rawRecord(row);
        t.setField(rec, genre, QString::fromLatin1(value));
        t.writeRaw(row, rec);
    };
    withGenre(first, 0, "AAAA"); // the GENRE leaf is now in this writer's cache
    for (int i = 0; i < 128; ++i) // each edit removes a key and inserts one
        withGenre(second, 1, i % 2 ? "ZZZZ" : "MMMM");
    withGenre(first, 2, "BBBB");
    first.close();
    second.close();
    expectEveryTagInOrder(dbf);
}

// An index the system will not open for writing: the reason is given in French.
TEST(MdxKeeper, SystemReasonsAreFrench) {
    QTemporaryDir dir;
    const QString dbf = copySample(dir, "small", "livres");
    DbfFile t;
    t.open(dbf, DbfFile::OpenMode::ReadOnly);
    const QString folder = dir.filePath("dossier.mdx"); // opens for reading, never for writing
    QDir(dir.path()).mkdir("dossier.mdx");
    try {
        MdxFile index(folder, mdxColumns(t), t.languageDriver(), true);
        ADD_FAILURE() << "a folder opened as an index";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Impossible d'ouvrir l'index « dossier.mdx » : c'est un dossier."));
    }
    t.close();
    if (::geteuid() == 0)
        return; // root writes read-only files
    QFile::setPermissions(dir.filePath("livres.mdx"), QFile::ReadOwner);
    t.open(dbf);
    EXPECT_EQ(t.writeRefusal(), QStringLiteral("Impossible d'ouvrir l'index « livres.mdx » : accès refusé."));
}
