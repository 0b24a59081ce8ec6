// Importing cards into a table whose production index is kept (six tags) against the same
// import into the same table without an index. Prints both times and their ratio.
//   bench_mdx [cards=10000] [rounds=3]
#include "platform/dbase/DbfFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace zuk;

namespace {

// The shared folder lies beside the repository.
const QString kSample = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../../shared/testdata/mdx-samples/large/livres";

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

double importCards(const QString& dbf, const QList<QVariantList>& cards) {
    QElapsedTimer timer;
    timer.start();
    DbfFile table;
    table.open(dbf);
    table.beginBatch();
    for (const QVariantList& card : cards)
        table.appendRecord(card);
    table.endBatch();
    table.close(); // syncs the table and its index
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir dir;
    if (!QFile::exists(kSample + ".mdx")) {
        std::fprintf(stderr, "sample missing: %s.mdx\n", qPrintable(kSample));
        return 1;
    }
    const QList<QVariantList> cards = makeCards(count);
    QList<double> plain, indexed;
    try {
        for (int r = 0; r < rounds; ++r) {
            plain.append(importCards(copyTable(dir, "plain", false), cards));
            indexed.append(importCards(copyTable(dir, "indexed", true), cards));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::sort(plain.begin(), plain.end());
    std::sort(indexed.begin(), indexed.end());
    const double p = plain[plain.size() / 2], x = indexed[indexed.size() / 2];
    std::printf("%d cards into livres (3000 cards), median of %d rounds\n", count, rounds);
    std::printf("  without index: %8.1f ms\n", p);
    std::printf("  six tags kept: %8.1f ms\n", x);
    std::printf("  ratio:         %8.2f\n", x / p);
    return 0;
}
