// The print window driven as a user would: LEDs clicked, keys and settings typed, dialogs answered,
// buttons pressed; ZUK2.INI read back afterwards.
#include "imprimer/Imprime.h"
#include "common/Printers.h"
#include "common/TestUtil.h"
#include "common/WindowTest.h"
#include "controls/Toggler.h"
#include "demo/DemoSuite.h"
#include "platform/data/Table.h"
#include "platform/dbase/DbfFile.h"
#include "platform/dbase/MdxKeeper.h"
#include "platform/print/QtPrinterBackend.h"
#include "platform/print/RecordingBackend.h"
#include "platform/profile/IniFile.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DBText.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/SpeedButton.h"
#include "suite/Layouts.h"
#include "suite/Zuksyst.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using Row = QVariantList;

// The values stand in the column order of the books table, since appendRecord() takes them by
// position. Index 6 is key word 1, 7 to 9 are the other key words, left empty, 10 is the condition
// and 11 the purchase.
Row book(double number, const QString& title, const QString& author = QString(), const QString& genre = QString())
{
    return {number, title, author, QStringLiteral("EDITIONS"), genre, QStringLiteral("CM1"), QStringLiteral("MER"),
            QString(), QString(), QString(), QStringLiteral("NEUF"), QStringLiteral("2020")};
}

// Also by position: the code "X" stands at index 3, between the series number and the subject. The
// series number is text, which matters for its sort order.
Row doc(double number, const QString& series, const QString& subject, const QString& theme = QString(),
        const QString& seriesNumber = QStringLiteral("12"))
{
    return {number, series, seriesNumber, QStringLiteral("X"), subject, theme, QStringLiteral("SOUS")};
}

void makeTable(const QString& path, suite::CardTable table, const QList<Row>& rows = {})
{
    // Tests call this again for tables that SetUp has already made, so the old file goes first.
    QFile::remove(path);
    suite::createTable(table, path);
    zuk::DbfFile f;
    f.open(path);
    for (const Row& r : rows)
        f.appendRecord(r);
}

// The file order 3, 1, 2 differs from the number order and from the title order (Babar, Émile,
// Zazie), so a test can tell which order is in use. Publisher and level are the same on the three
// cards, and such ties fall back to file order, with Zazie first.
const QList<Row> books = {book(3, "Zazie", "QUENEAU", "ROMAN"), book(1, "Émile", "ROUSSEAU", "ALBUM"),
                          book(2, "Babar", "BRUNHOFF", "BD")};
// Inventory numbers 20, 10, 30 are out of order in the file too. The series numbers "5", "12", "3"
// sort as text to "12", "3", "5".
const QList<Row> docs = {doc(20, "BT", "Soleil", "ASTRO", "5"), doc(10, "BTJ", "Pluie", "METEO", "12"),
                         doc(30, "WAP", "Arbre", "BOTA", "3")};

class PrintWindowTest : public testutil::WindowTest<TFimprim> {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The folder must exist before the tables are created in it, and ZUK2.INI names it as the
        // base "Essai".
        QDir(dir.path()).mkpath(QStringLiteral("base"));
        writeIni({});
        makeTable(basePath("livres.dbf"), suite::CardTable::Livres, books);
        makeTable(basePath("document.dbf"), suite::CardTable::Document, docs);
        QDir::setCurrent(dir.path());
    }

    void TearDown() override
    {
        // The logos are top-level widgets of their own, so they are closed apart from the window,
        // before the base class cleans up.
        closeLogos();
        WindowTest::TearDown();
        // Leaves the test's folder, so that the process does not keep a finished test's folder as
        // its current directory.
        QDir::setCurrent(QDir::tempPath());
    }

    QString iniPath() const { return path(QStringLiteral("ZUK2.INI")); }

    // ZUK2.INI with the school and the base, `general` more lines of [General], `more` after them.
    void writeIni(const QByteArray& more, const QByteArray& general = {})
    {
        // `general` lands inside [General], before the [Bases] header, so its lines must end with
        // CR LF or the header would join the last one. `more` comes at the end and has to open its
        // own sections. The comment on the first line lets a test see whether saving keeps foreign
        // text.
        testutil::writeFile(iniPath(), "; réglages de la suite\r\n[General]\r\nEcole=Ecole des Tilleuls\r\nBase=Essai\r\n"
                                           + general + "[Bases]\r\nEssai=base\r\n" + more);
    }

    QString basePath(const QString& name) const { return dir.filePath(QStringLiteral("base/") + name); }

    // The suite's logos shown on each activation of the window.
    static QList<QWidget*> logos()
    {
        QList<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("logoZuk") && w->isVisible())
                out << w;
        return out;
    }

    static void closeLogos()
    {
        // logos() returns a list made beforehand, so closing widgets does not disturb the loop.
        for (QWidget* w : logos())
            w->close();
        // Runs the pending deletions at once, as no event loop is running in the test to do it
        // later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Closes the window as the user would, then opens a new one.
    void restart()
    {
        closeLogos();
        // The old window must be gone, deferred deletion included, before start() makes the next
        // one; otherwise two windows would share the tables and ZUK2.INI.
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        start();
    }

    // Also serves the data texts of the current card, which are reached as QLabel like the fixed
    // labels.
    QString text(const char* name) { return child<QLabel>(name)->text(); }
    bool lit(const char* led) { return child<TLEDRadioButton>(led)->Checked(); }
    void clickLed(const char* led)
    {
        auto* l = child<TLEDRadioButton>(led);
        // Clicks 8 pixels from the left edge at mid-height, so the point does not depend on how
        // wide the LED's caption makes the control.
        QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(8, l->height() / 2));
    }
    void type(const char* edit, const QString& text)
    {
        auto e = child<QLineEdit>(edit);
        // The old text is selected and deleted first, because an empty `text` sends no key and
        // would leave it in place. Real key events pass through the edit's own handling, such as
        // the change to capitals, which setText() might not.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    // Page 0 holds the books, 1 the documents and 2 the settings.
    void showPage(int index) { child<QTabWidget>("Notebook")->setCurrentIndex(index); }

    // Clicks `Autrebase` and picks `file` in the dialog, or cancels it when `file` is empty.
    void openFile(const QString& file)
    {
        // The answer is prepared before the click, since the click does not return while the modal
        // dialog is open.
        testutil::answerFileDialog(file);
        click("Autrebase");
    }
};

// ------------------------------------------------------------------ creation and settings

