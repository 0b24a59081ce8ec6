// The production index kept by the engine, checked with an independent reader (a small Free
// Pascal program walking each tag) against orders computed here from the records.
#include "platform/core/Exception.h"
#include "platform/dbase/DbfFile.h"
#include "platform/dbase/MdxFile.h"
#include "platform/dbase/MdxKeeper.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>

#include "common/TestUtil.h"

using namespace zuk;

namespace {

QString copySample(const QTemporaryDir& dir, const QString& folder, const QString& table) {
    for (const char* ext : {".dbf", ".mdx"}) {
        const QString to = dir.filePath(table + ext);
        QFile::copy(testutil::sharedTestData("mdx-samples/" + folder + "/" + table + ext), to);
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return dir.filePath(table + ".dbf");
}

QStringList runChecker(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(MDX_CHECKER), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return QString::fromLatin1(p.readAllStandardOutput()).split('\n');
}

// What the independent reader sees: each tag's record numbers in tag order (deleted hidden).
QMap<QString, QList<quint32>> walkTags(const QString& dbf) {
    QMap<QString, QList<quint32>> tags;
    const QStringList lines = runChecker({dbf});
    QString tag;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("TAG "))) {
            tag = line.mid(4).trimmed();
            tags[tag];
        } else if (!tag.isEmpty()) {
            for (const QString& n : line.split(' ', Qt::SkipEmptyParts))
                tags[tag].append(n.toUInt());
        }
    }
    return tags;
}

std::optional<quint32> searchKey(const QString& dbf, const QString& tag, const QString& value) {
    const QStringList out = runChecker({dbf, tag, value});
    if (!out.isEmpty() && out[0].startsWith(QLatin1String("found ")))
        return out[0].mid(6).toUInt();
    return std::nullopt;
}

// Rank of each byte under driver 0x58, from the reference list.
const std::array<int, 256>& westernRanks() {
    static const std::array<int, 256> ranks = [] {
        std::array<int, 256> r{};
        QFile list(testutil::sharedTestData("mdx-samples/dbwinwe0-order.txt"));
        list.open(QIODevice::ReadOnly);
        while (!list.atEnd()) {
            const QList<QByteArray> cols = list.readLine().simplified().split(' ');
            if (cols.size() >= 2 && !cols[0].startsWith('#'))
                r[cols[1].toUInt(nullptr, 16)] = cols[0].toInt();
        }
        return r;
    }();
    return ranks;
}

struct TagShape {
    QString name;
    QString field;
    bool descending = false;
    bool unique = false;
    char type = 'C';
};

QList<TagShape> tagShapes(const QString& dbf) {
    DbfFile t;
    t.open(dbf, DbfFile::OpenMode::ReadOnly);
    MdxFile index(productionIndexPath(dbf), mdxColumns(t), t.languageDriver(), false);
    QList<TagShape> shapes;
    for (int i = 0; i < index.tagCount(); ++i)
        shapes.append({index.tag(i).name, index.tag(i).expression, index.tag(i).descending, index.tag(i).unique,
                       index.tag(i).keyType});
    return shapes;
}

// The records a reader must meet walking a tag: by the column's value (ties in record order),
// UNIQUE keeping the first record of each value; deleted records hidden.
QList<quint32> expectedOrder(const QString& dbf, const TagShape& tag) {
    DbfFile t;
    t.open(dbf, DbfFile::OpenMode::ReadOnly);
    const int col = t.columnIndex(tag.field);
    const DbfColumn& c = t.column(col);
    const bool western = t.languageDriver() == 0x58;
    const auto cmp = [&](quint32 a, quint32 b) -> int {
        if (c.type == 'C') {
            const QByteArrayView x = t.field(t.rawRecord(a).constData(), col);
            const QByteArray xa = x.toByteArray();
            const QByteArray yb = t.field(t.rawRecord(b).constData(), col).toByteArray();
            for (int i = 0; i < c.length; ++i) {
                const int u = western ? westernRanks()[uint8_t(xa[i])] : uint8_t(xa[i]);
                const int v = western ? westernRanks()[uint8_t(yb[i])] : uint8_t(yb[i]);
                if (u != v)
                    return u < v ? -1 : 1;
            }
            return 0;
        }
        if (c.type == 'D') {
            const qint64 u = t.date(a, col) ? t.date(a, col)->toJulianDay() : 0;
            const qint64 v = t.date(b, col) ? t.date(b, col)->toJulianDay() : 0;
            return u < v ? -1 : u > v ? 1 : 0;
        }
        const double u = t.number(a, col).value_or(0), v = t.number(b, col).value_or(0);
        return u < v ? -1 : u > v ? 1 : 0;
    };
    std::vector<quint32> rows(t.recordCount());
    std::iota(rows.begin(), rows.end(), 0u);
    std::stable_sort(rows.begin(), rows.end(), [&](quint32 a, quint32 b) {
        const int r = cmp(a, b);
        return tag.descending ? r > 0 : r < 0;
    });
    if (tag.unique)
        rows.erase(std::unique(rows.begin(), rows.end(), [&](quint32 a, quint32 b) { return cmp(a, b) == 0; }),
                   rows.end());
    QList<quint32> out;
    for (quint32 row : rows)
        if (!t.isDeleted(row))
            out.append(row + 1);
    return out;
}

// Date tags through our own reader: the independent one cannot walk date tags with equal keys.
QList<quint32> ownWalk(const QString& dbf, const QString& tag) {
    DbfFile t;
    t.open(dbf, DbfFile::OpenMode::ReadOnly);
    MdxFile index(productionIndexPath(dbf), mdxColumns(t), t.languageDriver(), false);
    QList<quint32> out;
    for (const MdxEntry& e : index.entries(index.tagIndex(tag)))
        if (!t.isDeleted(e.record - 1))
            out.append(e.record);
    return out;
}

void expectEveryTagInOrder(const QString& dbf) {
    const QMap<QString, QList<quint32>> seen = walkTags(dbf);
    const QList<TagShape> shapes = tagShapes(dbf);
    ASSERT_EQ(seen.size(), shapes.size());
    for (const TagShape& tag : shapes)
        EXPECT_EQ(tag.type == 'D' ? ownWalk(dbf, tag.name) : seen.value(tag.name), expectedOrder(dbf, tag))
            << qPrintable(dbf) << " " << qPrintable(tag.name);
}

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
