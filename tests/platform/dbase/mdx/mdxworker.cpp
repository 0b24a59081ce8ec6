// A process that shares an indexed table with others, for the tests of several writers.
//   mdxworker append TABLE.dbf FIRST COUNT GO   waits for the file GO, then appends COUNT cards
//                                               numbered from FIRST, one write each
//   mdxworker batch TABLE.dbf FIRST COUNT GO    the same in one batch
//   mdxworker read TABLE.dbf CARDS GO           waits for GO, then reads the cards present
//                                               until there are CARDS
// Prints the first error and exits 1; gives up after a minute (exit 2).
#include "platform/core/Exception.h"
#include "platform/dbase/DbfFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

using namespace zuk;

namespace {

constexpr qint64 kGiveUpMs = 60000;

bool waitFor(const QString& go, const QElapsedTimer& clock) {
    while (!QFile::exists(go)) {
        if (clock.elapsed() > kGiveUpMs)
            return false;
        QThread::usleep(200);
    }
    return true;
}

QVariantList card(int number) {
    static const char* const words[] = {"Écorce", "poire", "Pomme", "zèbre", "abbé", "Œuvres", "été", "Noël"};
    const auto word = [](int i) { return QString::fromUtf8(words[i % 8]); };
    return {number, word(number) + ' ' + word(number / 8) + ' ' + QString::number(number % 97), word(number / 3),
            word(number / 5), word(number / 7), word(number % 5)};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6 && args.size() != 5)
        return 3;
    QElapsedTimer clock;
    clock.start();
    try {
        const bool batch = args[1] == QLatin1String("batch");
        if ((args[1] == QLatin1String("append") || batch) && args.size() == 6) {
            const int first = args[3].toInt(), count = args[4].toInt();
            if (!waitFor(args[5], clock))
                return 2;
            DbfFile table;
            table.setLockTimeout(int(kGiveUpMs));
            table.open(args[2]);
            if (batch)
                table.beginBatch();
            for (int i = 0; i < count; ++i)
                table.appendRecord(card(first + i));
            if (batch)
                table.endBatch();
            return 0;
        }
        if (args[1] == QLatin1String("read") && args.size() == 5) {
            const quint32 cards = args[3].toUInt();
            if (!waitFor(args[4], clock))
                return 2;
            DbfFile table;
            table.open(args[2], DbfFile::OpenMode::ReadOnly);
            while (table.refreshCount() < cards) {
                if (clock.elapsed() > kGiveUpMs)
                    return 2;
                for (quint32 row = table.recordCount(); row-- > 0 && row + 50 > table.recordCount();)
                    for (int c = 0; c < table.columnCount(); ++c)
                        table.value(row, c);
            }
            return 0;
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 3;
}
