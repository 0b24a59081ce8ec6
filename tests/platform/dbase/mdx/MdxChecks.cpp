/*
 * Compares what readers find in a production index with what the table's own records say. One side
 * runs a separate checker program and parses its text output; the other opens the .dbf, sorts its
 * rows by column value and lists them. expectEveryTagInOrder() joins the two, one tag at a time.
 * Rows in the table count from 0 and record numbers in the index from 1, so the code shifts by one
 * between them.
 */
#include "MdxChecks.h"

#include "platform/dbase/DbfFile.h"
#include "platform/dbase/MdxFile.h"
#include "platform/dbase/MdxKeeper.h"

#include <QFile>
#include <QProcess>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <numeric>

#include "common/TestUtil.h"

using namespace zuk;

namespace mdxtest {

namespace {

// A checker that fails or takes over two minutes is reported but does not stop the test: callers
// still get the lines it printed.
QStringList runChecker(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(MDX_CHECKER), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return QString::fromLatin1(p.readAllStandardOutput()).split('\n');
}

// Rank of each byte under driver 0x58, from the reference list.
const std::array<int, 256>& westernRanks() {
    static const std::array<int, 256> ranks = [] {
        std::array<int, 256> r{};
        QFile list(testutil::sharedTestData("mdx-samples/dbwinwe0-order.txt"));
        list.open(QIODevice::ReadOnly);
        while (!list.atEnd()) {
            // The first column is the rank, the second the byte in hex; bytes not listed keep rank
            // 0.
            const QList<QByteArray> cols = list.readLine().simplified().split(' ');
            if (cols.size() >= 2 && !cols[0].startsWith('#'))
                r[cols[1].toUInt(nullptr, 16)] = cols[0].toInt();
        }
        return r;
    }();
    return ranks;
}

// Date tags through our own reader: the independent one does not walk date tags in order.
QList<quint32> ownWalk(const QString& dbf, const QString& tag) {
    DbfFile t;
    t.open(dbf, DbfFile::OpenMode::ReadOnly);
    MdxFile index(productionIndexPath(dbf), mdxColumns(t), t.languageDriver(), false);
    QList<quint32> out;
    // The index still holds the keys of deleted records, so they are dropped here to match
    // expectedOrder().
    for (const MdxEntry& e : index.entries(index.tagIndex(tag)))
        if (!t.isDeleted(e.record - 1))
            out.append(e.record);
    return out;
}

} // namespace


QString copySample(const QTemporaryDir& dir, const QString& folder, const QString& table) {
    for (const char* ext : {".dbf", ".mdx"}) {
        const QString to = dir.filePath(table + ext);
        QFile::copy(testutil::sharedTestData("mdx-samples/" + folder + "/" + table + ext), to);
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return dir.filePath(table + ".dbf");
}

QMap<QString, QList<quint32>> walkTags(const QString& dbf) {
    QMap<QString, QList<quint32>> tags;
    const QStringList lines = runChecker({dbf});
    QString tag;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("TAG "))) {
            tag = line.mid(4).trimmed();
            // Creates the entry even when no record follows, so that an empty tag still counts in
            // the size comparison of expectEveryTagInOrder().
            tags[tag];
        } else if (!tag.isEmpty()) {
            for (const QString& n : line.split(' ', Qt::SkipEmptyParts))
                tags[tag].append(n.toUInt());
        }
    }
    return tags;
}

std::optional<quint32> searchKey(const QString& dbf, const QString& tag, const QString& value) {
    return searchKeys(dbf, tag, {value}).value(0);
}

QList<std::optional<quint32>> searchKeys(const QString& dbf, const QString& tag, const QStringList& values) {
    // One run serves all values: output line i answers value i. "found 42" gives 42, and any other
    // or missing line gives no record.
    const QStringList out = runChecker(QStringList{dbf, tag} + values);
    QList<std::optional<quint32>> found;
    for (int i = 0; i < values.size(); ++i) {
        if (out.value(i).startsWith(QLatin1String("found ")))
            found.append(out[i].mid(6).toUInt());
        else
            found.append(std::nullopt);
    }
    return found;
}