TEST_F(PrintWindowTest, StartsWithDefaultsWhenTheSettingsAreMissing)
{
    start();
    EXPECT_EQ(takeBoxes(), QString());
    EXPECT_EQ(window->windowTitle(), suite::VERSIONETNOM());
    EXPECT_EQ(child<QTabWidget>("Notebook")->currentIndex(), 0);
    EXPECT_EQ(text("Policeencours"), QStringLiteral("Police en cours: Arial,14"));
    EXPECT_EQ(text("labellivres"), QStringLiteral("Les Livres - Essai"));
    EXPECT_EQ(text("Labeldoc"), QStringLiteral("Les documents - Essai"));
    // Margins and column widths share one default: the loop takes in every zuk::Edit of the
    // settings page, so an edit added there must start at "1" too.
    for (zuk::Edit* e : window->findChild<QWidget*>(QStringLiteral("Pageparametres"))->findChildren<zuk::Edit*>())
        EXPECT_EQ(e->text(), QStringLiteral("1")) << e->objectName().toStdString();
    EXPECT_TRUE(lit("btnportrait"));
    EXPECT_FALSE(lit("btnpaysage"));
    // Both lists in inventory order, on their first card.
    EXPECT_TRUE(lit("lednumliv"));
    EXPECT_TRUE(lit("ledinvdoc"));
    // Émile is number 1 but second in the file, so this shows that the inventory order is applied
    // and not the file order.
    EXPECT_EQ(text("Titrelivres"), QStringLiteral("Émile"));
    EXPECT_EQ(text("Numinvdoc"), QStringLiteral("10"));
    // Without colour keys: black background, pale cream texts and boxes.
    const QColor cream(253, 254, 228);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(child("Margehaut")->palette().color(QPalette::Base), cream);
    EXPECT_EQ(child("Margehaut")->palette().color(QPalette::Text), cream);
    EXPECT_EQ(child("Titrelivres")->palette().color(QPalette::Window), cream);
    // The LED holds its colour as an integer, red + 256 × green + 65536 × blue: the cream gives
    // 253 + 65024 + 14942208 = 15007485.
    EXPECT_EQ(child<TLEDRadioButton>("Ledtitreli")->UnlitColor(), 15007485);
    // Each activation shows the suite's logo.
    QCoreApplication::processEvents();
    EXPECT_FALSE(logos().isEmpty());

}

// Run on several screens and scale factors (see CMakeLists.txt).
TEST_F(PrintWindowTest, OpensInsideTheScreen)
{
    startOnScreen(QStringLiteral("Quitter"));
}

TEST_F(PrintWindowTest, ColourSchemeGoesToTextsBoxesPanelsAndLeds)
{
    // text, background, boxes, grid
    writeIni({}, "couleur1=6301728\r\ncouleur2=14084334\r\ncouleur3=15924735\r\ncouleur4=15521990\r\n");
    start();
    // The same four colours as in the file, decoded with red in the low byte: 6301728 = 32 + 256 ×
    // 40 + 65536 × 96, hence (32, 40, 96).
    const QColor text(32, 40, 96), background(238, 232, 214), boxes(255, 253, 242), grid(198, 216, 236);
    EXPECT_EQ(window->palette().color(QPalette::Window), background);
    EXPECT_EQ(child("Panel2")->palette().color(QPalette::Window), grid);
    EXPECT_EQ(child("Titrelivres")->palette().color(QPalette::Window), grid);
    EXPECT_EQ(child("Titrelivres")->palette().color(QPalette::WindowText), text);
    EXPECT_EQ(child("Nbreaimprimer")->palette().color(QPalette::Base), boxes);
    EXPECT_EQ(child("labellivres")->palette().color(QPalette::WindowText), text);
    auto* led = child<TLEDRadioButton>("btnpaysage");
    // LEDs compare as integers: unlit they take the colour of the boxes, couleur3, and lit the
    // colour of the grid, couleur4.
    EXPECT_EQ(led->UnlitColor(), 15924735);
    EXPECT_EQ(led->LitColor(), 15521990);
    EXPECT_EQ(led->Color(), 15924735);
    EXPECT_NE(child("Notebook")->palette().color(QPalette::Window), background);

    // The images are saved for a person to look at; no check compares them.
    QDir().mkpath(testutil::outputDir() + QStringLiteral("/imprimer"));
    for (int page : {0, 1, 2}) {
        showPage(page);
        window->grab().save(testutil::outputDir() + QStringLiteral("/imprimer/page%1.png").arg(page));
    }
}

// The window only reads its tables: a production index one card behind is left as it is.
TEST_F(PrintWindowTest, TablesOpenReadOnlyAndLeaveTheirIndexAlone)
{
    const QString dbf = basePath("livres.dbf");
    zuk::createProductionIndex(dbf, {{QStringLiteral("NUMEROLIV"), QStringLiteral("NUMERO")}});
    QByteArray table = testutil::readFile(dbf);
    // Byte 28 of a dBASE header is the flag for a production index. Once it is cleared, the append
    // below leaves livres.mdx alone.
    table[28] = 0; // a writer that ignores the index appends a card
    testutil::writeFile(dbf, table);
    {
        zuk::DbfFile f;
        f.open(dbf);
        f.appendRecord(book(4, "Tintin", "HERGE", "BD"));
    }
    // The file is read again because the append changed the record count and added a card; writing
    // back the earlier bytes would lose both. Setting the flag again makes the table claim an
    // index that does not know card 4.
    table = testutil::readFile(dbf);
    table[28] = 1;
    testutil::writeFile(dbf, table);
    // Taken before the window starts, to be compared byte for byte once both tables are open.
    const QByteArray index = testutil::readFile(basePath("livres.mdx"));
    start();
    EXPECT_EQ(takeBoxes(), QString());
    EXPECT_TRUE(window->findChild<zuk::Table*>(QStringLiteral("Talivres"))->isReadOnly());
    EXPECT_TRUE(window->findChild<zuk::Table*>(QStringLiteral("Tadoc"))->isReadOnly());
    EXPECT_EQ(testutil::readFile(basePath("livres.mdx")), index);
}

TEST_F(PrintWindowTest, ValuesThatAreNotNumbersTakeTheirDefaults)
{
    // One bad value of each kind: a word for the font size, a word for the background and a
    // decimal comma for the boxes. Each must fall back on its own to 14, black and cream, without
    // a message and without stopping the opening of the tables.
    writeIni("[Imprimante]\r\nTaillepolice=grand\r\n", "couleur2=rouge\r\ncouleur3=12,5\r\n");
    start();
    EXPECT_EQ(takeBoxes(), QString());
    EXPECT_EQ(text("Policeencours"), QStringLiteral("Police en cours: Arial,14"));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(child("Margehaut")->palette().color(QPalette::Base), QColor(253, 254, 228));
    EXPECT_EQ(text("Titrelivres"), QStringLiteral("Émile"));
}

TEST_F(PrintWindowTest, OrientationLightsPortraitOnlyForTheExactWord)
{
    // The comparison is case-sensitive, and whatever is not exactly "Portrait" gives landscape,
    // even an empty value. That differs from a missing key, which gives portrait as in the test of
    // the defaults.
    const QList<std::pair<QByteArray, bool>> cases = {
        {"Orientation=Portrait\r\n", true},
        {"Orientation=portrait\r\n", false},
        {"Orientation=Paysage\r\n", false},
        {"Orientation=\r\n", false},
    };
    for (const auto& [line, portrait] : cases) {
        writeIni("[Imprimeliste]\r\n" + line);
        start();
        EXPECT_EQ(lit("btnportrait"), portrait) << line.constData();
        EXPECT_EQ(lit("btnpaysage"), !portrait) << line.constData();
        restart();
    }
}

