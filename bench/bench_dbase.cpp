// Benchmark of the dBASE engine on generated books files (100,000 and 1,000,000 cards):
//  (1) open and scan every card, counting the titles that contain a word;
//  (2) append 100,000 cards one by one, each posted (record, end mark, then header count);
//  (3) several writers appending card by card into one table at once, against one writer alone.
// Floors: reading the file in 1 MiB chunks, and copying it. The same workloads run with
// shapelib's DBF functions when the library is available.
//
// Usage: bench_dbase [folder]   (default: a temporary folder, removed at the end)
#include "platform/core/Exception.h"
#include "platform/dbase/DbfFile.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#ifdef ZUK_HAVE_SHAPELIB
#include <shapefil.h>
#endif

using namespace zuk;
using namespace bench;

namespace {

constexpr int kAppends = 100000;
const char kNeedle[] = "été";

long peakRssKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void copyFloor(const QString& from, const QString& to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY);
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QByteArray buf(kChunk, Qt::Uninitialized);
    for (ssize_t n; (n = ::read(in, buf.data(), size_t(buf.size()))) > 0;)
        (void)!::write(out, buf.constData(), size_t(n));
    ::fdatasync(out);
    ::close(in);
    ::close(out);
}

// Scan as the data layer does it: decode the title, test containment.
qint64 scanDecoded(const QString& path)
{
    DbfFile f;
    f.open(path, DbfFile::OpenMode::ReadOnly);
    const int titre = f.columnIndex(QStringLiteral("TITRE"));
    const QString needle = QString::fromUtf8(kNeedle);
    qint64 matches = 0;
    QString title;
    for (quint32 r = 0, n = f.recordCount(); r < n; ++r) {
        const char* rec = f.recordData(r);
        if (rec[0] == '*')
            continue;
        f.decodeText(rec, titre, title);
        if (title.contains(needle))
            ++matches;
    }
    return matches;
}

// The same on the stored bytes, with the word encoded once in the file's code page.
qint64 scanBytes(const QString& path)
{
    DbfFile f;
    f.open(path, DbfFile::OpenMode::ReadOnly);
    const int titre = f.columnIndex(QStringLiteral("TITRE"));
    const QByteArray needle = f.encode(QString::fromUtf8(kNeedle));
    qint64 matches = 0;
    for (quint32 r = 0, n = f.recordCount(); r < n; ++r) {
        const char* rec = f.recordData(r);
        const QByteArrayView title = f.field(rec, titre);
        if (rec[0] != '*' && memmem(title.data(), size_t(title.size()), needle.constData(), size_t(needle.size())))
            ++matches;
    }
    return matches;
}

// Cards to append, made in advance so that the runs time the engine, not the card maker.
const QList<QVariantList>& cardPool()
{
    static const QList<QVariantList> pool = [] {
        CardMaker maker;
        QList<QVariantList> cards;
        for (int i = 0; i < 1024; ++i)
            cards.append(maker.card(0));
        return cards;
    }();
    return pool;
}

void appendCards(const QString& path, bool batch)
{
    DbfFile f;
    f.open(path, DbfFile::OpenMode::Shared);
    const quint32 base = f.recordCount();
    QList<QVariantList> pool = cardPool();
    if (batch)
        f.beginBatch();
    for (int i = 1; i <= kAppends; ++i) {
        QVariantList& card = pool[i % pool.size()];
        card[0] = base + i;
        f.appendRecord(card);
    }
    if (batch)
        f.endBatch();
    f.close(); // syncs
}

#ifdef ZUK_HAVE_SHAPELIB
qint64 scanShapelib(const QString& path)
{
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
    const int titre = DBFGetFieldIndex(h, "TITRE");
    const QByteArray needle = QByteArray("\xE9t\xE9"); // "été" in Windows 1252
    qint64 matches = 0;
    for (int r = 0, n = DBFGetRecordCount(h); r < n; ++r)
        if (!DBFIsRecordDeleted(h, r) && std::strstr(DBFReadStringAttribute(h, r, titre), needle.constData()))
            ++matches;
    DBFClose(h);
    return matches;
}

void appendShapelib(const QString& path)
{
    // The same cards, encoded in advance in Windows 1252.
    DbfFile layout;
    layout.open(path, DbfFile::OpenMode::ReadOnly);
    QList<QList<QByteArray>> pool;
    for (const QVariantList& card : cardPool()) {
        QList<QByteArray> texts;
        for (const QVariant& v : card)
            texts.append(layout.encode(v.toString()));
        pool.append(texts);
    }
    layout.close();
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "r+b");
    const int base = DBFGetRecordCount(h);
    for (int i = 1; i <= kAppends; ++i) {
        const QList<QByteArray>& card = pool[i % pool.size()];
        const int row = DBFGetRecordCount(h);
        DBFWriteIntegerAttribute(h, row, 0, base + i);
        for (int c = 1; c < card.size(); ++c)
            DBFWriteStringAttribute(h, row, c, card[c].constData());
        DBFUpdateHeader(h); // posts the card: record, then header
    }
    DBFClose(h);
}
#endif