QList<TagShape> tagShapes(const QString& dbf) {
    DbfFile t;
    t.open(dbf, DbfFile::OpenMode::ReadOnly);
    MdxFile index(productionIndexPath(dbf), mdxColumns(t), t.languageDriver(), false);
    QList<TagShape> shapes;
    // The expression becomes the field of TagShape, which expectedOrder() looks up as a column, so
    // it must be a bare field name.
    for (int i = 0; i < index.tagCount(); ++i)
        shapes.append({index.tag(i).name, index.tag(i).expression, index.tag(i).descending, index.tag(i).unique,
                       index.tag(i).keyType});
    return shapes;
}

QList<quint32> expectedOrder(const QString& dbf, const TagShape& tag) {
    DbfFile t;
    t.open(dbf, DbfFile::OpenMode::ReadOnly);
    const int col = t.columnIndex(tag.field);
    const DbfColumn& c = t.column(col);
    const bool western = t.languageDriver() == 0x58;
    const auto cmp = [&](quint32 a, quint32 b) -> int {
        if (c.type == 'C') {
            const QByteArray ra = t.rawRecord(a), rb = t.rawRecord(b);
            const QByteArrayView xa = t.field(ra.constData(), col), yb = t.field(rb.constData(), col);
            // Compares the full field width, padding included, by driver rank or by raw byte.
            for (int i = 0; i < c.length; ++i) {
                const int u = western ? westernRanks()[uint8_t(xa[i])] : uint8_t(xa[i]);
                const int v = western ? westernRanks()[uint8_t(yb[i])] : uint8_t(yb[i]);
                if (u != v)
                    return u < v ? -1 : 1;
            }
            return 0;
        }
        if (c.type == 'D') {
            // A missing date counts as 0. So does a missing number below, which therefore ties
            // with a real zero.
            const qint64 u = t.date(a, col) ? t.date(a, col)->toJulianDay() : 0;
            const qint64 v = t.date(b, col) ? t.date(b, col)->toJulianDay() : 0;
            return u < v ? -1 : u > v ? 1 : 0;
        }
        const double u = t.number(a, col).value_or(0), v = t.number(b, col).value_or(0);
        return u < v ? -1 : u > v ? 1 : 0;
    };
    std::vector<quint32> rows(t.recordCount());
    std::iota(rows.begin(), rows.end(), 0u);
    // Ties keep ascending row order in a descending tag too, since equal values pass neither test:
    // descending 5, 7, 5 gives rows 1, 0, 2.
    std::stable_sort(rows.begin(), rows.end(), [&](quint32 a, quint32 b) {
        const int r = cmp(a, b);
        return tag.descending ? r > 0 : r < 0;
    });
    // Must come before deleted rows are dropped: if rows 0 and 4 share a value and row 0 is
    // deleted, neither appears.
    if (tag.unique)
        rows.erase(std::unique(rows.begin(), rows.end(), [&](quint32 a, quint32 b) { return cmp(a, b) == 0; }),
                   rows.end());
    QList<quint32> out;
    for (quint32 row : rows)
        if (!t.isDeleted(row))
            out.append(row + 1);
    return out;
}

void expectEveryTagInOrder(const QString& dbf) {
    const QMap<QString, QList<quint32>> seen = walkTags(dbf);
    const QList<TagShape> shapes = tagShapes(dbf);
    // Catches a tag the checker did not print, which seen.value() below would turn into an empty
    // list.
    ASSERT_EQ(seen.size(), shapes.size());
    for (const TagShape& tag : shapes)
        EXPECT_EQ(tag.type == 'D' ? ownWalk(dbf, tag.name) : seen.value(tag.name), expectedOrder(dbf, tag))
            << qPrintable(dbf) << " " << qPrintable(tag.name);
}

} // namespace mdxtest