TEST_F(PrintWindowTest, SettingsAreReadIntoTheEditsAndSavedBackAsTyped)
{
    // Titreliv=5.5 and Codedoc=0 must come back as the same text. Autre is a key the window does
    // not know and has to survive the saving.
    writeIni("[Imprimante]\r\nNompolice=Courier\r\nTaillepolice=10\r\n"
             "[Imprimeliste]\r\nMargehaut=2\r\nTitreliv=5.5\r\nCodedoc=0\r\nAutre=garde\r\n",
             "couleur2=255\r\n");
    start();
    EXPECT_EQ(text("Policeencours"), QStringLiteral("Police en cours: Courier,10"));
    EXPECT_EQ(child<QLineEdit>("Margehaut")->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLineEdit>("coltitreli")->text(), QStringLiteral("5.5"));
    EXPECT_EQ(child<QLineEdit>("Colcodedoc")->text(), QStringLiteral("0"));
    // Margebas is not in the file, so its edit shows the default.
    EXPECT_EQ(child<QLineEdit>("Margebas")->text(), QStringLiteral("1"));

    showPage(2);
    type("Margegauche", "2.5");
    // Empties the edit, to see that an emptied setting is saved as an empty value and not dropped
    // or replaced by its default.
    type("colniveaudoc", "");
    clickLed("btnpaysage");
    EXPECT_FALSE(lit("btnportrait"));
    click("enregcol");
    EXPECT_EQ(takeBoxes(), QStringLiteral("ZUK11 - Utilitaires|Impression des listes|Sauvegarde effectuée"));

    const zuk::IniFile ini(iniPath());
    EXPECT_EQ(ini.readString("Imprimeliste", "Orientation"), QStringLiteral("Paysage"));
    EXPECT_EQ(ini.readString("Imprimante", "Nompolice"), QStringLiteral("Courier"));
    EXPECT_EQ(ini.readString("Imprimante", "Taillepolice"), QStringLiteral("10"));
    EXPECT_EQ(ini.readString("Imprimeliste", "Margegauche"), QStringLiteral("2.5"));
    EXPECT_EQ(ini.readString("Imprimeliste", "Titreliv"), QStringLiteral("5.5"));
    // The two checks together tell an empty key from a missing one: with no key, readString()
    // would return "absent".
    EXPECT_TRUE(ini.readSection("Imprimeliste").contains(QStringLiteral("Niveaudoc")));
    EXPECT_EQ(ini.readString("Imprimeliste", "Niveaudoc", "absent"), QString());
    EXPECT_EQ(ini.readSection("Imprimeliste").size(), 24); // 23 keys of the window and the foreign one
    EXPECT_EQ(ini.readString("Imprimeliste", "Autre"), QStringLiteral("garde"));
    EXPECT_EQ(ini.readString("General", "couleur2"), QStringLiteral("255"));
    // The defaults in use for missing colours must not be written out: couleur1 was not in the
    // file and stays out of it.
    EXPECT_FALSE(ini.readSection("General").contains(QStringLiteral("couleur1")));
    EXPECT_TRUE(testutil::readFile(iniPath()).startsWith("; réglages de la suite\r\n[General]\r\n"));

    // A new window reads what was saved.
    restart();
    EXPECT_TRUE(lit("btnpaysage"));
    EXPECT_EQ(child<QLineEdit>("Margegauche")->text(), QStringLiteral("2.5"));
    // The key now exists with an empty value, so the edit stays empty instead of going back to
    // "1".
    EXPECT_EQ(child<QLineEdit>("colniveaudoc")->text(), QString());
    // 255 fills the low byte alone, which is red.
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(255, 0, 0));
}

TEST_F(PrintWindowTest, ChosenFontIsSavedWithoutItsStyle)
{
    start();
    showPage(2);
    auto choose = [this](bool accept) {
        // Prepared before the click on Btnpolice, which blocks until the font dialog is closed.
        // The font is set in the dialog even when it is then rejected, so the first call proves
        // that a cancelled choice is dropped.
        testutil::answerNextModal([accept](QWidget* w) {
            auto d = qobject_cast<QFontDialog*>(w);
            ASSERT_NE(d, nullptr);
            QFont f(QStringLiteral("DejaVu Sans"), 17);
            f.setBold(true);
            d->setCurrentFont(f);
            // QFontDialog makes done() protected while QDialog has it public; the cast gives
            // access, and the virtual call still runs the QFontDialog version.
            static_cast<QDialog*>(d)->done(accept ? QDialog::Accepted : QDialog::Rejected);
        }, 60000);
        click("Btnpolice");
    };
    choose(false);
    EXPECT_EQ(text("Policeencours"), QStringLiteral("Police en cours: Arial,14"));
    choose(true);
    EXPECT_EQ(text("Policeencours"), QStringLiteral("Police en cours: DejaVu Sans,17"));
    EXPECT_EQ(window->PrintFontName, QStringLiteral("DejaVu Sans"));
    click("enregcol");
    // Takes away the message that confirms the saving.
    takeBoxes();
    const zuk::IniFile ini(iniPath());
    EXPECT_EQ(ini.readString("Imprimante", "Nompolice"), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(ini.readString("Imprimante", "Taillepolice"), QStringLiteral("17"));
    // Two keys, name and size: the bold set in the dialog has no key of its own.
    EXPECT_EQ(ini.readSection("Imprimante").size(), 2);
}

TEST_F(PrintWindowTest, SaveThatCannotWriteShowsTheErrorAndNoEndMessage)
{
    start();
    // The window has already read its settings, so taking the file away now affects the saving
    // alone.
    QFile::remove(iniPath());
    QDir(dir.path()).mkpath(QStringLiteral("ZUK2.INI")); // a folder where the file should be
    click("enregcol");
    const QString shown = takeBoxes();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains(QStringLiteral("Sauvegarde effectuée"))) << shown.toStdString();
}

TEST_F(PrintWindowTest, MissingBooksTableStopsTheCreationThere)
{
    QFile::remove(basePath("livres.dbf"));
    writeIni("[Imprimeliste]\r\nOrientation=Paysage\r\nMargehaut=3\r\n");
    start();
    EXPECT_FALSE(takeBoxes().isEmpty());
    ASSERT_TRUE(window->isVisible());
    // The state left behind shows the order of creation: the edits are filled before the books
    // table is opened, whereas the labels, the font line and the orientation LEDs come after it.
    // Margehaut is therefore 3, but portrait stays lit although the file says Paysage, and the
    // documents keep their initial label too.
    EXPECT_EQ(child<QLineEdit>("Margehaut")->text(), QStringLiteral("3"));
    EXPECT_EQ(text("labellivres"), QStringLiteral("Base en cours:"));
    EXPECT_EQ(text("Labeldoc"), QStringLiteral("Base en cours:"));
    EXPECT_EQ(text("Policeencours"), QStringLiteral("Police en cours"));
    EXPECT_TRUE(lit("btnportrait"));
    EXPECT_EQ(text("Titrelivres"), QString());
    // The closed table's sort and key search report the error.
    clickLed("Ledtitreli");
    EXPECT_FALSE(takeBoxes().isEmpty());
    click("Btntrouvelivre");
    EXPECT_FALSE(takeBoxes().isEmpty());
}

// ------------------------------------------------------------------ layout

