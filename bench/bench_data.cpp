// Benchmark of selections on generated books files (100,000 and 1,000,000 cards): a selection
// keeping the cards whose TITRE contains a word, with and without regard to case, next to the
// floors: reading the file's bytes in 1 MiB chunks, and the engine's own scan of the records.
// Also the in-memory index order by TITRE that the print utility asks for.
//
// Usage: bench_data [folder]   (default: a temporary folder, removed at the end)
#include "platform/data/Selection.h"
#include "platform/data/Table.h"
#include "platform/dbase/DbfFile.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace zuk;
using namespace bench;

namespace {

QList<FieldDef> bookFields()
{
    QList<FieldDef> f{{"NUMERO", FieldKind::Float}};
    for (const ColumnDef& c : booksLayout().mid(1))
        f.append({c.name, FieldKind::Text, c.length});
    return f;
}

// The engine alone: every record through recordData(), deletion flag tested.
qint64 engineScan(const QString& path)
{
    DbfFile f;
    f.open(path, DbfFile::OpenMode::ReadOnly);
    qint64 live = 0;
    for (quint32 r = 0, n = f.recordCount(); r < n; ++r)
        live += f.recordData(r)[0] != '*';
    return live;
}

int select(const QString& path, const QString& text, Qt::CaseSensitivity cs)
{
    Selection s;
    s.setFileName(path);
    s.setDeclaredFields(bookFields());
    s.setCriterion({QStringLiteral("TITRE")}, text, cs);
    s.open();
    return s.recordCount();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    std::printf("%-34s %10s %10s %10s %8s\n", "workload", "cards", "seconds", "floor s", "ratio");
    for (const quint32 cards : {100000u, 1000000u}) {
        const QString path = dir + QStringLiteral("/livres_%1.dbf").arg(cards);
        generateBooks(path, cards);
        readFloor(path); // warm the page cache
        const double floor = bestOf([&] { readFloor(path); });
        auto row = [&](const char* what, double s, int matches) {
            std::printf("%-34s %10u %10.4f %10.4f %8.2f", what, cards, s, floor, s / floor);
            if (matches >= 0)
                std::printf("   (%d cards)", matches);
            std::printf("\n");
        };
        int n = 0;
        double s = bestOf([&] { n = int(engineScan(path)); });
        row("engine scan (recordData)", s, n);
        s = bestOf([&] { n = select(path, QStringLiteral("été"), Qt::CaseSensitive); });
        row("selection TITRE ~ été, case", s, n);
        s = bestOf([&] { n = select(path, QStringLiteral("ÉTÉ"), Qt::CaseInsensitive); });
        row("selection TITRE ~ ÉTÉ, no case", s, n);
        s = bestOf([&] { n = select(path, QStringLiteral("LA MER"), Qt::CaseInsensitive); });
        row("selection TITRE ~ LA MER, no case", s, n);
        s = bestOf([&] { n = select(path, QString(), Qt::CaseSensitive); });
        row("selection, no criterion", s, n);
        if (cards <= 100000u) {
            s = bestOf([&] {
                Table t;
                t.setFileName(path);
                t.setDeclaredFields(bookFields());
                t.setReadOnly(true);
                t.setIndexFieldNames(QStringLiteral("TITRE"));
                t.open();
                n = t.recordCount();
            }, 1);
            row("table opened in TITRE order", s, n);
            {
                DbfFile f;
                f.open(path, DbfFile::OpenMode::Exclusive);
                f.beginBatch();
                for (quint32 r = cards / 2; r < cards; ++r)
                    f.setDeleted(r, true);
                f.endBatch();
            }
            s = bestOf([&] {
                Table t;
                t.setFileName(path);
                t.setDeclaredFields(bookFields());
                t.open();
                t.last();
                n = t.fieldByName(QStringLiteral("NUMERO"))->asInteger();
            });
            row("last card before 50,000 deleted", s, n);
        }
        QFile::remove(path);
    }
    return 0;
}
