// Import of 10,000 books through the import window (all the selection, repaints included) and of
// a 10,000-line text file, each against the data layer's own append of the same cards into the
// same kind of table: without, then with a production index on the destination.
#include "BenchBooks.h"
#include "cardintake/Impolivr.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dbase/DbfFile.h"
#include "platform/dbase/MdxKeeper.h"
#include "platform/widgets/SpeedButton.h"
#include "suite/Layouts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using suite::CardTable;
int cardCount = 10000; // the first argument changes it (a short run to profile)

QString titleOf(int i) { return QStringLiteral("LIVRE NUMERO %1").arg(i); }

void emptyTable(const QString& path, CardTable table, bool indexed = false)
{
    QFile::remove(path);
    QFile::remove(zuk::productionIndexPath(path));
    suite::createTable(table, path);
    if (indexed && !suite::tableIndexTags(table).isEmpty())
        zuk::createProductionIndex(path, suite::tableIndexTags(table));
}

// Answers the next modal box: the file dialog with `file`, any other box by closing it. A dialog
// answered before its exec() loop runs is ended again once it does.
void answer(const QString& file)
{
    auto timer = new QTimer(qApp);
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [timer, file] {
        auto m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!m)
            return;
        timer->stop();
        timer->deleteLater();
        if (auto d = qobject_cast<QFileDialog*>(m)) {
            d->selectFile(file);
            if (auto name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(file);
        }
        m->accept();
        auto again = new QTimer(qApp);
        again->setInterval(20);
        QPointer<QDialog> guard(m);
        QObject::connect(again, &QTimer::timeout, [guard, again] {
            if (!guard) {
                again->stop();
                again->deleteLater();
            } else if (!guard->isVisible()) {
                guard->done(QDialog::Accepted);
            }
        });
        again->start();
    });
    timer->start();
}