// Browsing cards whose texts are short, empty or as long as their fields moves nothing on the
// page: the controls stay where they are and a long text is cut with an ellipsis.
TEST_F(PrintWindowTest, BrowsingMovesNothingOnThePage)
{
    // Wide letters at the full length of the fields, so the texts cannot fit their controls. The
    // third card has empty texts for the opposite case.
    const QString longTitle = QString(100, u'W');
    const QString longSubject = QString(50, u'M');
    makeTable(basePath("livres.dbf"), suite::CardTable::Livres,
              {book(1, "A"), book(2, longTitle, QString(30, u'Q'), QString(10, u'G')), book(3, QString())});
    makeTable(basePath("document.dbf"), suite::CardTable::Document,
              {doc(1, "BT", "A"), doc(2, "WAPIT", longSubject, "ABCDEF", QString(10, u'9')), doc(3, "", "")});
    start();
    const struct {
        int page;
        const char* navigator;
        const char* longText;
        QString full;
    } pages[] = {{0, "Navilivres", "Titrelivres", longTitle}, {1, "Navidoc", "Sujetdoc", longSubject}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.navigator);
        showPage(p.page);
        QWidget* page = child<QTabWidget>("Notebook")->currentWidget();
        // Takes the rectangle of every widget below the page, in page coordinates, so that a shift
        // inside a nested panel counts as well. findChildren() returns the same order each time,
        // so two lists compare position by position.
        auto places = [page] {
            QList<QRect> out;
            for (const QWidget* w : page->findChildren<QWidget*>())
                out << QRect(w->mapTo(page, QPoint(0, 0)), w->size());
            return out;
        };
        auto* navigator = child<zuk::DBNavigator>(p.navigator);
        const QList<QRect> first = places();
        for (int card = 2; card <= 3; ++card) {
            navigator->btnClick(zuk::NavButton::Next);
            // Layout changes are posted as events; without this the places would be read before a
            // move could show.
            QCoreApplication::processEvents();
            EXPECT_EQ(places(), first) << "card " << card;
            if (card == 2) {
                auto* shown = child<zuk::DBText>(p.longText);
                // text() still holds the whole value and shownText() is what is drawn; only the
                // second is cut and must fit the width of the control.
                EXPECT_EQ(shown->text(), p.full);
                const QString cut = shown->shownText();
                EXPECT_TRUE(cut.endsWith(u'…')) << cut.toStdString();
                EXPECT_LE(shown->fontMetrics().horizontalAdvance(cut), shown->contentsRect().width());
            }
        }
    }
}

// ------------------------------------------------------------------ sorts and key search

TEST_F(PrintWindowTest, EachSortLedMakesTheFirstCardOfItsOrderCurrent)
{
    struct Case {
        int page;
        const char* led;
        const char* first; // title or key word of the first card in the new order
    };
    // Genre ALBUM comes before BD and ROMAN, hence Émile. Level and publisher are the same on all
    // the books, so the first in the file, Zazie, is current. lednumdoc sorts the series numbers
    // as text: "12" comes before "3" and "5", hence Pluie, where a numeric sort would give Arbre.
    // The series BT comes before BTJ and WAP, hence Soleil.
    const QList<Case> cases = {
        {0, "Ledtitreli", "Babar"}, {0, "Ledgenli", "Émile"},   {0, "lednivli", "Zazie"},
        {0, "ledautli", "Babar"},   {0, "Lededitli", "Zazie"},  {0, "lednumliv", "Émile"},
        {1, "lednumdoc", "Pluie"},  {1, "leddocdoc", "Soleil"}, {1, "ledsujdoc", "Arbre"},
        {1, "ledcodedoc", "Soleil"}, {1, "ledinvdoc", "Pluie"},
    };
    start();
    for (const Case& c : cases) {
        showPage(c.page);
        clickLed(c.led);
        EXPECT_TRUE(lit(c.led)) << c.led;
        EXPECT_EQ(text(c.page == 0 ? "Titrelivres" : "Sujetdoc"), QString::fromUtf8(c.first)) << c.led;
    }
    // Lit during the loop, these two must have gone out when other LEDs of their page were
    // clicked.
    EXPECT_FALSE(lit("Ledtitreli"));
    EXPECT_FALSE(lit("ledsujdoc"));
    EXPECT_EQ(takeBoxes(), QString());
}

TEST_F(PrintWindowTest, ClickingTheLitLedKeepsTheCurrentCard)
{
    start();
    clickLed("Ledtitreli");
    // The title order is Babar, Émile, Zazie. Next moves to Émile, and a second click that sorted
    // again would go back to Babar.
    child<zuk::DBNavigator>("Navilivres")->btnClick(zuk::NavButton::Next);
    EXPECT_EQ(text("Titrelivres"), QStringLiteral("Émile"));
    clickLed("Ledtitreli");
    EXPECT_EQ(text("Titrelivres"), QStringLiteral("Émile"));
}

TEST_F(PrintWindowTest, BookKeySearchTakesTheTypedTextInCapitals)
{
    start();
    // The search looks in the order whose LED is lit, here the authors, so the text typed is an
    // author and the check reads the title of the book found.
    clickLed("ledautli");
    type("trouvelivre", "rousseau");
    EXPECT_EQ(child<QLineEdit>("trouvelivre")->text(), QStringLiteral("ROUSSEAU"));
    click("Btntrouvelivre");
    EXPECT_EQ(text("Titrelivres"), QStringLiteral("Émile"));
}

TEST_F(PrintWindowTest, KeySearchFindsAnExactKeyOrLeavesTheCardAlone)
{
    start();
    showPage(1);
    clickLed("ledsujdoc");
    struct Case {
        const char* key;
        const char* current;
    };
    // Documents keep the case typed; the search needs the whole key.
    for (const Case& c : QList<Case>{{"Soleil", "Soleil"}, {"Sol", "Soleil"}, {"Pluie", "Pluie"}, {"", "Pluie"}}) {
        type("Trouvedoc", QString::fromUtf8(c.key));
        click("Btntrouvedoc");
        EXPECT_EQ(text("Sujetdoc"), QString::fromUtf8(c.current)) << c.key;
    }
    EXPECT_EQ(takeBoxes(), QString());

    // In inventory order the key is a number: "30" finds Arbre, while a text that is no number
    // gives a message and leaves the card where it was.
    clickLed("ledinvdoc");
    type("Trouvedoc", "30");
    click("Btntrouvedoc");
    EXPECT_EQ(text("Sujetdoc"), QStringLiteral("Arbre"));
    type("Trouvedoc", "trente");
    click("Btntrouvedoc");
    EXPECT_EQ(takeBoxes(), QStringLiteral("'trente' n'est pas une valeur numérique correcte"));
    EXPECT_EQ(text("Sujetdoc"), QStringLiteral("Arbre"));
}

// ------------------------------------------------------------------ other files and bases

TEST_F(PrintWindowTest, OpenButtonOpensAFileOnItsOwnPageOnly)
{
    // A documents file without the code column that no window shows.
    QList<zuk::ColumnDef> columns = suite::tableColumns(suite::CardTable::Document);
    // Index 3 is the code. The card appended below has six values, one for each column that
    // remains.
    columns.removeAt(3);
    zuk::DbfFile::create(dir.filePath(QStringLiteral("DOC2.DBF")), columns);
    {
        zuk::DbfFile f;
        f.open(dir.filePath(QStringLiteral("DOC2.DBF")));
        f.appendRecord({7, QStringLiteral("BT"), QStringLiteral("1"), QStringLiteral("Lune"), QString(), QString()});
    }
    start();
    showPage(2);
    click("Autrebase");
    EXPECT_EQ(takeBoxes(),
              QStringLiteral("ZUK11 - Utilitaire - Impression|Importation d'une base impossible|Dans le volet paramètres"));

    showPage(1);
    clickLed("ledsujdoc");
    // An empty name cancels the dialog, and the subject order must survive that. Opening a file,
    // on the contrary, goes back to the inventory order.
    openFile(QString());
    EXPECT_TRUE(lit("ledsujdoc"));
    openFile(dir.filePath(QStringLiteral("DOC2.DBF")));
    EXPECT_EQ(takeBoxes(), QString());
    EXPECT_EQ(text("Labeldoc"), QStringLiteral("Les documents - DOC2.DBF"));
    EXPECT_EQ(text("Sujetdoc"), QStringLiteral("Lune"));
    EXPECT_TRUE(lit("ledinvdoc"));
    EXPECT_EQ(text("labellivres"), QStringLiteral("Les Livres - Essai"));

    // A books file in the documents' place is refused; label and LEDs stay.
    clickLed("ledsujdoc");
    openFile(basePath("livres.dbf"));
    // The books file has no NUMINVENT column, so its opening fails.
    EXPECT_EQ(takeBoxes(), QStringLiteral("Champ 'NUMINVENT' non trouvé"));
    EXPECT_EQ(text("Labeldoc"), QStringLiteral("Les documents - DOC2.DBF"));
    EXPECT_TRUE(lit("ledsujdoc"));
    // The documents table stays closed after the refusal, so its texts are empty although the
    // label still names DOC2.DBF. The books page is not affected.
    EXPECT_EQ(text("Sujetdoc"), QString());
    EXPECT_EQ(text("Titrelivres"), QStringLiteral("Émile"));
}

