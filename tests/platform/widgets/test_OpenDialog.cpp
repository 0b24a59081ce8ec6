#include "platform/widgets/OpenDialog.h"

#include "common/TestUtil.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QWidget>
#include "WidgetFixture.h"

using namespace zuk;

TEST(OpenDialog, OldFiltersBecomeQtNameFilters)
{
    struct Row { const char* in; QStringList out; };
    const Row rows[] = {
        {"Les élèves|*.dbf", {"Les élèves (*.dbf *.DBF)"}},
        {"Les livres|*.TXT", {"Les livres (*.TXT *.txt)"}},
        {"Textes|*.txt;*.asc|Tous|*.*", {"Textes (*.txt *.TXT *.asc *.ASC)", "Tous (*)"}},
        {"", {}},
        {"Sans motif", {}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(OpenDialog::nameFilters(QString::fromUtf8(r.in)), r.out) << r.in;
}

namespace {

struct Seen {
    QString title;
    QStringList filters;
    QStringList offered;
    bool native = true;
};

// Answers the next file dialog: notes what it shows, then chooses `path` or cancels when empty.
void answerDialog(Seen* seen, const QString& path)
{
    testutil::answerNextModal([=](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        seen->title = dialog->windowTitle();
        seen->filters = dialog->nameFilters();
        seen->offered = dialog->selectedFiles();
        seen->native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            // Typed into the name box, as a user would; selectFile() leaves a focused box alone.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(path);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog checks the chosen name
        }
    });
}

} // namespace

TEST(OpenDialog, AnsweredByTheUserOffersTheLastChoiceAgain)
{
    QTemporaryDir dir;
    const QString chosen = testutil::writeFile(dir.filePath(QStringLiteral("eleves.dbf")), "x");
    QWidget window;
    OpenDialog dialog(&window);
    dialog.setTitle(QStringLiteral("ZUK11-UTILITAIRES-Importer des élèves"));
    dialog.setFilter(QStringLiteral("Les élèves|*.dbf"));

    Seen seen;
    answerDialog(&seen, chosen);
    ASSERT_TRUE(dialog.execute());
    EXPECT_EQ(dialog.fileName(), chosen);
    EXPECT_EQ(seen.title, QStringLiteral("ZUK11-UTILITAIRES-Importer des élèves"));
    EXPECT_EQ(seen.filters, QStringList({QStringLiteral("Les élèves (*.dbf *.DBF)")}));
    EXPECT_FALSE(seen.native);

    // Cancelled: the last name was offered and stays.
    dialog.setFilter(QStringLiteral("Les livres|*.txt"));
    answerDialog(&seen, QString());
    EXPECT_FALSE(dialog.execute());
    EXPECT_EQ(seen.offered, QStringList({chosen}));
    EXPECT_EQ(dialog.fileName(), chosen);

    // A name that does not exist is the caller's to refuse.
    const QString missing = dir.filePath(QStringLiteral("absent.txt"));
    answerDialog(&seen, missing);
    ASSERT_TRUE(dialog.execute());
    EXPECT_EQ(dialog.fileName(), missing);
}