double timed(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

// The data layer alone: append the same books to a fresh table.
double bareAppend(const QString& path, bool fromText, bool indexed)
{
    emptyTable(path, CardTable::Livres, indexed);
    zuk::Table table;
    table.setDeclaredFields(suite::declaredFields(suite::Program::Import, CardTable::Livres));
    table.setFileName(path);
    table.open();
    return timed([&] {
        for (int i = 1; i <= cardCount; ++i) {
            table.append();
            table.fieldByName(QStringLiteral("NUMERO"))->setAsString(QString::number(i));
            table.fieldByName(QStringLiteral("TITRE"))->setAsString(titleOf(i));
            table.fieldByName(QStringLiteral("AUTEUR"))->setAsString(QStringLiteral("AUTEUR"));
            table.fieldByName(QStringLiteral("GENRE"))->setAsString(QStringLiteral("ROM"));
            if (!fromText) {
                table.fieldByName(QStringLiteral("EDITEUR"))->setAsString(QStringLiteral("EDITEUR"));
                table.fieldByName(QStringLiteral("NIVEAU"))->setAsString(QStringLiteral("CM1"));
                table.fieldByName(QStringLiteral("MOTCLE1"))->setAsString(QStringLiteral("MOT"));
            }
            table.post();
        }
        table.close();
    });
}

void click(TImporter& w, const char* name)
{
    w.findChild<QAbstractButton*>(QLatin1String(name))->click();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        cardCount = std::max(1, std::atoi(argv[1]));
    QTemporaryDir dir;
    qputenv("ZUK11_DIR", dir.path().toLocal8Bit());
    QDir::setCurrent(dir.path());
    QFile ini(dir.filePath(QStringLiteral("ZUK2.INI")));
    ini.open(QIODevice::WriteOnly);
    ini.write("[General]\r\nEcole=Banc d'essai\r\nBase=Essai\r\n[Bases]\r\nEssai=base\r\n");
    ini.close();
    QDir(dir.path()).mkpath(QStringLiteral("base"));
    const QString base = dir.filePath(QStringLiteral("base/"));
    for (auto t : {CardTable::Livres, CardTable::Eleves, CardTable::Document, CardTable::Lecteur})
        emptyTable(base + suite::tableFileName(t), t);

    // Source base of books and text file of the same books.
    const QString source = dir.filePath(QStringLiteral("source.dbf"));
    {
        emptyTable(source, CardTable::Livres);
        zuk::DbfFile f;
        f.open(source);
        f.beginBatch();
        for (int i = 1; i <= cardCount; ++i)
            f.appendRecord({i, titleOf(i), "AUTEUR", "EDITEUR", "ROM", "CM1", "MOT"});
        f.endBatch();
    }
    const QString text = dir.filePath(QStringLiteral("livres.txt"));
    {
        QFile f(text);
        f.open(QIODevice::WriteOnly);
        f.write("entete\r\n"); // the run starts after the line shown
        for (int i = 1; i <= cardCount; ++i)
            f.write(QStringLiteral("%1\t%2\tAUTEUR\tROM\r\n").arg(i).arg(titleOf(i)).toLatin1());
    }

    struct Row {
        QString what;
        double window, bare;
    };
    QList<Row> rows;
    for (const bool indexed : {false, true}) {
        const QString kind = indexed ? QStringLiteral(", index") : QString();
        emptyTable(base + suite::tableFileName(CardTable::Livres), CardTable::Livres, indexed);
        // The fastest of three bare appends, each into a fresh table.
        double bareBase = 1e30, bareText = 1e30;
        for (int i = 0; i < 3; ++i) {
            bareBase = std::min(bareBase, bareAppend(dir.filePath(QStringLiteral("bare1.dbf")), false, indexed));
            bareText = std::min(bareText, bareAppend(dir.filePath(QStringLiteral("bare2.dbf")), true, indexed));
        }

        TImporter window;
        window.show();
        QApplication::processEvents();

        window.findChild<QAbstractButton*>(QStringLiteral("onglet1"))->click();
        answer(source);
        click(window, "Ouvrir");
        const double windowBase = timed([&] {
            answer(QString()); // the end message
            click(window, "Importetous");
        });

        // The text's books follow the 10,000 imported above in the same table.
        window.findChild<QAbstractButton*>(QStringLiteral("onglet5"))->click();
        answer(text);
        click(window, "Ouvrir");
        for (auto [edit, value] : {std::pair{"choixnumliv", "1"}, {"choixtitreliv", "2"}, {"choixauteurliv", "3"},
                                   {"choixgenreliv", "4"}})
            window.findChild<QLineEdit*>(QLatin1String(edit))->setText(QLatin1String(value));
        const double windowText = timed([&] {
            answer(QString());
            click(window, "Importetous");
        });

        // The same work routines with the data controls held and nothing repainted, to show what
        // showing the cards costs.
        window.findChild<QAbstractButton*>(QStringLiteral("onglet1"))->click();
        answer(source);
        click(window, "Ouvrir");
        const double routineBase = timed([&] {
            const bench::HeldControls held(window);
            for (int i = 0; i < cardCount; ++i)
                window.copierlivre();
        });
        window.findChild<QAbstractButton*>(QStringLiteral("onglet5"))->click();
        answer(text);
        click(window, "Ouvrir");
        const double routineText = timed([&] {
            const bench::HeldControls held(window);
            for (int i = 0; i < cardCount; ++i) {
                window.lirelignetxt(QStringLiteral("livtxt"));
                window.copierlivtxt();
            }
        });
        rows << Row{QStringLiteral("from another base, Importetous") + kind, windowBase, bareBase}
             << Row{QStringLiteral("from another base, copierlivre alone, held") + kind, routineBase, bareBase}
             << Row{QStringLiteral("from a text file, Importetous") + kind, windowText, bareText}
             << Row{QStringLiteral("from a text file, lirelignetxt+copierlivtxt, held") + kind, routineText, bareText};
    }

    std::printf("%-58s %10s %10s %8s\n", qPrintable(QStringLiteral("import of %1 books").arg(cardCount)), "window s", "append s", "ratio");
    for (const Row& r : rows)
        std::printf("%-58s %10.3f %10.3f %8.2f\n", qPrintable(r.what), r.window, r.bare, r.window / r.bare);
    return 0;
}