TEST_F(PrintWindowTest, BaseChangeBringsBothPagesBackToTheBaseInInventoryOrder)
{
    makeTable(dir.filePath(QStringLiteral("DOC2.DBF")), suite::CardTable::Document, {doc(7, "BT", "Lune")});
    start();
    // Both pages are first moved away from their starting state: another order for the books,
    // another file and another order for the documents.
    clickLed("Ledtitreli");
    showPage(1);
    openFile(dir.filePath(QStringLiteral("DOC2.DBF")));
    clickLed("ledsujdoc");
    // The box is cancelled, yet both pages must still go back to the tables of the base in
    // inventory order.
    testutil::answerNextModal([](QWidget* box) {
        box->findChild<QAbstractButton*>(QStringLiteral("annuler"))->click();
    }, 60000);
    click("changebase");
    EXPECT_EQ(takeBoxes(), QString());
    EXPECT_TRUE(lit("lednumliv"));
    EXPECT_FALSE(lit("Ledtitreli"));
    EXPECT_TRUE(lit("ledinvdoc"));
    EXPECT_EQ(text("Labeldoc"), QStringLiteral("Les documents - Essai"));
    EXPECT_EQ(text("Numinvdoc"), QStringLiteral("10"));
    EXPECT_EQ(text("Titrelivres"), QStringLiteral("Émile"));
}

TEST_F(PrintWindowTest, LenomKeepsWhatFollowsTheLastSeparator)
{
    // Both kinds of separator count on any platform, a name without one is returned whole, and a
    // path that ends with one gives an empty name.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("C:\\AUTRE\\DOC2.DBF"), QStringLiteral("DOC2.DBF")},
        {QStringLiteral("/home/ecole/livres.dbf"), QStringLiteral("livres.dbf")},
        {QStringLiteral("livres.dbf"), QStringLiteral("livres.dbf")},
        {QStringLiteral("C:\\AUTRE\\"), QString()},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(TFimprim::Lenom(path), name) << path.toStdString();
}

TEST_F(PrintWindowTest, QuitButtonClosesTheWindowWithoutSaving)
{
    start();
    type("Margehaut", "4");
    click("Quitter");
    // The closed window is deleted by a deferred event. Once that has run, the guarded pointer
    // `window` reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // writeIni({}) writes no [Imprimeliste], so the section could come only from a saving on the
    // way out.
    EXPECT_FALSE(zuk::IniFile(iniPath()).sectionExists(QStringLiteral("Imprimeliste")));
}

} // namespace

// ------------------------------------------------------------------ print runs

namespace {

// The print runs on a recording printer: 300 dots per inch, gutters of 50 pixels left and right,
// 40 at the top and 68 at the bottom; a 14-point font is 58 pixels high.
class PrintRunTest : public PrintWindowTest {
protected:
    void SetUp() override
    {
        PrintWindowTest::SetUp();
        auto backend = std::make_unique<zuk::RecordingBackend>();
        // The printer takes ownership of the backend, so `rec` is kept as a plain pointer for
        // reading. It is valid as long as no other backend is set.
        rec = backend.get();
        zuk::printer().setBackend(std::move(backend));
    }

    void print(int page, const QString& count)
    {
        showPage(page);
        type(page == 0 ? "Nbreaimprimer" : "Nombredoc", count);
        click(page == 0 ? "Imprimlivres" : "Imprimdoc");
    }

    void setWidth(const char* edit, const QString& text)
    {
        // Sets the text without key events, so unusual values such as " 2.5e0" reach the edit
        // exactly as given.
        child<QLineEdit>(edit)->setText(text);
    }

    // The texts of each page of the last job, the page furniture last.
    QList<QStringList> pages() const
    {
        QList<QStringList> out;
        // Pages are numbered from 1, while the list returned counts from 0.
        for (int p = 1; p <= rec->jobs.back().pages; ++p)
            out << rec->pageTexts(p);
        return out;
    }

    zuk::PrintedItem item(int page, const QString& text) const
    {
        for (const zuk::PrintedItem& i : rec->texts(page))
            if (i.text == text)
                return i;
        // ADD_FAILURE does not stop the test: the caller goes on with an empty item, and its later
        // checks may fail as well.
        ADD_FAILURE() << "no " << text.toStdString() << " on page " << page;
        return {};
    }

    // The texts of one page that start at device pixel x.
    QStringList column(int page, int x) const
    {
        QStringList out;
        // `x` is in device pixels of a portrait page, while the recorder stores canvas positions,
        // which lack the gutter: column(1, 117) looks for 117 − 50 = 67. The x must match exactly.
        for (const zuk::PrintedItem& i : rec->texts(page))
            if (i.pos.x() == x - rec->portrait.printingOffset.x())
                out << i.text;
        return out;
    }

    static QString today() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

    zuk::RecordingBackend* rec = nullptr;
};

const QString school = QStringLiteral("ZUK11 - Ecole des Tilleuls");

QStringList furniture(int page)
{
    // In the order of drawing: school, date and page number, after the cards of the page.
    return {school, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("Page: %1").arg(page)};
}

// A book's line with every column 1 cm wide: number, title, author, publisher, genre, level,
// condition, purchase, key word 1.
QStringList bookLine(const Row& r)
{
    return {QString::number(r[0].toDouble()), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
            r[5].toString(), r[10].toString(), r[11].toString(), r[6].toString()};
}

} // namespace

