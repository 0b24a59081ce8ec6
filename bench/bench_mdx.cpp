// The production index kept by the engine (six tags, as the suite's books table has).
//   bench_mdx [cards=10000] [rounds=3] [largest=1000000]
// 1. Appending `cards` cards into the large sample with its six tags against the same table
//    without an index: in one batch, and one write per card as the programs post.
// 2. Opening an indexed table for writing at 10,000, 100,000 and 1,000,000 cards (up to
//    `largest`): time and peak memory, each in a fresh process.
// 3. Peak memory of importing `cards` cards, one write per card, into a 100,000-card indexed
//    table against the same import into an empty table with the same tags.
// Memory is the process's peak resident size less that of a process that opens nothing.
#include "BenchBooks.h"
#include "platform/core/Exception.h"
#include "platform/dbase/DbfFile.h"
#include "platform/dbase/MdxKeeper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace zuk;

namespace {

// The shared folder lies beside the repository.
const QString kSample = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../../shared/testdata/mdx-samples/large/livres";

const QList<MdxTagDef> kTags = {{"NUMEROLIV", "NUMERO"}, {"TITRE", "TITRE"},  {"AUTEUR", "AUTEUR"},
                                {"EDITEUR", "EDITEUR"},  {"GENRE", "GENRE"}, {"NIVEAU", "NIVEAU"}};

QString copyTable(const QTemporaryDir& dir, const QString& name, bool withIndex) {
    const QString dbf = dir.filePath(name + ".dbf");
    QFile::remove(dbf);
    QFile::remove(dir.filePath(name + ".mdx"));
    QFile::copy(kSample + ".dbf", dbf);
    QFile::setPermissions(dbf, QFile::ReadOwner | QFile::WriteOwner);
    QFile f(dbf);
    f.open(QIODevice::ReadWrite);
    if (withIndex) {
        const QString mdx = dir.filePath(name + ".mdx");
        QFile::copy(kSample + ".mdx", mdx);
        QFile::setPermissions(mdx, QFile::ReadOwner | QFile::WriteOwner);
    } else { // the same table, announcing no index
        f.seek(28);
        f.write("\0", 1);
    }
    f.close();
    DbfFile t; // the sample's first opening for writing walks its index: not timed
    t.open(dbf);
    return dbf;
}

QList<QVariantList> makeCards(int count) {
    static const QStringList words = {"Le", "voyage", "Écorce", "d'été", "mystère", "Château", "forêt", "île",
                                      "œuvre", "Noël", "garçon", "école", "rivière", "Étoile", "chat", "nuit"};
    static const QStringList authors = {"Dupont", "Brisac", "Murail", "Pef", "Gutman", "Pennac", "Ségur"};
    static const QStringList publishers = {"Rageot", "Gallimard", "Nathan", "Bayard", "Milan"};
    static const QStringList genres = {"ROMAN", "CONTE", "POLICIER", "BD", "DOCUMENT"};
    static const QStringList levels = {"CP", "CE1", "CE2", "CM1", "CM2", "6ÈME"};
    QRandomGenerator random(11);
    QList<QVariantList> cards;
    for (int i = 0; i < count; ++i) {
        QString title;
        for (int k = 0; k < 4; ++k)
            title += words[random.bounded(words.size())] + ' ';
        cards.append({3001 + i, title.trimmed(), authors[random.bounded(authors.size())],
                      publishers[random.bounded(publishers.size())], genres[random.bounded(genres.size())],
                      levels[random.bounded(levels.size())], "AMITIÉ", "", "", "", "NEUF", "01/09/2026"});
    }
    return cards;
}

double importCards(const QString& dbf, const QList<QVariantList>& cards, bool batch) {
    QElapsedTimer timer;
    timer.start();
    DbfFile table;
    table.open(dbf);
    if (batch)
        table.beginBatch();
    for (const QVariantList& card : cards)
        table.appendRecord(card);
    if (batch)
        table.endBatch();
    table.close(); // syncs the table and its index
    return double(timer.nsecsElapsed()) / 1e6;
}

// The peak resident size of this program (VmHWM: getrusage would count the parent's pages
// at the fork that started it).
long peakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

// Child processes: print "milliseconds peak-kB".
int child(const QStringList& args) {
    QElapsedTimer timer;
    timer.start();
    try {
        if (args[1] == "--open") {
            DbfFile t;
            t.open(args[2]);
            if (!t.isWritable())
                throw DatabaseError(t.writeRefusal());
        } else if (args[1] == "--import") {
            bench::CardMaker maker;
            DbfFile t;
            t.open(args[2]);
            const qint64 first = t.recordCount() + 1;
            for (qint64 i = 0; i < args[3].toInt(); ++i)
                t.appendRecord(maker.card(first + i));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("%.2f %ld\n", double(timer.nsecsElapsed()) / 1e6, peakKb());
    return 0;
}

struct Run {
    double ms = 0;
    long kb = 0;
};

Run runChild(const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    const QList<QByteArray> out = p.readAllStandardOutput().simplified().split(' ');
    if (p.exitCode() != 0 || out.size() != 2) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args.join(' ')), p.readAllStandardError().constData());
        std::exit(1);
    }
    return {out[0].toDouble(), out[1].toLong()};
}