void line(const char* what, double s, double floor, double other)
{
    std::printf("  %-34s %9.3f s   %6.2fx floor", what, s, s / floor);
    if (other > 0)
        std::printf("   %6.2fx shapelib", s / other);
    std::printf("\n");
}

void benchSize(const QString& dir, qint64 cards)
{
    const QString path = dir + QStringLiteral("/livres%1.dbf").arg(cards);
    const QString work = dir + QStringLiteral("/travail.dbf");
    generateBooks(path, cards);
    const qint64 size = QFile(path).size();
    std::printf("\n%lld cards, %.1f MB\n", qlonglong(cards), double(size) / 1e6);

    readFloor(path); // warm the page cache
    const double tRead = bestOf([&] { readFloor(path); });
    qint64 found = 0, foundBytes = 0;
    const double tScan = bestOf([&] { found = scanDecoded(path); });
    const double tScanBytes = bestOf([&] { foundBytes = scanBytes(path); });
    double tShpScan = 0;
#ifdef ZUK_HAVE_SHAPELIB
    qint64 foundShp = 0;
    tShpScan = bestOf([&] { foundShp = scanShapelib(path); });
    if (foundShp != found)
        std::printf("  MISMATCH: shapelib finds %lld titles, we find %lld\n", qlonglong(foundShp), qlonglong(found));
#endif
    std::printf("  scan: %lld titles contain \"%s\" (bytes: %lld)\n", qlonglong(found), kNeedle, qlonglong(foundBytes));
    line("read floor (1 MiB chunks)", tRead, tRead, 0);
    line("scan, decoded titles", tScan, tRead, tShpScan);
    line("scan, stored bytes", tScanBytes, tRead, tShpScan);
    if (tShpScan > 0)
        line("scan, shapelib", tShpScan, tRead, tShpScan);
    std::printf("  peak memory so far: %ld kB\n", peakRssKb());

    const double tCopy = bestOf([&] { copyFloor(path, work); });
    // Each run appends to a fresh copy of the file; the copy itself is not timed.
    auto appendRun = [&](const std::function<void()>& run) { return bestOf(run, 2, [&] { copyFloor(path, work); }); };
    const double tAppend = appendRun([&] { appendCards(work, false); });
    const double tAppendBatch = appendRun([&] { appendCards(work, true); });
    double tShpAppend = 0;
#ifdef ZUK_HAVE_SHAPELIB
    tShpAppend = appendRun([&] { appendShapelib(work); });
#endif
    std::printf("  append %d cards (floor: copying the file)\n", kAppends);
    line("copy floor", tCopy, tCopy, 0);
    line("append, write lock per card", tAppend, tCopy, tShpAppend);
    line("append, one batch", tAppendBatch, tCopy, tShpAppend);
    if (tShpAppend > 0)
        line("append, shapelib", tShpAppend, tCopy, tShpAppend);
    std::printf("  per card: %.2f us (lock per card), %.2f us (batch)\n", tAppend / kAppends * 1e6,
                tAppendBatch / kAppends * 1e6);
    QFile::remove(work);
    QFile::remove(path);
}

// Writers at once, each with its own opening (locks between openings work as between programs),
// each appending `cards` cards under the write lock taken for each card.
void appendTogether(const QString& path, int writers, int cards)
{
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([&path, cards] {
            try {
                DbfFile f;
                f.open(path, DbfFile::OpenMode::Shared);
                QList<QVariantList> pool = cardPool();
                for (int i = 1; i <= cards; ++i)
                    f.appendRecord(pool[i % pool.size()]);
            } catch (const Exception& e) {
                std::fprintf(stderr, "  writer failed: %s\n", qPrintable(e.message()));
            }
        });
    for (std::thread& t : threads)
        t.join();
}

void benchWritersAtOnce(const QString& dir)
{
    constexpr int kTotal = 9000;
    const QString empty = dir + QStringLiteral("/vide.dbf");
    const QString work = dir + QStringLiteral("/ensemble.dbf");
    generateBooks(empty, 0);
    auto fresh = [&] {
        QFile::remove(work);
        QFile::copy(empty, work);
    };
    std::printf("\nwriters at once, %d cards in all, the write lock taken for each card\n", kTotal);
    const double tAlone = bestOf([&] { appendTogether(work, 1, kTotal); }, 3, fresh);
    std::printf("  %-34s %9.3f s\n", "one writer, all the cards", tAlone);
    for (int writers : {2, 3, 4}) {
        const double t = bestOf([&] { appendTogether(work, writers, kTotal / writers); }, 3, fresh);
        char what[64];
        std::snprintf(what, sizeof what, "%d writers at once", writers);
        std::printf("  %-34s %9.3f s   %6.2fx one writer\n", what, t, t / tAlone);
    }
    QFile::remove(work);
    QFile::remove(empty);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    try {
        benchWritersAtOnce(dir);
        for (qint64 cards : {100000, 1000000})
            benchSize(dir, cards);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("\npeak memory: %ld kB\n", peakRssKb());
    return 0;
}