TEST_F(PrintRunTest, BooksListLaysOutThePageInInches)
{
    start();
    print(0, "TOUT");
    EXPECT_EQ(takeBoxes(), QString());
    ASSERT_EQ(rec->jobs.size(), 1u);
    EXPECT_EQ(rec->jobs[0].title, QStringLiteral("ZUK11-Impression des livres"));
    EXPECT_EQ(rec->jobs[0].orientation, zuk::PrinterOrientation::Portrait);
    EXPECT_TRUE(rec->jobs[0].ended);
    // Inventory order from the first card; empty key words print nothing.
    QStringList expected;
    // Indices into `books` for the numbers 1, 2, 3, which the file holds in the order 3, 1, 2.
    for (int i : {1, 2, 0})
        expected << bookLine(books[i]);
    EXPECT_EQ(pages(), QList<QStringList>({expected + furniture(1)}));

    // Margins of 1 cm (0.393 inch): header lines at 0.643 and 0.993, body from 1.643, page
    // number at 11.197; canvas pixels are device pixels less the gutters.
    const zuk::PrintedItem header = item(1, school);
    // Inches are multiplied by 300 and cut, not rounded: 0.643 gives 192.9 and so 192, 0.993 gives
    // 297, and 11.197 gives 3359. The top gutter of 40 is then taken off.
    EXPECT_EQ(header.pos.y(), 192 - 40);
    // The header is 8 points larger than the chosen font, here 14 + 8, and bold.
    EXPECT_EQ(header.font, (zuk::PrinterFont{QStringLiteral("Arial"), 22, zuk::fsBold}));
    const zuk::PrintedItem date = item(1, today());
    EXPECT_EQ(date.pos.y(), 297 - 40);
    EXPECT_EQ(date.font, (zuk::PrinterFont{QStringLiteral("Arial"), 14, 0}));
    const zuk::PrintedItem number = item(1, QStringLiteral("Page: 1"));
    EXPECT_EQ(number.pos.y(), 3359 - 40);
    EXPECT_EQ(number.font, date.font);
    const auto cards = rec->texts(1);
    // Column stops every 0.393 inch from the left margin; lines 58 pixels apart.
    const QList<int> xs = {117, 235, 353, 471, 589, 707, 825, 943, 1061};
    // The stops are added up in inches and cut at the end: 2 × 0.393 × 300 = 235.8 gives 235, and
    // the ninth is 1061. Adding 117 pixels nine times would give 1053. The cards come first on the
    // page, nine texts to a line, so the third line starts at item 18.
    for (int line = 0; line < 3; ++line)
        for (int c = 0; c < 9; ++c) {
            const zuk::PrintedItem& i = cards[size_t(line * 9 + c)];
            EXPECT_EQ(i.pos, QPoint(xs[c] - 50, 492 + 58 * line - 40)) << line << ' ' << c;
            EXPECT_EQ(i.font, date.font);
        }
    // The box around the header belongs to the documents list; the books list has none.
    EXPECT_TRUE(rec->rectangles().empty());
}

TEST_F(PrintRunTest, CountStartsAtTheCurrentCardAndRunsGoOnWhereTheLastStopped)
{
    start();
    auto numbers = [this] { return column(1, 117); };
    struct Case {
        const char* count;
        QStringList printed;
        const char* currentAfter;
    };
    clickLed("lednumliv");
    child<zuk::DBNavigator>("Navilivres")->btnClick(zuk::NavButton::Next); // on book 2
    // The cases run in sequence on one window. "1" prints book 2 and moves to 3, and "5" prints 3
    // and reaches the end. "FIN" then finds nothing left, but "TOUT" goes back to the first card.
    // The other counts print no card.
    const QList<Case> cases = {
        {"1", {"2"}, "Zazie"},        {"5", {"3"}, "Zazie"},  // the table ends first
        {"FIN", {}, "Zazie"},         {"TOUT", {"1", "2", "3"}, "Zazie"},
        {"", {}, "Zazie"},            {"0", {}, "Zazie"},
        {"-3", {}, "Zazie"},          {"TOUS", {}, "Zazie"},
    };
    for (const Case& c : cases) {
        rec->clear();
        print(0, QString::fromUtf8(c.count));
        ASSERT_EQ(rec->jobs.size(), 1u) << c.count;
        // A run without cards still makes a job of one page, with the furniture alone.
        EXPECT_EQ(rec->jobs[0].pages, 1) << c.count;
        EXPECT_EQ(numbers(), c.printed) << c.count;
        EXPECT_EQ(text("Titrelivres"), QString::fromUtf8(c.currentAfter)) << c.count;
    }
    // "fin" typed in small letters reaches the edit in capitals: the last card alone.
    clickLed("Ledtitreli");
    child<zuk::DBNavigator>("Navilivres")->btnClick(zuk::NavButton::Last);
    rec->clear();
    print(0, "fin");
    EXPECT_EQ(numbers(), QStringList({"3"}));
    EXPECT_EQ(takeBoxes(), QString());
}

// After a run that reached the end of the table, a navigator button, a key search or a sort
// starts anew from the card shown, even when that card stays the same: as straight after
// start-up, "FIN" then prints from it to the end.
TEST_F(PrintRunTest, MovesAfterARunThatEndedStartAgainFromTheCardShown)
{
    auto numbers = [this] { return column(1, 117); };
    const struct {
        const char* firstRun; // empty: none, straight after start-up
        const char* move;
        QStringList printed;
    } cases[] = {
        {"", "last", {"3"}},      {"TOUT", "last", {"3"}},       {"FIN", "last", {"3"}},
        {"5", "last", {"3"}},     {"TOUT", "key", {"3"}},        {"TOUT", "sort", {"3", "1", "2"}},
    };
    for (const auto& c : cases) {
        start();
        auto* navigator = child<zuk::DBNavigator>("Navilivres");
        // Tests for an empty string: without a first run the window is simply moved to the last
        // card, which is book 3.
        if (*c.firstRun) {
            print(0, QString::fromLatin1(c.firstRun));
            ASSERT_EQ(text("Numlivres"), QStringLiteral("3")) << c.firstRun;
        } else {
            navigator->btnClick(zuk::NavButton::Last);
        }
        const QString move = QString::fromLatin1(c.move);
        if (move == QLatin1String("last")) {
            navigator->btnClick(zuk::NavButton::Last);
        } else if (move == QLatin1String("key")) {
            // The inventory order is in use after start-up, so "3" is the number of the card
            // already shown.
            type("trouvelivre", "3");
            click("Btntrouvelivre");
        } else {
            clickLed("Lededitli"); // all from one publisher: the first card in file order, number 3
        }
        ASSERT_EQ(text("Numlivres"), QStringLiteral("3")) << c.firstRun << " " << c.move;
        rec->clear();
        print(0, "FIN");
        EXPECT_EQ(numbers(), c.printed) << c.firstRun << " " << c.move;
        EXPECT_EQ(takeBoxes(), QString());
        window->close();
        // Deleted at once instead of waiting for the deferred deletion, so that the next case
        // starts without the old window. If it has already gone, data() is null and delete does
        // nothing.
        delete window.data();
    }
}

TEST_F(PrintRunTest, TwoRunsOfTwentyFivePrintFiftyConsecutiveCards)
{
    QList<Row> many;
    // 60 cards for two runs of 25, so the end of the table plays no part. The padded titles keep
    // their numeric order as text.
    for (int n = 1; n <= 60; ++n)
        many << book(n, QStringLiteral("Livre %1").arg(n, 2, 10, QLatin1Char('0')));
    makeTable(basePath("livres.dbf"), suite::CardTable::Livres, many);
    start();
    QStringList numbers;
    for (int run = 0; run < 2; ++run) {
        print(0, "25");
        // The recorder is not cleared between runs, so the texts are filtered by job, counted from
        // 1, and by the x of the number column.
        for (const zuk::PrintedItem& i : rec->texts())
            if (i.job == run + 1 && i.pos.x() == 117 - 50)
                numbers << i.text;
    }
    QStringList expected;
    for (int n = 1; n <= 50; ++n)
        expected << QString::number(n);
    EXPECT_EQ(numbers, expected);
    // A run leaves the card after the last one printed current, and the next run starts from it.
    EXPECT_EQ(text("Numlivres"), QStringLiteral("51"));
}

