// Copy of 10,000 cards through the copy window (the whole run with its repaints, then the copy
// routine alone), for books and for loans, against the data layer's own append of the same cards
// into the same kind of table; books also into a destination with a production index.
#include "BenchBooks.h"
#include "cardtransfer/Copier.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dbase/DbfFile.h"
#include "platform/dbase/MdxKeeper.h"
#include "suite/Layouts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using suite::CardTable;
int kCards = 10000; // the first argument changes it (a short run to profile)

// While it lives, answers every modal dialog: a file dialog with the file to open, a box with its
// button. An answer given before the dialog's loop runs is given again until the dialog is gone.
class Answerer {
public:
    Answerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m)
                return;
            if (auto* d = qobject_cast<QFileDialog*>(m)) {
                if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(file);
                static_cast<QDialog*>(d)->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(m)) {
                box->button(QMessageBox::Ok)->click();
            }
        });
        m_timer.start(2);
    }
    QString file;

private:
    QTimer m_timer;
};

double seconds(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

QString fresh(const QString& path, CardTable kind, bool filled, bool indexed = false)
{
    QFile::remove(path);
    QFile::remove(zuk::productionIndexPath(path));
    zuk::DbfFile::create(path, suite::tableColumns(kind));
    if (indexed)
        zuk::createProductionIndex(path, suite::tableIndexTags(kind));
    if (!filled)
        return path;
    zuk::DbfFile f;
    f.open(path);
    f.beginBatch();
    for (int i = 1; i <= kCards; ++i) {
        if (kind == CardTable::Livres)
            f.appendRecord({i, QStringLiteral("LIVRE NUMERO %1").arg(i), "AUTEUR", "EDITEUR", "ROM", "CM1", "MOT"});
        else
            f.appendRecord({i % 300, "NOM", "Prénom", "CM1", "L12", "ROM", "TITRE", "CE2", QDate(2026, 1, 5), 15, "10:30"});
    }
    f.endBatch();
    return path;
}

// The data layer alone: every card of `origin` appended to a fresh table, field by field.
double bareCopy(const QString& origin, const QString& path, CardTable kind, bool indexed)
{
    fresh(path, kind, false, indexed);
    zuk::Table from, to;
    for (zuk::Table* t : {&from, &to})
        t->setDeclaredFields(suite::declaredFields(suite::Program::Copy, kind));
    from.setFileName(origin);
    from.setReadOnly(true);
    to.setFileName(path);
    from.open();
    to.open();
    return seconds([&] {
        for (from.first(); !from.eof(); from.next()) {
            to.append();
            for (int i = 0; i < to.fieldCount(); ++i)
                to.field(i)->setAsString(from.field(i)->editText());
            to.post();
        }
        to.close();
    });
}

void click(TCopylivres& w, const QString& name)
{
    w.findChild<QAbstractButton*>(name)->click();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        kCards = std::max(1, std::atoi(argv[1]));
    QTemporaryDir dir;
    qputenv("ZUK11_DIR", dir.path().toLocal8Bit());

    struct Row {
        const char* what;
        double window, routine, bare;
    };
    QList<Row> rows;
    const struct {
        const char* what;
        int page;
        CardTable kind;
        bool indexed;
        void (TCopylivres::*routine)();
    } kinds[] = {{"books, renumbered", 1, CardTable::Livres, false, &TCopylivres::copier1},
                 {"books, renumbered, index", 1, CardTable::Livres, true, &TCopylivres::copier1},
                 {"loans", 3, CardTable::Lecteur, false, &TCopylivres::copierlecteur}};
    for (const auto& k : kinds) {
        const QString origin = fresh(dir.filePath(QStringLiteral("origine.dbf")), k.kind, true);
        const QString target = dir.filePath(QStringLiteral("destination.dbf"));
        // The fastest of three bare copies, each into a fresh table.
        double bare = 1e30;
        for (int i = 0; i < 3; ++i)
            bare = std::min(bare, bareCopy(origin, dir.filePath(QStringLiteral("bare.dbf")), k.kind, k.indexed));

        fresh(target, k.kind, false, k.indexed);
        Answerer answers;
        TCopylivres window;
        window.show();
        QApplication::processEvents();
        click(window, QStringLiteral("onglet%1").arg(k.page));
        answers.file = origin;
        click(window, QStringLiteral("btnouvrirorigine"));
        answers.file = target;
        click(window, QStringLiteral("Btnouvrirdestination"));
        const double run = seconds([&] { click(window, QStringLiteral("btncopier")); });
        // The routine alone on the origin's first card, after the cards copied above, with the
        // data controls held and nothing repainted.
        answers.file = origin;
        click(window, QStringLiteral("btnouvrirorigine"));
        const double routine = seconds([&] {
            const bench::HeldControls held(window);
            for (int i = 0; i < kCards; ++i)
                (window.*k.routine)();
        });
        rows << Row{k.what, run, routine, bare};
    }

    std::printf("%-26s %10s %10s %10s %8s\n", qPrintable(QStringLiteral("copy of %1 cards").arg(kCards)), "run s", "routine s", "append s", "ratio");
    for (const Row& r : rows)
        std::printf("%-26s %10.3f %10.3f %10.3f %8.2f\n", r.what, r.window, r.routine, r.bare, r.window / r.bare);
    return 0;
}
