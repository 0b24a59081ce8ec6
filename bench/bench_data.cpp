// Benchmark of selections on generated books files (100,000 and 1,000,000 cards): a selection
// keeping the cards whose TITRE contains a word, with and without regard to case, next to the
// floors: reading the file's bytes in 1 MiB chunks, and the engine's own scan of the records.
// Also the in-memory index order by TITRE that the print utility asks for.
//
// Usage: bench_data [folder]   (default: a temporary folder, removed at the end)
#include "platform/data/Selection.h"
#include "platform/data/Table.h"
#include "platform/dbase/DbfFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <random>

#include <fcntl.h>
#include <unistd.h>

using namespace zuk;

namespace {

const char* const kTitleWords[] = {"Le Petit", "L'Été", "Contes", "Histoire", "Voyage", "Mémoires", "Poèmes",
                                   "de l'hiver", "d'un été indien", "à la campagne", "des châteaux", "de Noël",
                                   "sous la mer", "ÉTÉ", "et légendes", "au collège", "La Forêt", "Œuvres"};

QList<ColumnDef> bookColumns()
{
    QList<ColumnDef> c{{"NUMERO", 'N', 10, 0}};
    const std::pair<const char*, int> texts[] = {{"TITRE", 100}, {"AUTEUR", 30}, {"EDITEUR", 30}, {"GENRE", 10},
                                                 {"NIVEAU", 10}, {"MOTCLE1", 15}, {"MOTCLE2", 15}, {"MOTCLE3", 15},
                                                 {"MOTCLE4", 15}, {"ETAT", 10}, {"ACHAT", 10}};
    for (const auto& [name, width] : texts)
        c.append({QLatin1String(name), 'C', width, 0});
    return c;
}

QList<FieldDef> bookFields()
{
    QList<FieldDef> f{{"NUMERO", FieldKind::Float}};
    for (const ColumnDef& c : bookColumns().mid(1))
        f.append({c.name, FieldKind::Text, c.length});
    return f;
}

void generate(const QString& path, quint32 cards)
{
    QFile::remove(path);
    DbfFile::create(path, bookColumns(), 0x57);
    DbfFile f;
    f.open(path, DbfFile::OpenMode::Exclusive);
    std::mt19937 rng(7);
    auto word = [&] { return QString::fromUtf8(kTitleWords[rng() % std::size(kTitleWords)]); };
    f.beginBatch();
    for (quint32 i = 1; i <= cards; ++i) {
        const QString title = word() + QLatin1Char(' ') + word() + QLatin1Char(' ') + word();
        f.appendRecord({double(i), title, QStringLiteral("Hugo"), QStringLiteral("Hachette"), QStringLiteral("ROMAN"),
                        QStringLiteral("6e"), QStringLiteral("mer"), QStringLiteral("forêt"), QString(), QString(),
                        QStringLiteral("BON"), QStringLiteral("2024")});
    }
    f.endBatch();
}

double best(const std::function<void()>& work, int runs = 3)
{
    double b = 1e30;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        b = std::min(b, double(t.nsecsElapsed()) / 1e9);
    }
    return b;
}

qint64 readFloor(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    QByteArray buf(1 << 20, Qt::Uninitialized);
    qint64 sum = 0;
    for (ssize_t n; (n = ::read(fd, buf.data(), size_t(buf.size()))) > 0;)
        sum += uchar(buf.at(qsizetype(n - 1)));
    ::close(fd);
    return sum;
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
        generate(path, cards);
        readFloor(path); // warm the page cache
        const double floor = best([&] { readFloor(path); });
        auto row = [&](const char* what, double s, int matches) {
            std::printf("%-34s %10u %10.4f %10.4f %8.2f", what, cards, s, floor, s / floor);
            if (matches >= 0)
                std::printf("   (%d cards)", matches);
            std::printf("\n");
        };
        int n = 0;
        double s = best([&] { n = int(engineScan(path)); });
        row("engine scan (recordData)", s, n);
        s = best([&] { n = select(path, QStringLiteral("été"), Qt::CaseSensitive); });
        row("selection TITRE ~ été, case", s, n);
        s = best([&] { n = select(path, QStringLiteral("ÉTÉ"), Qt::CaseInsensitive); });
        row("selection TITRE ~ ÉTÉ, no case", s, n);
        s = best([&] { n = select(path, QStringLiteral("LA MER"), Qt::CaseInsensitive); });
        row("selection TITRE ~ LA MER, no case", s, n);
        s = best([&] { n = select(path, QString(), Qt::CaseSensitive); });
        row("selection, no criterion", s, n);
        if (cards <= 100000u) {
            s = best([&] {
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
            s = best([&] {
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