TEST_F(PrintRunTest, FullPagesEndWithAPageOfFurnitureOnly)
{
    // 24 cm top margin and a 28-point font: one line fits the body.
    writeIni("[Imprimante]\r\nTaillepolice=28\r\n[Imprimeliste]\r\nMargehaut=24\r\n");
    start();
    print(0, "TOUT");
    ASSERT_EQ(rec->jobs.size(), 1u);
    // A page that is filled opens the next one even after the last card, so three cards at one a
    // page give 3 + 1 pages.
    ASSERT_EQ(rec->jobs[0].pages, 4);
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(rec->pageTexts(p).first(), QString::number(p)) << p;
    // Three texts are the furniture alone.
    EXPECT_EQ(rec->pageTexts(4).size(), 3);
    EXPECT_EQ(rec->pageTexts(4).last(), QStringLiteral("Page: 4"));
    // The header follows the chosen font: 28 + 8.
    EXPECT_EQ(item(1, school).font.size, 36);
}

TEST_F(PrintRunTest, ZeroWidthsLeaveOptionalColumnsOutAndKeepTheFixedOnes)
{
    start();
    // For these columns a width of 0 means that the text is not printed at all.
    for (const char* e : {"Colauteurli", "Colediteurli", "colgenreli", "colniveauli", "Coletatli", "Colachatli",
                          "Colmot2li", "Colmot3li", "Colmot4li"})
        setWidth(e, "0");
    setWidth("coltitreli", "1,5"); // a comma is no decimal point here: width 0, still printed
    // Leading blanks and an exponent are accepted: this reads as 2.5, so the key word is printed.
    setWidth("Colmot1li", " 2.5e0");
    child<zuk::DBNavigator>("Navilivres")->btnClick(zuk::NavButton::Last); // book 3
    print(0, "1");
    EXPECT_EQ(rec->pageTexts(1), QStringList({"3", "Zazie", "MER"}) + furniture(1));
    const auto t = rec->texts(1);
    // The number is 1 cm wide, so the title starts at the second stop, 235. With a width of 0 it
    // does not push the next column on.
    EXPECT_EQ(t[0].pos.x(), 117 - 50);
    EXPECT_EQ(t[1].pos.x(), 235 - 50); // the title takes no room:
    EXPECT_EQ(t[2].pos.x(), 235 - 50); // the key word starts at the same X
}

TEST_F(PrintRunTest, DocumentsListHasAHeaderBoxAndItsOwnColumns)
{
    // Both columns can be left out with a width of 0, and the ones that follow move to the left.
    writeIni("[Imprimeliste]\r\nNuminvendoc=0\r\nCodedoc=0\r\n");
    start();
    print(1, "TOUT");
    ASSERT_EQ(rec->jobs.size(), 1u);
    EXPECT_EQ(rec->jobs[0].title, QStringLiteral("ZUK11-Impression des documents"));
    // Without the inventory number the key word stands at the left margin.
    EXPECT_EQ(rec->pageTexts(1), QStringList({"Pluie", "BTJ", "12", "SOUS", "Soleil", "BT", "5", "SOUS", "Arbre",
                                              "WAP", "3", "SOUS"})
                                     + furniture(1));
    EXPECT_EQ(rec->texts(1)[0].pos.x(), 117 - 50);
    EXPECT_EQ(rec->texts(1)[1].pos.x(), 235 - 50);
    // Lower than on the books list, where the date stands at 0.993 inch: 1.143 × 300 = 342.9, cut
    // to 342.
    EXPECT_EQ(item(1, today()).pos.y(), 342 - 40); // 1.143 inch
    // The box frames both header lines: (0.393, 0.393) to (7.61, 1.393), white, thinnest pen.
    const auto boxes = rec->rectangles(1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].pos, QPoint(117 - 50, 117 - 40));
    EXPECT_EQ(boxes[0].pos2.y(), 417 - 40);
    // 7.61 × 300 is exactly 2283, where the floating-point product may fall just below and be cut
    // to 2282; hence the tolerance of one pixel.
    EXPECT_NEAR(boxes[0].pos2.x(), 2283 - 50, 1);
    EXPECT_EQ(boxes[0].brushColor, clWhite);
    EXPECT_EQ(boxes[0].penWidth, 0);
}

TEST_F(PrintRunTest, InventoryNumbersPrintAsNumbers)
{
    makeTable(basePath("document.dbf"), suite::CardTable::Document, {doc(125, "BT", "Lune"), doc(7, "BT", "Mars")});
    start();
    print(1, "TOUT");
    // As text "125" would come before "7". The numbers also print without decimals.
    EXPECT_EQ(column(1, 117), QStringList({"7", "125"}));
}

TEST_F(PrintRunTest, LandscapePaperIsThirtyCentimetresWide)
{
    // The page is now 21 cm high: 7.66 × 300 = 2298 device pixels for the page number, less the
    // gutter of 50, which has moved from the left to the top.
    writeIni("[Imprimeliste]\r\nOrientation=Paysage\r\n");
    start();
    print(0, "1");
    ASSERT_EQ(rec->jobs.size(), 1u);
    EXPECT_EQ(rec->jobs[0].orientation, zuk::PrinterOrientation::Landscape);
    // 21 × 0.393 − 0.593 = 7.66 inches; landscape swaps the gutters: 40 at the left.
    EXPECT_EQ(item(1, QStringLiteral("Page: 1")).pos.y(), 2298 - 50);
}

TEST_F(PrintRunTest, BadMarginStopsTheRunBeforeTheJob)
{
    start();
    // The margins must be whole numbers for a run, although the edit takes any text and saves it
    // as typed. The column widths do accept decimals.
    child<QLineEdit>("Margebas")->setText("1.5");
    print(0, "TOUT");
    EXPECT_EQ(takeBoxes(), QStringLiteral("'1.5' n'est pas une valeur entière correcte"));
    EXPECT_TRUE(rec->jobs.empty());
    // The margins are read before the table is moved, so the current card stays the same.
    EXPECT_EQ(text("Titrelivres"), QStringLiteral("Émile"));
}

// What would make a run fail is found before its job is opened: nothing is printed, not even
// a page of furniture.
TEST_F(PrintRunTest, FailuresFoundBeforeTheJobPrintNothing)
{
    const QString closed = QStringLiteral("Impossible d'effectuer cette opération sur un ensemble de données fermé");
    // The order of the cases matters: the books table is deleted in the second and not made again,
    // so a case that needs it must come before.
    const struct {
        bool booksMissing;  // the books table left closed by its refused opening
        const char* topMargin;
        const char* count;
        QString message;
    } cases[] = {
        {false, "25", "TOUT", QStringLiteral("Les marges laissent trop peu de place")}, // no line fits
        {true, "1", "TOUT", closed},
        {true, "1", "5", closed},
        {true, "1", "FIN", closed},
    };
    for (const auto& c : cases) {
        if (c.booksMissing)
            QFile::remove(basePath("livres.dbf"));
        start();
        // Takes away the message of the refused opening, so that the check below sees only what
        // the run says.
        takeBoxes();
        child<QLineEdit>("Margehaut")->setText(QString::fromLatin1(c.topMargin));
        rec->clear();
        print(0, QString::fromLatin1(c.count));
        EXPECT_TRUE(takeBoxes().startsWith(c.message)) << c.count;
        EXPECT_TRUE(rec->jobs.empty()) << c.count;
        // The printer must be free again after a refused run, or the next case could not print.
        EXPECT_FALSE(zuk::printer().printing());
        window->close();
        delete window.data();
    }
}