// Best time and highest peak of `rounds` runs.
Run bestChild(const QStringList& args, int rounds) {
    Run best{1e30, 0};
    for (int r = 0; r < rounds; ++r) {
        const Run one = runChild(args);
        best.ms = std::min(best.ms, one.ms);
        best.kb = std::max(best.kb, one.kb);
    }
    return best;
}

QString indexedBooks(const QTemporaryDir& dir, qint64 cards) {
    const QString dbf = dir.filePath(QStringLiteral("livres%1.dbf").arg(cards));
    bench::generateBooks(dbf, cards);
    createProductionIndex(dbf, kTags);
    return dbf;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && args[1].startsWith("--"))
        return child(args);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const qint64 largest = argc > 3 ? std::max(1, atoi(argv[3])) : 1000000;
    QTemporaryDir dir;
    if (!QFile::exists(kSample + ".mdx")) {
        std::fprintf(stderr, "sample missing: %s.mdx\n", qPrintable(kSample));
        return 1;
    }
    try {
        const QList<QVariantList> cards = makeCards(count);
        std::printf("%d cards into livres (3000 cards), median of %d rounds\n", count, rounds);
        for (const bool batch : {true, false}) {
            QList<double> plain, indexed;
            for (int r = 0; r < rounds; ++r) {
                plain.append(importCards(copyTable(dir, "plain", false), cards, batch));
                indexed.append(importCards(copyTable(dir, "indexed", true), cards, batch));
            }
            std::sort(plain.begin(), plain.end());
            std::sort(indexed.begin(), indexed.end());
            const double p = plain[plain.size() / 2], x = indexed[indexed.size() / 2];
            std::printf("  %s\n", batch ? "one batch:" : "one write per card:");
            std::printf("    without index: %8.1f ms\n", p);
            std::printf("    six tags kept: %8.1f ms\n", x);
            std::printf("    ratio:         %8.2f\n", x / p);
        }

        const long base = bestChild({"--none"}, 1).kb;
        std::printf("opening for writing, six tags, best of %d (memory above a bare process, %ld kB)\n", rounds, base);
        for (qint64 n = 10000; n <= largest; n *= 10) {
            const QString dbf = indexedBooks(dir, n);
            const Run r = bestChild({"--open", dbf}, rounds);
            std::printf("  %8lld cards: %8.2f ms %8.1f MB\n", n, r.ms, double(r.kb - base) / 1024);
            QFile::remove(dbf);
            QFile::remove(productionIndexPath(dbf).isEmpty() ? QString() : productionIndexPath(dbf));
        }

        std::printf("%d cards imported one write per card, six tags (peak memory above a bare process)\n", count);
        const QString empty = indexedBooks(dir, 0);
        const QString full = indexedBooks(dir, std::min<qint64>(100000, largest));
        const Run intoEmpty = runChild({"--import", empty, QString::number(count)});
        const Run intoFull = runChild({"--import", full, QString::number(count)});
        std::printf("  into an empty table:      %8.1f ms %8.1f MB\n", intoEmpty.ms, double(intoEmpty.kb - base) / 1024);
        std::printf("  into %6lld cards:        %8.1f ms %8.1f MB\n", std::min<qint64>(100000, largest), intoFull.ms,
                    double(intoFull.kb - base) / 1024);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