// A run to a PDF file that fails leaves no file behind.
TEST_F(PrintWindowTest, FailedRunToAPdfLeavesNoFile)
{
    const QString pdf = dir.filePath(QStringLiteral("livres.pdf"));
    // Replaces the backend of the shared printer, so the run goes to this file and not to a system
    // printer.
    zuk::printer().setBackend(zuk::QtPrinterBackend::toPdf(pdf));
    QFile::remove(basePath("livres.dbf"));
    start();
    takeBoxes();
    showPage(0);
    type("Nbreaimprimer", "TOUT");
    click("Imprimlivres");
    EXPECT_FALSE(takeBoxes().isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
}

// Without any printer the run says so and where to print instead; a destination that exists but
// cannot be opened keeps its own message. The system's printers are not consulted.
TEST_F(PrintWindowTest, RunWithoutAPrinterSaysSo)
{
    start();
    showPage(0);
    type("Nbreaimprimer", "TOUT");
    // The function passed in supplies the list of printer names, here an empty one, which makes
    // the result the same on any machine.
    zuk::printer().setBackend(std::make_unique<zuk::QtPrinterBackend>([] { return QStringList(); }));
    click("Imprimlivres");
    EXPECT_EQ(takeBoxes(), QStringLiteral("Aucune imprimante n'est installée : le bouton « Imprimante » de la page "
                                          "« Paramètres » propose d'imprimer dans un fichier PDF."));
    // The destination is named but its folder does not exist, so it is the opening that fails,
    // with a message that names the path.
    zuk::printer().setBackend(zuk::QtPrinterBackend::toPdf(QStringLiteral("/nonexistent-folder/livres.pdf")));
    click("Imprimlivres");
    EXPECT_EQ(takeBoxes(), QStringLiteral("Impossible d'ouvrir l'impression sur « /nonexistent-folder/livres.pdf »"));
    EXPECT_FALSE(zuk::printer().printing());
}

TEST_F(PrintRunTest, FailuresDuringTheJobDropIt)
{
    start();
    // The recorder fails with this message at the first text, when the job is already open.
    rec->failTextOut = QStringLiteral("Imprimante déconnectée");
    print(0, "TOUT");
    EXPECT_EQ(takeBoxes(), QStringLiteral("Imprimante déconnectée"));
    // The job was begun here, so it is recorded and marked as aborted, unlike failures found
    // beforehand, which leave no job at all.
    EXPECT_TRUE(rec->jobs.back().aborted);
    EXPECT_FALSE(zuk::printer().printing());
}

TEST_F(PrintRunTest, PrinterSetupSetsTheOrientationLedsEvenWhenCancelled)
{
    start();
    showPage(2);
    struct Case {
        // Empty stands for a cancelled dialog.
        std::optional<zuk::PrinterOrientation> answer;
        bool portrait;
    };
    // The cases follow on from one another: the cancelled one expects landscape because the first
    // left the printer so, and the LEDs take the printer's orientation whatever was lit before.
    const QList<Case> cases = {{zuk::PrinterOrientation::Landscape, false},
                               {std::nullopt, false},
                               {zuk::PrinterOrientation::Portrait, true}};
    for (const Case& c : cases) {
        rec->setupAnswer = c.answer;
        // Lights the opposite of the expected LED, so that a setup which changed nothing would
        // fail the check.
        clickLed(c.portrait ? "btnpaysage" : "btnportrait"); // the other one lit before
        click("btnimprimante");
        EXPECT_EQ(lit("btnportrait"), c.portrait);
        EXPECT_EQ(lit("btnpaysage"), !c.portrait);
    }
}

TEST_F(PrintWindowTest, ListPrintsToAPdfFileAndTheQtSetupDialogAnswers)
{
    const QString pdf = dir.filePath(QStringLiteral("livres.pdf"));
    zuk::printer().setBackend(zuk::QtPrinterBackend::toPdf(pdf));
    // The printer is shared by the whole program, so the orientation an earlier test left is
    // overwritten before the dialog is cancelled below.
    zuk::printer().setOrientation(zuk::PrinterOrientation::Portrait);
    start();
    showPage(2);
    bool answered = false;
    testutil::answerNextModal([&answered](QWidget* w) {
        auto d = qobject_cast<QPrintDialog*>(w);
        ASSERT_NE(d, nullptr);
        // Shows that the dialog really appeared; otherwise the LED check could pass or fail for
        // another reason.
        answered = true;
        d->reject();
    }, 60000);
    clickLed("btnpaysage");
    click("btnimprimante");
    EXPECT_TRUE(answered);
    EXPECT_TRUE(lit("btnportrait")); // the printer's orientation, though the dialog was cancelled

    showPage(0);
    type("Nbreaimprimer", "TOUT");
    click("Imprimlivres");
    EXPECT_EQ(takeBoxes(), QString());
    const QByteArray bytes = testutil::readFile(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Counts the page objects of the PDF. The character after "/Page" is part of the search so
    // that "/Type /Pages", the node of the page tree, is not counted.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
}

TEST_F(PrintRunTest, DemoSuitePrintsEveryBookInTitleOrder)
{
    const QString suiteDir = dir.filePath(QStringLiteral("suite"));
    demo::writeDemoSuite(suiteDir);
    // Turns the suite to the demo folder before start(), so the small tables made by SetUp are not
    // used here.
    qputenv("ZUK11_DIR", suiteDir.toLocal8Bit());
    start();
    EXPECT_EQ(takeBoxes(), QString());
    EXPECT_EQ(text("labellivres"), QStringLiteral("Les Livres - Démo"));
    clickLed("Ledtitreli");
    print(0, "TOUT");
    ASSERT_EQ(rec->jobs.size(), 1u);
    // 49 lines a page: six full pages and a seventh with the last six books.
    ASSERT_EQ(rec->jobs[0].pages, 7);
    QStringList titles;
    for (int p = 1; p <= 7; ++p) {
        // 235 is the second stop, where the titles start when the number is 1 cm wide.
        const QStringList t = column(p, 235);
        EXPECT_EQ(t.size(), p < 7 ? 49 : 300 - 6 * 49) << p;
        titles << t;
    }
    auto key = [](const QString& s) {
        QString out;
        // Decomposition splits É into E and a combining accent. The accent is dropped and the rest
        // put in capitals, so "École" compares as "ECOLE". Œ has no such decomposition and stays
        // one character.
        for (QChar c : s.normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing)
                out += c.toUpper();
        return out;
    };
    QStringList sorted = titles;
    // Stable, so titles with the same key keep the order in which they were printed and do not
    // count as a difference.
    std::stable_sort(sorted.begin(), sorted.end(), [&key](const QString& a, const QString& b) { return key(a) < key(b); });
    EXPECT_EQ(titles, sorted);
    // The furniture is the last three texts of the page and the school comes first among them.
    EXPECT_EQ(rec->pageTexts(1).at(rec->pageTexts(1).size() - 3), QStringLiteral("ZUK11 - École élémentaire Les Tilleuls"));

    QDir().mkpath(testutil::outputDir() + QStringLiteral("/imprimer"));
    for (int page : {0, 1, 2}) {
        showPage(page);
        window->grab().save(testutil::outputDir() + QStringLiteral("/imprimer/demo%1.png").arg(page));
    }
}
