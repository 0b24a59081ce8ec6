// The import window driven as a user would: files chosen in the dialog, LEDs lit, criteria typed,
// tool-bar buttons clicked; the base's files read back afterwards.
#include "cardintake/Impolivr.h"
#include "common/Printers.h"
#include "common/Tables.h"
#include "common/RunPaints.h"
#include "common/TestUtil.h"
#include "common/WindowTest.h"
#include "controls/Balloon.h"
#include "controls/Drawutil.h"
#include "controls/Toggler.h"
#include "demo/DemoSuite.h"
#include "platform/app/Application.h"
#include "platform/app/Help.h"
#include "platform/dbase/DbfFile.h"
#include "platform/dbase/MdxKeeper.h"
#include "platform/widgets/Clock.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/SpeedButton.h"
#include "suite/Layouts.h"

#include <QAbstractButton>
#include <QDir>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

using zuk::ColumnDef;
using zuk::DbfFile;
using testutil::writeTable;

namespace {

using Row = QVariantList;

// NUMERO has two decimals here, unlike the whole-number column the suite creates, so that a test
// can store 12.5 as the last number. The order of the columns is the one that book() fills and
// that the tests use to index a card: 0 is NUMERO, 1 is TITRE, 9 is MOTCLE4.
const QList<ColumnDef> livresColumns = {
    {"NUMERO", 'N', 10, 2},   {"TITRE", 'C', 100},  {"AUTEUR", 'C', 30},  {"EDITEUR", 'C', 30},
    {"GENRE", 'C', 10},      {"NIVEAU", 'C', 10},  {"MOTCLE1", 'C', 15}, {"MOTCLE2", 'C', 15},
    {"MOTCLE3", 'C', 15},    {"MOTCLE4", 'C', 15}, {"ETAT", 'C', 10},    {"ACHAT", 'C', 10}};
// The first four columns stand alone in some tests, through mid(0, 4), as a pupils file that lacks
// LIVRE1 to LIVRE4.
const QList<ColumnDef> elevesColumns = {
    {"NUMERO", 'N', 6, 0}, {"NOM", 'C', 30},    {"PRENOM", 'C', 30}, {"CLASSE", 'C', 10},
    {"LIVRE1", 'C', 10},   {"LIVRE2", 'C', 10}, {"LIVRE3", 'C', 10}, {"LIVRE4", 'C', 10}};
const QList<ColumnDef> documentColumns = {
    {"NUMINVENT", 'N', 8, 0}, {"DOCUMENT", 'C', 5},  {"NUMERO", 'C', 10},   {"CODEICEM", 'C', 4},
    {"SUJET", 'C', 50},       {"CODEMICRO", 'C', 6}, {"NIVEAUMIC", 'C', 10}};
const QList<ColumnDef> lecteurColumns = {
    {"NUMELEVE", 'N', 6, 0}, {"NOM", 'C', 30},    {"PRENOM", 'C', 30}, {"CLASSE", 'C', 10},
    {"LIVRE", 'C', 10},      {"GENRE", 'C', 10},  {"TITRE", 'C', 30},  {"NIVEAU", 'C', 10},
    {"EMPRUNT", 'D', 8},     {"DUREE", 'N', 6, 0}, {"HEURE", 'C', 8}};


// Every live card of a file, each column as its text (numbers without decimals, dates dd/MM/yyyy).
QList<QStringList> cards(const QString& path)
{
    DbfFile f;
    f.open(path, DbfFile::OpenMode::ReadOnly);
    QList<QStringList> out;
    for (quint32 row = 0; row < f.recordCount(); ++row) {
        // Deleted records stay in a dBASE file with a mark; skipping them makes the sizes compared
        // by the tests count live cards.
        if (f.isDeleted(row))
            continue;
        QStringList card;
        for (int c = 0; c < f.columnCount(); ++c) {
            const QVariant v = f.value(row, c);
            // Tested before the type, so an empty number or date gives an empty text and not 0. In
            // the expected cards, "" and "0" are therefore different results.
            if (v.isNull())
                card << QString();
            else if (v.typeId() == QMetaType::QDate)
                card << v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            else if (v.typeId() == QMetaType::Double)
                card << QString::number(v.toDouble());
            else
                card << v.toString();
        }
        out << card;
    }
    return out;
}

// "from" to "to", each as its text.
QStringList numbers(int from, int to)
{
    QStringList out;
    // Both ends are included, and a `to` below `from` gives an empty list.
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

using testutil::column;

// Common ground of the window tests: a temporary suite with its settings file and a base of four
// empty tables. A test overwrites the tables it needs before start(), then drives the window
// through the helpers by object name, and reads the files back with cards().
class ImporterTest : public testutil::WindowTest<TImporter> {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        QDir(dir.path()).mkpath(QStringLiteral("base"));
        writeIni(QStringLiteral("base"));
        writeTable(basePath("livres.dbf"), livresColumns);
        writeTable(basePath("eleves.dbf"), elevesColumns);
        writeTable(basePath("document.dbf"), documentColumns);
        writeTable(basePath("lecteur.dbf"), lecteurColumns);
        // The settings give the bases as relative folders, "base" and "autre", and these are found
        // from the suite's directory.
        QDir::setCurrent(dir.path());
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        // Steps out of the test's own directory, so that the process does not stay in a folder
        // made for one test.
        QDir::setCurrent(QDir::tempPath());
    }

    // The colours are decimal: 16777215 is 0xffffff, 12632256 is 0xc0c0c0 and 8421504 is 0x808080,
    // the values that the colour tests expect. "Essai" is the base in use; "Autre" is the second
    // in the list, and its folder exists only in the test that switches to it.
    void writeIni(const QString& folder)
    {
        testutil::writeFile(dir.filePath(QStringLiteral("ZUK2.INI")),
                            "[General]\r\nEcole=Ecole des Tilleuls\r\nBase=Essai\r\n"
                            "couleur1=0\r\ncouleur2=16777215\r\ncouleur3=12632256\r\ncouleur4=8421504\r\n"
                            "[Bases]\r\nEssai="
                                + folder.toLatin1() + "\r\nAutre=autre\r\n");
    }

    QString basePath(const QString& name) const { return dir.filePath(QStringLiteral("base/") + name); }

    // Pages are numbered from 0: pupils, books, documents and loans imported from a base, then 4
    // to 6 for pupils, books and documents imported from a text file.
    void showPage(int index) { child<QAbstractButton>(QStringLiteral("onglet%1").arg(index))->click(); }
    // Sends real key events one character at a time, so that whatever the edit does on entry, such
    // as forcing capitals, takes place. setChoice() below sets the text in one step instead and is
    // meant for field numbers.
    void type(const char* edit, const QString& text)
    {
        auto e = child<QLineEdit>(edit);
        e->clear();
        e->setFocus();
        for (QChar ch : text) { // keyClicks() takes ASCII only
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(e, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(e, &release);
        }
    }
    void setChoice(const char* edit, const QString& text) { child<QLineEdit>(edit)->setText(text); }
    void light(const char* led) { child<TLEDRadioButton>(led)->SetChecked(true); }

    // Clicks `Ouvrir` and picks `file` in the dialog, or cancels it when `file` is empty.
    void open(const QString& file)
    {
        // The answer has to be arranged before the click: the dialog is modal, and click() does
        // not return until it has closed.
        testutil::answerFileDialog(file);
        click("Ouvrir");
    }
};

// Fills the columns in the order of livresColumns. The number is a variant so that a test can pass
// a null one; MOTCLE1 to MOTCLE3 stay empty, and `mot4` lets a test place a word in the last
// keyword alone. ETAT and ACHAT are filled, which shows whether an import copies them.
Row book(const QVariant& number, const QString& title, const QString& genre = QString(), const QString& mot4 = QString())
{
    return {number, title, QStringLiteral("AUTEUR"), QStringLiteral("EDITEUR"), genre, QStringLiteral("CM1"),
            QString(), QString(), QString(), mot4, QStringLiteral("NEUF"), QStringLiteral("2020")};
}

// ------------------------------------------------------------------ start-up

TEST_F(ImporterTest, StartsOnPupilsPageWithTablesAtTheirLastCard)
{
    writeTable(basePath("livres.dbf"), livresColumns, {book(7, "PREMIER"), book(8, "DERNIER")});
    start();
    EXPECT_EQ(takeBoxes(), QString());
    EXPECT_EQ(child<QStackedWidget>("Notebook")->currentIndex(), 0);
    // Two books are in the file and the title shown is the second one's, so the table was moved to
    // its last card on opening.
    EXPECT_EQ(child<zuk::DBEdit>("titrelivres")->text(), QStringLiteral("DERNIER"));
    EXPECT_EQ(child<QLabel>("Labelbaselivre")->text(), QStringLiteral("Essai"));
    EXPECT_EQ(child<QLabel>("Labeldoctxt")->text(), QStringLiteral("Essai"));
    // One LED of each group is lit at the start, which decides the field searched when the user
    // selects without touching the LEDs. The names below are neighbours that have to stay unlit.
    for (const char* lit : {"Ledclasse", "Checkgenre", "ledsujet", "lednomlecteur"})
        EXPECT_TRUE(child<TLEDRadioButton>(lit)->Checked()) << lit;
    for (const char* unlit : {"Lednom", "Checktitre", "ledtheme", "leddatelecteur"})
        EXPECT_FALSE(child<TLEDRadioButton>(unlit)->Checked()) << unlit;
    for (TLEDRadioButton* led : window->findChildren<TLEDRadioButton*>())
        EXPECT_EQ(led->width(), 17) << led->objectName().toStdString();
    auto clock = child<zuk::Clock>("Clock");
    EXPECT_EQ(clock->showMode(), zuk::Clock::scDigital);
    // The first click changes the clock to its hands, the second brings the digits back: the
    // handler alternates, starting from the digital mode.
    window->ClockClick();
    EXPECT_EQ(clock->showMode(), zuk::Clock::scAnalog);
    window->ClockClick();
    EXPECT_EQ(clock->showMode(), zuk::Clock::scDigital);
}

// Run on several screens and scale factors (see CMakeLists.txt).
TEST_F(ImporterTest, OpensInsideTheScreen)
{
    startOnScreen(QStringLiteral("SpeedButton1"));
}

TEST_F(ImporterTest, F1InTheNotebookOpensTheHelpAtItsContext)
{
    // The help file needs no real content, because the viewer installed below answers in place of
    // the real one and just notes the file and context asked for.
    testutil::writeFile(path("zuk11v22.hlp"), "aide");
    QStringList asked;
    zuk::setHelpViewer([&asked](const QString& file, int context) {
        asked << QFileInfo(file).fileName() + QLatin1Char('#') + QString::number(context);
        return true;
    });
    start();
    showPage(1);
    auto criterion = child<QLineEdit>("Pourselection");
    criterion->setFocus();
    QTest::keyClick(criterion, Qt::Key_F1);
    EXPECT_EQ(asked, QStringList{"zuk11v22.hlp#1012"});
    // The viewer captures `asked`, a local of this test, by reference: it must be taken out before
    // the test ends, or a later help request would write to a list that is gone.
    zuk::setHelpViewer({});
}

// The scheme colours the listed kinds only; the tool bar's buttons keep their own colours.
TEST_F(ImporterTest, ColourSchemeTouchesOnlyTheListedKinds)
{
    start();
    // The scheme's colours as written by writeIni(). Each is a grey with three equal components,
    // so these checks do not depend on the order of red and blue in a TColor.
    const QColor text(0, 0, 0), box(0xc0, 0xc0, 0xc0), grid(0x80, 0x80, 0x80);
    EXPECT_EQ(child<zuk::DBEdit>("titrelivres")->palette().color(QPalette::Base), box);
    EXPECT_EQ(child<zuk::DBEdit>("titrelivres")->palette().color(QPalette::Text), text);
    EXPECT_EQ(child<QLabel>("imptitrelivres")->palette().color(QPalette::Window), box);
    EXPECT_EQ(child<QLineEdit>("choixtitreliv")->palette().color(QPalette::Base), box);
    EXPECT_EQ(child("Clock")->palette().color(QPalette::Window), grid);
    EXPECT_EQ(child<TLEDRadioButton>("Checkgenre")->LitColor(), TColor(0x808080));
    EXPECT_EQ(child<TLEDRadioButton>("Checkgenre")->UnlitColor(), TColor(0xc0c0c0));
    // Buttons are outside the scheme: these two lines fail if the grid or box colour spreads to
    // the tool bar or to the text pages' buttons.
    EXPECT_NE(child("Ouvrir")->palette().color(QPalette::Button), grid);
    EXPECT_NE(child("debuttxt")->palette().color(QPalette::Button), box);
    const QImage panel = child("Panel1")->grab().toImage();
    // Samples the panel as painted, halfway across and four pixels above its lower edge, since a
    // palette that is set but not drawn would pass the checks above.
    EXPECT_EQ(QColor(panel.pixel(panel.width() / 2, panel.height() - 4)), grid);
}

// The picture is tiled under the tool bar and the notebook, which cover it in their colours.
TEST_F(ImporterTest, NotebookIsDrawnOverTheTiledPicture)
{
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Saved before start(), because the window looks for its picture in the suite's directory when
    // it is created.
    ASSERT_TRUE(red.save(path("Fond.bmp")));
    start();
    window->activateWindow();
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    // A point near the window's corner, where neither the tool bar nor the notebook lies over the
    // picture.
    EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(Qt::red));
    // An empty place of a page, and the eighth place of the tabs' two rows of four.
    const struct {
        const char* name;
        double x, y;
    } places[] = {{"Notebook", 0.25, 0.7}, {"Onglets", 0.875, 0.75}};
    for (const auto& p : places) {
        QWidget* w = child(p.name);
        // The places are fractions of the widget, so they hold at other sizes and fonts: for a
        // notebook 400 wide, 0.25 gives x = 100. They are mapped to the window because the picture
        // taken is the whole window's.
        const QPoint inside = w->mapTo(window, QPoint(int(w->width() * p.x), int(w->height() * p.y)));
        EXPECT_EQ(QColor(shot.pixel(inside)), QColor(Qt::white)) << p.name; // couleur2 of the scheme
    }
}

// Each LED stands on the colour of the page around it, as the window shows it before its first
// activation (the picture tiled under the pages) and after (the pages in the background colour):
// the corners of its square, outside the round LED, show that colour and no other grey.
TEST_F(ImporterTest, LedsStandOnTheBackgroundColour)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path("Fond.bmp")));
    // Laid out but not yet shown, so not activated either.
    answerBoxes();
    // Does by hand what start() does, short of showing the window. Without the resize and the
    // activated layout, the widgets would have no final places and the corners sampled below would
    // mean nothing.
    window = new TImporter;
    window->resize(window->sizeHint());
    window->layout()->activate();
    const QColor background(Qt::white); // couleur2 of the scheme
    // The state before activation comes first, as a window once activated cannot go back to it.
    for (const bool activated : {false, true}) {
        if (activated) {
            window->show();
            window->activateWindow();
            QCoreApplication::processEvents();
        }
        for (int index = 0; index < 4; ++index) {
            showPage(index);
            const QImage shot = window->grab().toImage();
            if (activated)
                shot.save(testutil::outputDir() + QStringLiteral("/cardintake-page%1.png").arg(index));
            int seen = 0;
            for (TLEDRadioButton* led : child(QStringLiteral("Notebook"))->findChildren<TLEDRadioButton*>()) {
                // isVisibleTo() tells whether the LED would show if the window did. Plain
                // isVisible() is false for all children of a window not yet shown, and would skip
                // each LED in the first round.
                if (!led->isVisibleTo(window))
                    continue;
                ++seen;
                // The four corner pixels of a square 17 wide, numbered 0 to 16. The round LED does
                // not reach them, so they show what lies behind it.
                for (const QPoint corner : {QPoint(0, 0), QPoint(16, 0), QPoint(0, 16), QPoint(16, 16)})
                    EXPECT_EQ(shot.pixelColor(led->mapTo(window, corner)).name(), background.name())
                        << led->objectName().toStdString() << " " << corner.x() << "," << corner.y() << " "
                        << activated;
            }
            // Guards against a page on which no LED was looked at, where the loop above would pass
            // without checking anything.
            EXPECT_GE(seen, 3) << index;
        }
    }
}

// Unlit in the box colour, which the scheme makes the background colour too, every LED of the
// window still shows its rim closed all round.
TEST_F(ImporterTest, LedsOfTheBackgroundColourShowAClosedRim)
{
    // couleur2 and couleur3 hold the same value, so an unlit LED has the very colour of the page
    // and its rim is all that sets it apart. Written before start(), which reads it.
    testutil::writeFile(path("ZUK2.INI"), "[General]\r\nEcole=Ecole des Tilleuls\r\nBase=Essai\r\n"
                                          "couleur1=0\r\ncouleur2=11832922\r\ncouleur3=11832922\r\n"
                                          "couleur4=8421504\r\n[Bases]\r\nEssai=base\r\n");
    start();
    window->activateWindow();
    QCoreApplication::processEvents();
    for (int index = 0; index < 4; ++index) {
        showPage(index);
        const QImage shot = window->grab().toImage();
        for (TLEDRadioButton* led : child(QStringLiteral("Notebook"))->findChildren<TLEDRadioButton*>()) {
            if (!led->isVisible())
                continue;
            // For an LED 17 high, c is 8 and the box covers rows 1 to 16 and columns 0 to 15, with
            // the starting point (7, 8) well inside. The rim is closed when the colour at that
            // point has no way out to the edge of the box.
            const int c = led->height() / 2;
            const QRect box(led->mapTo(window, QPoint(0, c - 7)), QSize(16, 16));
            EXPECT_FALSE(testutil::reachesEdge(shot, box, led->mapTo(window, QPoint(7, c))))
                << led->objectName().toStdString();
        }
    }
}

TEST_F(ImporterTest, CapitalsOnEntryWhereTheWindowAsksForThem)
{
    // The tables get a card each, so that data edits such as titrelivres have one to be typed
    // into.
    writeTable(basePath("livres.dbf"), livresColumns, {book(1, "A")});
    writeTable(basePath("eleves.dbf"), elevesColumns, {{1, "a", {}, {}, {}, {}, {}, {}}});
    start();
    // The first six edits turn what is typed into capitals, the last three leave it as it is. The
    // word begins with an accented letter to show that the change goes beyond ASCII: "école"
    // becomes "ÉCOLE".
    const struct {
        int page;
        const char* edit;
        QString expected;
    } cases[] = {
        {0, "selecteleve", "ÉCOLE"},   {1, "Pourselection", "ÉCOLE"}, {2, "selectdoc", "ÉCOLE"},
        {3, "selectlecteur", "ÉCOLE"}, {1, "titrelivres", "ÉCOLE"},   {5, "motcle1livtxt", "ÉCOLE"},
        {0, "nomeleve", "école"},      {4, "choixnomeleve", "école"},  {5, "choixtitreliv", "école"},
    };
    for (const auto& c : cases) {
        // Each edit is typed into on its own page, since a hidden edit would not take the focus.
        showPage(c.page);
        type(c.edit, QStringLiteral("école"));
        EXPECT_EQ(child<QLineEdit>(c.edit)->text(), c.expected) << c.edit;
    }
}

TEST_F(ImporterTest, HintsShowInBalloons)
{
    // Both units are set up before the window opens, and the balloon then serves as the
    // application's hint window.
    InitDrawutil();
    InitBalloon();
    start();
    QWidget* button = child("Ouvrir");
    const QPoint cursor = button->mapToGlobal(QPoint(4, 4));
    QCursor::setPos(cursor);
    // The tool-tip event is sent directly, which avoids waiting for the hover delay. The cursor is
    // moved to the same point first, so that event and cursor agree wherever the balloon takes its
    // position from.
    QHelpEvent event(QEvent::ToolTip, QPoint(4, 4), cursor);
    QApplication::sendEvent(button, &event);
    auto balloon = qobject_cast<TBalloonHintWindow*>(zuk::hintWindow());
    // Stops here when the hint window is of another class, as the cast then gives null and the
    // lines below use it.
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->caption(), QStringLiteral("Ouvrir la base\ncontenant les fiches\nà importer."));
    EXPECT_EQ(balloon->ActualPosition, bpBelowRight);
    balloon->hide();
}

TEST_F(ImporterTest, MissingBooksTableGivesOneErrorAndTheWindowStillOpens)
{
    // Takes away a table that SetUp() wrote, so the base opens with one file missing.
    QFile::remove(basePath("livres.dbf"));
    start();
    // Taken one by one, so that the number of boxes is checked and not just their text: one
    // missing table must not set off a series of errors.
    const QStringList shown = boxes->takeEach();
    EXPECT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" / ")).toStdString();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(child<QLabel>("Labelbaseeleve")->text(), QStringLiteral("Essai")); // set again on show
    // The two labels tell how far the start went: the first is set again when the window shows,
    // while the second keeps its former text after the failure.
    EXPECT_NE(child<QLabel>("basetxt")->text(), QStringLiteral("Essai"));
}

TEST_F(ImporterTest, ChangeOfBaseStopsAtTheTableThatIsRefused)
{
    writeTable(basePath("livres.dbf"), livresColumns, {book(1, "ICI")});
    QDir(dir.path()).mkpath(QStringLiteral("autre"));
    writeTable(path("autre/livres.dbf"), livresColumns, {book(1, "AILLEURS")});
    // The books of the other base are valid and its pupils are not, so the change of base fails
    // partway. The test can then tell whether the window stays on the base it had.
    writeTable(path("autre/eleves.dbf"), elevesColumns.mid(0, 4)); // no LIVRE1 to LIVRE4
    writeTable(path("autre/document.dbf"), documentColumns);
    writeTable(path("autre/lecteur.dbf"), lecteurColumns);
    start();
    auto chooseOther = [] {
        testutil::answerNextModal([](QWidget* box) {
            // Row 1 is "Autre", the second base in the settings. As with the file dialog, the
            // answer is arranged before the click that opens the box.
            box->findChild<QListWidget*>(QStringLiteral("bases"))->setCurrentRow(1);
            box->findChild<QAbstractButton*>(QStringLiteral("choisir"))->click();
        }, 60000);
    };
    chooseOther();
    click("Btnchoibase");
    EXPECT_EQ(takeBoxes(), QStringLiteral("Champ 'LIVRE1' non trouvé"));
    // The refused change leaves the window where it was: the book shown and the label still belong
    // to "Essai", although the other base's books could be opened.
    EXPECT_EQ(child<zuk::DBEdit>("titrelivres")->text(), QStringLiteral("ICI"));
    EXPECT_EQ(child<QLabel>("Labelbaselivre")->text(), QStringLiteral("Essai"));

    // With the missing columns in place, the same choice goes through, which shows that the failed
    // attempt left nothing behind that blocks the next one.
    writeTable(path("autre/eleves.dbf"), elevesColumns);
    chooseOther();
    click("Btnchoibase");
    EXPECT_EQ(takeBoxes(), QString());
    EXPECT_EQ(child<zuk::DBEdit>("titrelivres")->text(), QStringLiteral("AILLEURS"));
    // The name of the base stands on several pages; each of these labels has to follow the change.
    for (const char* label : {"Labelbaseeleve", "basetxt", "Labelbaselivre", "baselivtxt", "Labeldoc", "Labeldoctxt",
                              "Labelbaselecteur"})
        EXPECT_EQ(child<QLabel>(label)->text(), QStringLiteral("Autre")) << label;
}

TEST_F(ImporterTest, QuitButtonClosesTheWindow)
{
    start();
    click("SpeedButton1");
    // A window that deletes itself later leaves the deletion waiting in the event queue. It is
    // delivered by hand here, after which the guarded pointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// ------------------------------------------------------------------ import from another base

TEST_F(ImporterTest, ImportAllBooksNumbersAfterTheLastCard)
{
    // The last card in file order holds 41 while the highest number is 57. Numbering goes by the
    // last card, so the three new cards get 42, 43 and 44; going by the highest would give 58.
    writeTable(basePath("livres.dbf"), livresColumns, {book(57, "ANCIEN"), book(41, "DERNIER")});
    writeTable(path("source.dbf"), livresColumns,
              {book(3, "LE SOLEIL", "ROM"), book(9, "LA LUNE", "DOC"), book(1, "MARS", "CON")});
    start();
    showPage(1);
    open(path("source.dbf"));
    click("Importetous");
    EXPECT_EQ(takeBoxes(), QStringLiteral("IMPORTER DES LIVRES|FIN DE LA COPIE|3 fiches copiées"));
    const auto got = cards(basePath("livres.dbf"));
    ASSERT_EQ(got.size(), 5);
    // The source's own numbers 3, 9 and 1 are dropped, while its order is kept.
    EXPECT_EQ(column(got, 0), (QStringList{"57", "41", "42", "43", "44"}));
    EXPECT_EQ(column(got, 1), (QStringList{"ANCIEN", "DERNIER", "LE SOLEIL", "LA LUNE", "MARS"}));
    // mid(2, 4) is AUTEUR to NIVEAU, copied from the source.
    EXPECT_EQ(got[2].mid(2, 4), (QStringList{"AUTEUR", "EDITEUR", "ROM", "CM1"}));
    EXPECT_EQ(got[2].mid(10), (QStringList{"", ""})); // ETAT and ACHAT stay empty
    // The selection is empty: nothing more to import.
    click("Importetous");
    EXPECT_EQ(takeBoxes(), QStringLiteral("IMPORTER DES LIVRES|Aucune fiche à importer|La sélection est vide"));
    EXPECT_EQ(cards(basePath("livres.dbf")).size(), 5);
}

// One import of a whole file, per page of the notebook. `columns` describes both the source and
// the base's table; `base` holds the cards present before the run, which must come back unchanged
// at the head of `expected`.
struct PageCase {
    int page;
    QString table;
    QList<ColumnDef> columns;
    QList<Row> base;
    QList<Row> source;
    QString message;
    QList<QStringList> expected; // the base's cards after the import
};

// The parameter is an index into pageCases(), which keeps the tables of cards out of the parameter
// itself.
class ImportAllPages : public ImporterTest, public ::testing::WithParamInterface<int> {};

const QList<PageCase>& pageCases()
{
    // Pupils, books and documents are renumbered: after pupil 5 the source's 99 and 98 become 6
    // and 7, and document 500 becomes 1 in an empty table. Loans keep their NUMELEVE, 12 to 16,
    // since it names the pupil. A loan without a date gives an empty text, whereas its duration of
    // 0 stays "0".
    static const QList<PageCase> cases = {
        {0, "eleves.dbf", elevesColumns,
         {{5, "DUPONT", "Jean", "CM1", "12", QString(), QString(), QString()}},
         {{99, "Martin", "Léa", "CE2", "L3", "L4", "L5", "L7"}, {98, "Zoé", "Ève", "CP", {}, {}, {}, {}}},
         "IMPORTER DES ELEVES|FIN DE LA COPIE|2 fiches copiées",
         {{"5", "DUPONT", "Jean", "CM1", "12", "", "", ""},
          {"6", "Martin", "Léa", "CE2", "L3", "L4", "L5", "L7"},
          {"7", "Zoé", "Ève", "CP", "", "", "", ""}}},
        // ETAT and ACHAT are not copied.
        {1, "livres.dbf", livresColumns,
         {book(41, "DERNIER")},
         {{7, "LE SOLEIL", "HUGO", "GALLIMARD", "ROMAN", "CE2", "MER", "PLAGE", "SABLE", "VAGUE", "ABIME", "1999"}},
         "IMPORTER DES LIVRES|FIN DE LA COPIE|1 fiches copiées",
         {{"41", "DERNIER", "AUTEUR", "EDITEUR", "", "CM1", "", "", "", "", "NEUF", "2020"},
          {"42", "LE SOLEIL", "HUGO", "GALLIMARD", "ROMAN", "CE2", "MER", "PLAGE", "SABLE", "VAGUE", "", ""}}},
        {2, "document.dbf", documentColumns,
         {},
         {{500, "BT", "1021", "X9", "ABEILLES", "1235", "A"}},
         "IMPORTER DES FICHES DOCUMENT|FIN DE LA COPIE|1 fiches copiées",
         {{"1", "BT", "1021", "X9", "ABEILLES", "1235", "A"}}},
        {3, "lecteur.dbf", lecteurColumns,
         {},
         {{12, "Martin", "Léa", "CE2", "L1", "ROM", "Le soleil", "CM1", QDate(2026, 3, 9), 15, "10:30"},
          {13, "B", "", "", "", "", "", "", QVariant(), 0, ""},
          {14, "C", "", "", "", "", "", "", QVariant(), 0, ""},
          {15, "D", "", "", "", "", "", "", QVariant(), 0, ""},
          {16, "E", "", "", "", "", "", "", QVariant(), 0, ""}},
         "IMPORTER DES FICHES LECTEUR|FIN DE LA COPIE|5 fiches copiées",
         {{"12", "Martin", "Léa", "CE2", "L1", "ROM", "Le soleil", "CM1", "09/03/2026", "15", "10:30"},
          {"13", "B", "", "", "", "", "", "", "", "0", ""},
          {"14", "C", "", "", "", "", "", "", "", "0", ""},
          {"15", "D", "", "", "", "", "", "", "", "0", ""},
          {"16", "E", "", "", "", "", "", "", "", "0", ""}}},
    };
    return cases;
}

TEST_P(ImportAllPages, CopiesEveryCardAndReportsTheCount)
{
    const PageCase& c = pageCases()[GetParam()];
    // The base is written before start(), which opens its tables; the source could come later, as
    // it is opened through the dialog.
    writeTable(basePath(c.table), c.columns, c.base);
    writeTable(path("source.dbf"), c.columns, c.source);
    start();
    showPage(c.page);
    open(path("source.dbf"));
    click("Importetous");
    EXPECT_EQ(takeBoxes(), c.message);
    // Compares whole cards, so a column filled by mistake shows up as well as one left empty.
    EXPECT_EQ(cards(basePath(c.table)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pages, ImportAllPages, ::testing::Values(0, 1, 2, 3));

struct ProgressCase {
    const char* name;
    int page;
    // Whether the source is a text file instead of a base: it decides how the test builds the
    // source and whether field numbers are set.
    bool fromText;
    QStringList edits; // the data edits the run repaints, NUMERO's and TITRE's first
    QString message;
};

class RunProgress : public ImporterTest, public ::testing::WithParamInterface<ProgressCase> {};

// A run repaints its data edits as often as the clock allows rather than after every card, and
// ends on the last card imported.
TEST_P(RunProgress, RepaintsAsTheClockGoesAndEndsOnTheLastCard)
{
    constexpr int kCards = 300;
    const ProgressCase& c = GetParam();
    start();
    showPage(c.page);
    if (c.fromText) {
        // Opening a text file shows its first line, and the run begins with the one after it. This
        // extra line takes that place, so that 300 cards are imported from the text file as from
        // the base.
        QByteArray lines = "ligne affichée\r\n";
        for (int i = 1; i <= kCards; ++i)
            lines += QByteArray::number(i) + "\tTITRE " + QByteArray::number(i) + "\r\n";
        open(testutil::writeFile(path("livres.txt"), lines));
        // Field 1 goes to NUMERO and field 2 to TITRE, the two edits whose last values are
        // checked.
        setChoice("choixnumliv", "1");
        setChoice("choixtitreliv", "2");
    } else {
        QList<Row> books;
        for (int i = 1; i <= kCards; ++i)
            books << book(i, QStringLiteral("TITRE %1").arg(i));
        writeTable(path("source.dbf"), livresColumns, books);
        open(path("source.dbf"));
    }
    QList<QWidget*> edits;
    for (const QString& name : c.edits)
        edits << child(name);
    // What the first two edits must show at the end. In the run from a base, the table starts
    // empty and the cards are numbered 1 to 300, so the number is 300 there too.
    const QStringList last = {QString::number(kCards), QStringLiteral("TITRE %1").arg(kCards)};
    // Watches the edits from here, after the page and the file are in place, so that earlier
    // paints are not counted as the run's.
    testutil::RunPaints paints(edits);
    click("Importetous");
    for (int i = 0; i < edits.size(); ++i) {
        SCOPED_TRACE(c.edits[i].toStdString());
        const QStringList shown = paints.of(edits[i]);
        // At least one paint on the way and one at the end, and fewer than 150 for 300 cards: the
        // upper limit fails if each card is painted.
        ASSERT_GE(shown.size(), 2);
        EXPECT_LT(shown.size(), kCards / 2);
        EXPECT_EQ(shown.last(), static_cast<QLineEdit*>(edits[i])->text());
        // Number and title differ from card to card. The other edits have one value throughout the
        // run, so a first paint unlike the last cannot be asked of them.
        if (i < last.size()) {
            EXPECT_NE(shown.first(), last[i]); // a card on its way, while the run went on
            EXPECT_EQ(shown.last(), last[i]);
        }
    }
    EXPECT_EQ(takeBoxes(), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunProgress,
    ::testing::Values(
        ProgressCase{"FromABase", 1, false,
                     {"numerolivres", "titrelivres", "auteurlivres", "editeurlivres", "genrelivres"},
                     "IMPORTER DES LIVRES|FIN DE LA COPIE|300 fiches copiées"},
        ProgressCase{"FromATextFile", 5, true,
                     {"numlivtxt", "titrelivtxt", "auteurlivtxt", "editeurlivtxt", "genrelivtxt", "niveaulivtxt",
                      "motcle1livtxt", "motcle2livtxt", "motcle3livtxt", "motcle4livtxt", "etatlivtxt", "achatlivtxt"},
                     "IMPORTER DES FICHES LIVRE|FIN DE LA COPIE|300 fiches copiées"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImporterTest, LoanSourceWithFewerFieldsLeavesTheRestEmpty)
{
    // The source has two of the loans table's columns, and its NOM is twice as wide: 40 characters
    // have to be cut to 30 for the base.
    writeTable(path("court.dbf"), {{"NUMELEVE", 'N', 6, 0}, {"NOM", 'C', 60}},
              {{7, QString(40, QLatin1Char('x'))}});
    start();
    showPage(3);
    open(path("court.dbf"));
    click("Importe1");
    EXPECT_EQ(takeBoxes(), QString());
    const auto got = cards(basePath("lecteur.dbf"));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0][0], QStringLiteral("7"));
    EXPECT_EQ(got[0][1], QString(30, QLatin1Char('x'))); // cut to the width of NOM
    // PRENOM has no column in the source and stays empty, without an error.
    EXPECT_EQ(got[0][2], QString());
}

TEST_F(ImporterTest, FailedCardEndsTheRunAndKeepsTheCardsBefore)
{
    QList<ColumnDef> wide = lecteurColumns;
    // Eight digits let the source hold 1234567, which does not fit the six characters of the
    // base's NUMELEVE. The second of three cards therefore fails when it is written, between one
    // that is good and one that is not tried.
    wide[0].length = 8; // NUMELEVE wider than the base's column
    writeTable(path("prets.dbf"), wide,
              {{1, "UN", {}, {}, {}, {}, {}, {}, {}, {}, {}}, {1234567, "DEUX", {}, {}, {}, {}, {}, {}, {}, {}, {}},
               {3, "TROIS", {}, {}, {}, {}, {}, {}, {}, {}, {}}});
    start();
    showPage(3);
    open(path("prets.dbf"));
    click("Importetous");
    const QString shown = takeBoxes();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains(QStringLiteral("FIN DE LA COPIE")));
    // The card posted before the failure is on disk, and the third was not imported after it.
    EXPECT_EQ(column(cards(basePath("lecteur.dbf")), 1), QStringList{"UN"});
    // The card that failed is still offered, with the one after it.
    EXPECT_EQ(child<QLabel>("impnomlecteur")->text(), QStringLiteral("DEUX"));
    // The destination's edits follow it again: they show the last card posted.
    EXPECT_EQ(child<QLineEdit>("nomlecteur")->text(), QStringLiteral("UN"));
}

TEST_F(ImporterTest, ImportOneCardMakesTheNextCurrent)
{
    writeTable(path("source.dbf"), livresColumns, {book(1, "UN"), book(2, "DEUX"), book(3, "TROIS")});
    start();
    showPage(1);
    open(path("source.dbf"));
    auto title = child<QLabel>("imptitrelivres");
    EXPECT_EQ(title->text(), QStringLiteral("UN"));
    // Moves from UN to DEUX, so the card imported is the one shown and not the first of the file.
    child<zuk::DBNavigator>("navimport")->btnClick(zuk::NavButton::Next);
    click("Importe1");
    // DEUX has left the selection and TROIS, the one after it, has taken its place on screen.
    EXPECT_EQ(title->text(), QStringLiteral("TROIS"));
    EXPECT_EQ(column(cards(basePath("livres.dbf")), 1), QStringList{"DEUX"});
    // The navigator's delete drops a card from the selection, never from the source file.
    answerBoxes();
    child<zuk::DBNavigator>("navimport")->btnClick(zuk::NavButton::Delete);
    takeBoxes();
    // TROIS was the last card, so once it is dropped the one before it becomes current. UN alone
    // is then left for the full import, which counts 1.
    EXPECT_EQ(title->text(), QStringLiteral("UN"));
    EXPECT_EQ(cards(path("source.dbf")).size(), 3);
    click("Importetous");
    EXPECT_EQ(takeBoxes(), QStringLiteral("IMPORTER DES LIVRES|FIN DE LA COPIE|1 fiches copiées"));
}

// One file offered to one page. With raw bytes the file is written as they are, with columns it is
// a dBASE file without cards, and with neither it is not created, which is the case of a missing
// file.
struct OpenCase {
    int page;
    QString file;        // created by the case
    QByteArray bytes;    // raw bytes, or empty to write a dBASE file with `columns`
    QList<ColumnDef> columns;
    QString failLine;    // empty: the file opens
};

class OpenSource : public ImporterTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenSource, RefusesWhatIsNotTheExpectedKind)
{
    const OpenCase& c = GetParam();
    if (!c.bytes.isEmpty())
        testutil::writeFile(path(c.file), c.bytes);
    else if (!c.columns.isEmpty())
        writeTable(path(c.file), c.columns, {});
    start();
    showPage(c.page);
    open(path(c.file));
    if (c.failLine.isEmpty()) {
        EXPECT_EQ(takeBoxes(), QString());
        return;
    }
    // The refusal is one box of a title and two lines; the last line depends on the page, and the
    // case gives it.
    EXPECT_EQ(takeBoxes(), QStringLiteral("Importer des fiches|Le format de fichier|") + c.failLine);
    // After a refusal, an import must add nothing to any of the four tables. The box it shows is
    // taken away unread, as the case is about the files.
    click("Importe1"); // the selection stays closed: nothing is appended
    takeBoxes();
    for (const char* t : {"livres.dbf", "eleves.dbf", "document.dbf", "lecteur.dbf"})
        EXPECT_TRUE(cards(basePath(t)).isEmpty()) << t;
}

QList<ColumnDef> withTitleWidth(int width)
{
    QList<ColumnDef> cols = livresColumns;
    // Index 1 is TITRE. A width of 100 gives the books' columns unchanged.
    cols[1].length = width;
    return cols;
}

// A books file is refused for a title 80 wide but accepted with a further column at its end.
// Pupils need LIVRE1 to LIVRE4. A text, a header cut short and a missing file get the same refusal
// as a table of the wrong kind. The loans page takes a table whatever its columns, even a single
// one called X.
INSTANTIATE_TEST_SUITE_P(
    Files, OpenSource,
    ::testing::Values(
        OpenCase{1, "titre80.dbf", {}, withTitleWidth(80), "n'est pas LIVRE"},
        OpenCase{1, "extra.dbf", {}, livresColumns + QList<ColumnDef>{{"PRIX", 'N', 8, 2}}, ""},
        OpenCase{0, "livres2.dbf", {}, livresColumns, "n'est pas ELEVE"},
        OpenCase{0, "sanslivre.dbf", {}, elevesColumns.mid(0, 4), "n'est pas ELEVE"},
        OpenCase{2, "texte.dbf", "ceci n'est pas une table\r\n", {}, "n'est pas DOCUMENT"},
        OpenCase{2, "tronque.dbf", QByteArray("\x03\x7e\x01\x01\x05\x00\x00\x00", 8), {}, "n'est pas DOCUMENT"},
        OpenCase{3, "absent.dbf", {}, {}, "n'est pas LECTEUR"},
        OpenCase{3, "nimporte.dbf", {}, {{"X", 'C', 3}}, ""}));

// NUMERO declared 255 wide in a file whose records are 271 bytes: read so, every text would shift.
TEST_F(ImporterTest, BooksSourceWhoseColumnsDoNotFitItsRecordsIsRefused)
{
    // A record is one mark byte plus the widths 10, 100, 30, 30, 10, 10, four times 15, 10 and 10:
    // 271 bytes in all. With column 0 declared 255 wide, the widths add up to more than the record
    // holds.
    writeTable(path("source.dbf"), livresColumns, {book(1, "UN"), book(2, "DEUX")});
    testutil::declareWidth(path("source.dbf"), 0, 255);
    start();
    showPage(1);
    open(path("source.dbf"));
    EXPECT_EQ(takeBoxes(), QStringLiteral("Importer des fiches|Le format de fichier|n'est pas LIVRE"));
    click("Importetous");
    takeBoxes();
    EXPECT_TRUE(cards(basePath("livres.dbf")).isEmpty());
}

class ShortSource : public ImporterTest, public ::testing::WithParamInterface<testutil::ShortHeader> {};

// A source holding fewer cards than its header announces is told, then read on the cards present;
// the base's table, opened for writing, is repaired without a word.
TEST_P(ShortSource, IsToldAndImportsTheCardsPresent)
{
    const testutil::ShortHeader& c = GetParam();
    writeTable(path("source.dbf"), livresColumns, {book(1, "UN"), book(2, "DEUX"), book(3, "TROIS")});
    // The same shortage is given to the source here and to the base's table below, so that one
    // case shows both ways of dealing with it.
    testutil::announceCount(path("source.dbf"), c.announced, c.kept);
    writeTable(basePath("livres.dbf"), livresColumns, {book(7, "SEPT"), book(8, "HUIT"), book(9, "NEUF")});
    testutil::announceCount(basePath("livres.dbf"), c.announced, c.kept);
    start();
    EXPECT_EQ(takeBoxes(), QString());
    // Reads the count back from the file itself, after the window has opened the base: the header
    // now announces the cards that are present.
    DbfFile repaired;
    repaired.open(basePath("livres.dbf"), DbfFile::OpenMode::ReadOnly);
    EXPECT_EQ(repaired.announcedCount(), quint32(c.present));
    repaired.close();
    showPage(1);
    open(path("source.dbf"));
    EXPECT_EQ(takeBoxes(), QStringLiteral("Importer des fiches|L'en-tête annonce %1 fiches|le fichier n'en contient que %2")
                               .arg(c.announced)
                               .arg(c.present));
    click("Importetous");
    EXPECT_EQ(takeBoxes(), QStringLiteral("IMPORTER DES LIVRES|FIN DE LA COPIE|%1 fiches copiées").arg(c.present));
    // The cards present, then as many numbered after the last of them.
    EXPECT_EQ(column(cards(basePath("livres.dbf")), 0), numbers(7, 6 + 2 * c.present));
}

INSTANTIATE_TEST_SUITE_P(Headers, ShortSource, ::testing::ValuesIn(testutil::kShortHeaders),
                         [](const auto& info) { return "Announced" + std::to_string(info.param.announced); });

// A second run on a page starts afresh: a new opening drops the criterion, the run starts at the
// first card whatever card is shown, and counts its own cards only.
TEST_F(ImporterTest, EachRunStartsAtTheFirstCardAndCountsItsOwn)
{
    writeTable(path("source.dbf"), livresColumns, {book(1, "UN"), book(2, "DEUX"), book(3, "TROIS")});
    start();
    showPage(1);
    open(path("source.dbf"));
    // The first run is narrowed to one card. If the criterion outlived the next opening, the
    // second run would copy one card again instead of three.
    light("Checktitre");
    type("Pourselection", "DEUX");
    click("Selection");
    click("Importetous");
    EXPECT_EQ(takeBoxes(), QStringLiteral("IMPORTER DES LIVRES|FIN DE LA COPIE|1 fiches copiées"));
    open(path("source.dbf"));
    // Leaves the second card on screen, so a run that began at the card shown would miss UN.
    child<zuk::DBNavigator>("navimport")->btnClick(zuk::NavButton::Next);
    click("Importetous");
    EXPECT_EQ(takeBoxes(), QStringLiteral("IMPORTER DES LIVRES|FIN DE LA COPIE|3 fiches copiées"));
    // One card of the first run followed by three of the second, in the order of the source.
    EXPECT_EQ(column(cards(basePath("livres.dbf")), 1), (QStringList{"DEUX", "UN", "DEUX", "TROIS"}));
}

TEST_F(ImporterTest, CancelledDialogKeepsTheSelection)
{
    writeTable(path("source.dbf"), livresColumns, {book(1, "UN"), book(2, "DEUX")});
    start();
    showPage(1);
    open(path("source.dbf"));
    // An empty name makes the helper cancel the dialog. The cards opened before must remain, on
    // screen and for the import that follows.
    open(QString());
    EXPECT_EQ(child<QLabel>("imptitrelivres")->text(), QStringLiteral("UN"));
    click("Importetous");
    EXPECT_EQ(takeBoxes(), QStringLiteral("IMPORTER DES LIVRES|FIN DE LA COPIE|2 fiches copiées"));
}

// A choice of field, a text to look for, and the titles that the import then brings into an empty
// table. The result is read from the base, so it shows what was really selected.
struct SelectCase {
    const char* led;
    QString criterion;
    QStringList titles; // selected, in file order
};

class SelectBooks : public ImporterTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectBooks, KeepsTheCardsWhoseFieldContainsTheCriterion)
{
    const SelectCase& c = GetParam();
    // The titles hold SOL at the start, in the middle, at the end and in small letters. LUNE has
    // its word in the fourth keyword alone, and one title holds an apostrophe and a percent sign.
    writeTable(path("source.dbf"), livresColumns,
              {book(1, "SOLEIL LEVANT", "ROM"), book(2, "LE PARASOL", "DOC"), book(3, "TOURNESOL", "ROM"),
               book(4, "LUNE", "CON", "SOLAIRE"), book(5, "L'ARBRE A 100%", "ROM"), book(6, "sol minuscule", "DOC")});
    start();
    showPage(1);
    open(path("source.dbf"));
    light(c.led);
    type("Pourselection", c.criterion);
    click("Selection");
    click("Importetous");
    takeBoxes();
    EXPECT_EQ(column(cards(basePath("livres.dbf")), 1), c.titles);
}

// Case does not count: SOL finds "sol minuscule". An empty criterion keeps each card. The LED of
// the first keyword also finds a word held in MOTCLE4. Quote, percent and underscore are plain
// characters: the underscore, which no title holds, finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Criteria, SelectBooks,
    ::testing::Values(
        SelectCase{"Checktitre", "SOL", {"SOLEIL LEVANT", "LE PARASOL", "TOURNESOL", "sol minuscule"}},
        SelectCase{"Checkgenre", "", {"SOLEIL LEVANT", "LE PARASOL", "TOURNESOL", "LUNE", "L'ARBRE A 100%", "sol minuscule"}},
        SelectCase{"Checkgenre", "DOC", {"LE PARASOL", "sol minuscule"}},
        SelectCase{"Checkmot1", "SOLAI", {"LUNE"}},
        SelectCase{"Checktitre", "'ARBRE A 100%", {"L'ARBRE A 100%"}},
        SelectCase{"Checktitre", "_", {}}));

TEST_F(ImporterTest, SelectionWithoutSourceReachesTheErrorBox)
{
    // No source has been opened: selecting has nothing to work on and ends in an error box, and
    // importing says what to do first.
    start();
    showPage(0);
    click("Selection");
    EXPECT_FALSE(takeBoxes().isEmpty());
    click("Importe1");
    EXPECT_EQ(takeBoxes(), QStringLiteral("IMPORTER DES ELEVES|Aucune fiche à importer|"
                                          "Ouvrez d'abord le fichier des fiches à importer"));
    EXPECT_TRUE(cards(basePath("eleves.dbf")).isEmpty());
}

// The cards already in the base, then either the error expected or the number that the new card
// takes; an empty `newNumber` means that nothing may be added.
struct NumberCase {
    QList<Row> base;
    QString boxes;       // expected boxes, empty when the import goes through
    QString newNumber;   // number of the appended card
};

class Numbering : public ImporterTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(Numbering, FollowsTheLastCard)
{
    const NumberCase& c = GetParam();
    writeTable(basePath("livres.dbf"), withTitleWidth(100), c.base);
    writeTable(path("source.dbf"), livresColumns, {book(1, "NOUVEAU")});
    start();
    showPage(1);
    open(path("source.dbf"));
    click("Importe1");
    EXPECT_EQ(takeBoxes(), c.boxes);
    const auto got = cards(basePath("livres.dbf"));
    if (c.newNumber.isEmpty()) {
        // On a refusal the table keeps its size: the number is worked out before a card is
        // written.
        EXPECT_EQ(got.size(), c.base.size());
    } else {
        ASSERT_EQ(got.size(), c.base.size() + 1);
        EXPECT_EQ(got.last()[0], c.newNumber);
        EXPECT_EQ(got.last()[1], QStringLiteral("NOUVEAU"));
    }
}

// An empty table starts at 1, and so does a last card without a number, whose text is empty. 41
// after 57 gives 42. The value 12.5 shows as "12,5" and cannot be read as a whole number. 32767 is
// followed by 32768, since the books' number is not a 16-bit field.
INSTANTIATE_TEST_SUITE_P(
    Cases, Numbering,
    ::testing::Values(NumberCase{{}, "", "1"},
                      NumberCase{{book(57, "A"), book(41, "B")}, "", "42"},
                      NumberCase{{book(57, "A"), book(QVariant(), "B")}, "", "1"},
                      NumberCase{{book(12.5, "A")}, "'12,5' n'est pas une valeur entière correcte", ""},
                      NumberCase{{book(32767, "A")}, "", "32768"}));

TEST_F(ImporterTest, PupilNumberBeyondSixteenBitsIsRefused)
{
    // The last pupil holds the highest 16-bit number, so the next one, 32768, is the first that
    // does not fit.
    writeTable(basePath("eleves.dbf"), elevesColumns, {{32767, "DERNIER", "", "", {}, {}, {}, {}}});
    writeTable(path("source.dbf"), elevesColumns, {{1, "NOUVEAU", "", "", {}, {}, {}, {}}});
    // Here the line itself gives a number out of range. It takes another way to the same check:
    // 40000 comes from the mapped field and not from the last card plus one.
    testutil::writeFile(path("eleves.txt"), "NOUVEAU\t40000\r\n");
    start();
    open(path("source.dbf"));
    click("Importetous");
    // The number is left open, to be filled in for each of the two refusals.
    const QString refused = QStringLiteral("Le numéro %1 ne tient pas dans le champ 'NUMERO' (de -32768 à 32767) : "
                                           "la fiche n'a pas été ajoutée");
    EXPECT_EQ(takeBoxes(), refused.arg(32768));
    showPage(4);
    open(path("eleves.txt"));
    setChoice("choixnomeleve", "1");
    setChoice("choixnumeleve", "2");
    click("Importe1");
    EXPECT_EQ(takeBoxes(), refused.arg(40000));
    EXPECT_EQ(column(cards(basePath("eleves.dbf")), 1), QStringList{"DERNIER"});
}

// ------------------------------------------------------------------ import from text files

class TextImport : public ImporterTest {
protected:
    // Each call writes the same donnees.txt, so a later text replaces the former one.
    QString textFile(const QByteArray& bytes) { return testutil::writeFile(path("donnees.txt"), bytes); }

    // The fields of the line as the page shows them, from its labels numbered from 1. Twenty is
    // the highest field that a page can show; labels that the page lacks or has hidden are passed
    // over.
    QStringList shown(const QString& prefix)
    {
        QStringList out;
        for (int k = 1; k <= 20; ++k) {
            auto l = window->findChild<QLabel*>(prefix + QString::number(k));
            if (l && !l->isHidden())
                out << l->text();
        }
        return out;
    }
};

// `lines` has one entry for the line shown on opening and one for each further click, which can go
// past the end of the file.
struct LineCase {
    QByteArray bytes;
    QList<QStringList> lines; // fields shown after opening and after each next-line click
};

class ReadLines : public TextImport, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ReadLines, SplitsEachLineAtItsTabs)
{
    const LineCase& c = GetParam();
    start();
    showPage(4);
    open(textFile(c.bytes));
    for (int i = 0; i < c.lines.size(); ++i) {
        // Opening already shows the first line, so the button is clicked from the second on.
        if (i > 0)
            click("suivanttxt");
        // Compares as many labels as the case lists; further labels on the page are left out of
        // the comparison.
        QStringList got = shown(QStringLiteral("mottxt")).mid(0, c.lines[i].size());
        EXPECT_EQ(got, c.lines[i]) << "ligne " << i;
    }
    EXPECT_EQ(takeBoxes(), QString());
}

// The numbers 1 to n separated by tabs: fields(3) is "1", "2" and "3" with a tab between them.
QByteArray fields(int n)
{
    QByteArrayList f;
    for (int i = 1; i <= n; ++i)
        f << QByteArray::number(i);
    return f.join('\t');
}

// Fields after the twentieth are not shown, and two tabs in a row hold an empty field. A carriage
// return ends a line even without a line feed, whereas a line feed alone does not. The byte 0x1A
// ends the file, so the next line is empty. A line is cut at 255 characters and its rest skipped,
// so the next click shows the following line.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadLines,
    ::testing::Values(
        LineCase{fields(25) + "\r\n" + fields(21), {numbers(1, 20), numbers(1, 20)}},
        LineCase{"sans tabulation\r\na\t\tc", {{"sans tabulation"}, {"a", "", "c"}}},
        LineCase{"un\r\ndeux\rtrois\r\n", {{"un"}, {"deux"}, {"trois"}, {""}}},
        LineCase{"un\ndeux\ntrois", {{"un\ndeux\ntrois"}}},
        LineCase{"\xc9l\xe8ve\x1a" "cach\xe9", {{"Élève"}, {""}}},
        LineCase{QByteArray(300, 'a') + "\r\nsuite", {{QString(255, 'a')}, {"suite"}}},
        LineCase{QByteArray(100000, 'b') + "\r\nfin", {{QString(255, 'b')}, {"fin"}}}));

TEST_F(TextImport, ImportAllReadsBeforeItCopies)
{
    QByteArray ten;
    for (int i = 1; i <= 10; ++i)
        ten += "NOM" + QByteArray::number(i) + "\tPrénom\r\n";
    start();
    showPage(4);
    open(textFile(ten));
    setChoice("choixnomeleve", "1");
    click("Importetous");
    // Ten lines give nine cards: the run reads the next line before copying, so the line on
    // screen, NOM1, is left out. The cards hold NOM2 to NOM10, numbered 1 to 9.
    EXPECT_EQ(takeBoxes(), QStringLiteral("IMPORTER DES FICHES ELEVE|FIN DE LA COPIE|9 fiches copiées"));
    auto got = cards(basePath("eleves.dbf"));
    QStringList expected;
    for (int i = 2; i <= 10; ++i)
        expected << QStringLiteral("NOM%1").arg(i);
    EXPECT_EQ(column(got, 1), expected);
    EXPECT_EQ(column(got, 0), numbers(1, 9));

    // Importing the line shown and then the following ones skips the line shown in between.
    click("debuttxt");
    // Copies NOM1 and then shows NOM2. The run that follows reads NOM3 before it copies, so NOM2
    // is the line skipped and eight cards are added.
    click("Importe1");
    click("Importetous");
    EXPECT_EQ(takeBoxes(), QStringLiteral("IMPORTER DES FICHES ELEVE|FIN DE LA COPIE|8 fiches copiées"));
    // Takes NOM2 out of the expected names and puts NOM1 in its place, which gives nine cards in
    // all, numbered 10 to 18 after the nine of the first run.
    expected.removeAt(0);
    expected.prepend(QStringLiteral("NOM1"));
    got = cards(basePath("eleves.dbf"));
    EXPECT_EQ(column(got, 1).mid(9), expected);
    EXPECT_EQ(column(got, 0).mid(9), numbers(10, 18));
}

// The pairs follow the order of the page's edits, while `expected` follows the columns of the
// table; where the two orders differ, a mix-up between edits shows in the card.
struct MappedLineCase {
    int page;
    QString table;
    QList<QPair<const char*, QString>> map; // field-number edit and the value its field holds
    QStringList expected;                    // the card made of the line
};

// Google Test uses this to print the parameter, instead of dumping the bytes of the structure.
void PrintTo(const MappedLineCase& c, std::ostream* os) { *os << "page " << c.page; }

class MappedLine : public TextImport, public ::testing::WithParamInterface<MappedLineCase> {};

// Every edit of the page names its own field of the line, in the reverse order of the edits
// (field 1 goes nowhere): each column of the card holds the field its edit names.
TEST_P(MappedLine, FillsEachColumnFromTheFieldItsEditNames)
{
    const MappedLineCase& c = GetParam();
    const int n = int(c.map.size());
    QStringList line{QStringLiteral("RIEN")};
    // For the pupils the line becomes RIEN, Paul, DURAND, CM2, 77. Edit 0, choixnumeleve, is then
    // given field 5, which holds 77, and edit 3, choixprenomeleve, field 2, which holds Paul.
    for (int i = n - 1; i >= 0; --i)
        line << c.map[i].second;
    start();
    showPage(c.page);
    open(textFile(line.join(QLatin1Char('\t')).toLatin1() + "\r\n"));
    for (int i = 0; i < n; ++i)
        setChoice(c.map[i].first, QString::number(n + 1 - i));
    click("Importe1");
    EXPECT_EQ(takeBoxes(), QString());
    // Compared as a whole: the table holds this card alone, and its number is the line's own and
    // not 1, the number that an empty table would give.
    EXPECT_EQ(cards(basePath(c.table)), QList<QStringList>{c.expected});
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MappedLine,
    ::testing::Values(
        MappedLineCase{4, "eleves.dbf",
                       {{"choixnumeleve", "77"}, {"choixclasseeleve", "CM2"}, {"choixnomeleve", "DURAND"},
                        {"choixprenomeleve", "Paul"}},
                       {"77", "DURAND", "Paul", "CM2", "", "", "", ""}}, // never LIVRE1 to LIVRE4
        MappedLineCase{5, "livres.dbf",
                       {{"choixnumliv", "314"}, {"choixtitreliv", "LE SOLEIL"}, {"choixauteurliv", "HUGO"},
                        {"choixediteurliv", "GALLIMARD"}, {"choixgenreliv", "ROMAN"}, {"choixniveauliv", "CE2"},
                        {"choixmot1liv", "MER"}, {"choixmot2liv", "PLAGE"}, {"choixmot3liv", "SABLE"},
                        {"choixmot4liv", "VAGUE"}, {"choixetatliv", "NEUF"}, {"choixachatliv", "1999"}},
                       {"314", "LE SOLEIL", "HUGO", "GALLIMARD", "ROMAN", "CE2", "MER", "PLAGE", "SABLE", "VAGUE",
                        "NEUF", "1999"}},
        MappedLineCase{6, "document.dbf",
                       {{"choixnumdoc", "88"}, {"choixmotdoc", "ABEILLES"}, {"choixdocumentdoc", "BT"},
                        {"choixnumdocdoc", "1021"}, {"choisthemedoc", "1235"}, {"choixsousthemedoc", "CM1"}},
                       {"88", "BT", "1021", "", "ABEILLES", "1235", "CM1"}})); // never CODEICEM

// Any one of the first four edits of a page is enough to import; the others alone are not.
TEST_F(TextImport, EachFieldNumberEditAlone)
{
    // `enough` lists the edits that allow an import when filled alone, `notEnough` those that do
    // not. The title is that of the refusal, which differs from the titles of the end messages.
    const struct {
        int page;
        const char* title;
        QStringList enough, notEnough;
    } pages[] = {
        {4, "IMPORTATION DES ELEVES", {"choixnumeleve", "choixclasseeleve", "choixnomeleve", "choixprenomeleve"}, {}},
        {5, "IMPORTATION DES LIVRES", {"choixnumliv", "choixtitreliv", "choixauteurliv", "choixediteurliv"},
         {"choixgenreliv", "choixniveauliv", "choixmot1liv", "choixmot2liv", "choixmot3liv", "choixmot4liv",
          "choixetatliv", "choixachatliv"}},
        {6, "IMPORTATION DES DOCUMENTS", {"choixnumdoc", "choixmotdoc", "choixdocumentdoc", "choixnumdocdoc"},
         {"choisthemedoc", "choixsousthemedoc"}},
    };
    QByteArray lines;
    // Each import that goes through moves on to the next line. Twenty lines are more than the
    // edits of a page, so a line is still shown when the last one is tried.
    for (int i = 0; i < 20; ++i)
        lines += "12\tA\r\n";
    start();
    for (const auto& p : pages) {
        showPage(p.page);
        open(textFile(lines));
        const QString table = p.page == 4 ? "eleves.dbf" : p.page == 5 ? "livres.dbf" : "document.dbf";
        for (const QString& edit : p.enough + p.notEnough) {
            SCOPED_TRACE(edit.toStdString());
            // Fills the edit under test and empties its neighbours, which still hold what the
            // round before gave them.
            for (const QString& other : p.enough + p.notEnough)
                setChoice(qPrintable(other), other == edit ? QStringLiteral("1") : QString());
            // The table grows from one round to the next, so the check is on the difference: one
            // card more, or none.
            const qsizetype before = cards(basePath(table)).size();
            click("Importe1");
            const bool enough = p.enough.contains(edit);
            EXPECT_EQ(takeBoxes(), enough ? QString() : QString::fromUtf8(p.title) + "|Indiquez les N° des champs| à copier");
            EXPECT_EQ(cards(basePath(table)).size(), before + (enough ? 1 : 0));
        }
    }
}

// The field labels take the room that the page has: a title of some twenty characters shows whole.
TEST_F(TextImport, FieldLabelsShowATitleWhole)
{
    start();
    showPage(5);
    open(textFile("LE PETIT MONDE DE L'\xc9T\xc9\t12\r\n"));
    // Lets the layout settle after the new texts, since the widths are measured next.
    QCoreApplication::processEvents();
    for (const char* name : {"livtxt1", "livtxt2"}) {
        auto label = child<QLabel>(name);
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
    }
}

// The text of a field mapped to the number, and the number that the card must then hold.
struct MappedNumberCase {
    QByteArray field;
    QString number;
};

class MappedNumber : public TextImport, public ::testing::WithParamInterface<MappedNumberCase> {};

TEST_P(MappedNumber, ReadsTheFieldAsAWholeNumber)
{
    start();
    showPage(5);
    // The field under test is the last of its line, so spaces at its end are really part of it and
    // an empty one is still there after the tab.
    open(textFile("TITRE\t" + GetParam().field + "\r\n"));
    setChoice("choixnumliv", "2");
    setChoice("choixtitreliv", "1");
    click("Importe1");
    EXPECT_EQ(takeBoxes(), QString());
    const auto got = cards(basePath("livres.dbf"));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0][0], GetParam().number);
    EXPECT_EQ(got[0][1], QStringLiteral("TITRE"));
}

// Zeros and spaces in front are accepted. A letter or a space after the digits makes the whole
// text unreadable, and the card takes 0 without an error, as it does for an empty field. A minus
// sign is kept.
INSTANTIATE_TEST_SUITE_P(Fields, MappedNumber,
                         ::testing::Values(MappedNumberCase{"007", "7"}, MappedNumberCase{" 12", "12"},
                                           MappedNumberCase{"12a", "0"}, MappedNumberCase{"12 ", "0"},
                                           MappedNumberCase{"", "0"}, MappedNumberCase{"-5", "-5"}));

// The last number is converted even when the line gives the number: 12,5 stops the import.
TEST_F(TextImport, LastNumberNotWholeStopsAMappedImport)
{
    // The base's last number cannot be converted, although the lines bring their own numbers 7 and
    // 8.
    writeTable(basePath("livres.dbf"), livresColumns, {book(12.5, "ANCIEN")});
    start();
    showPage(5);
    open(textFile("NOUVEAU\t7\r\nSUIVANT\t8\r\n"));
    setChoice("choixnumliv", "2");
    setChoice("choixtitreliv", "1");
    click("Importe1");
    click("Importetous");
    const QString refused = QStringLiteral("'12,5' n'est pas une valeur entière correcte");
    // One box for each of the two buttons: the single import and the full one refuse for the same
    // reason, and the run stops at its first card.
    EXPECT_EQ(takeBoxes(), refused + " / " + refused);
    EXPECT_EQ(column(cards(basePath("livres.dbf")), 1), QStringList{"ANCIEN"});
}

// One edit filled on the books page, what is typed in it, and the box that each of the two import
// buttons must show.
struct RefusedMapCase {
    const char* edit;
    QString text;
    QString box;
};

class RefusedMap : public TextImport, public ::testing::WithParamInterface<RefusedMapCase> {};

TEST_P(RefusedMap, AppendsNothing)
{
    start();
    showPage(5);
    // There are lines to import, so the refusal can come from the field number alone.
    open(textFile("A\tB\r\nC\r\n"));
    setChoice(GetParam().edit, GetParam().text);
    click("Importe1");
    click("Importetous");
    const QString box = GetParam().box;
    EXPECT_EQ(takeBoxes(), box + " / " + box);
    EXPECT_TRUE(cards(basePath("livres.dbf")).isEmpty());
}

// GENRE is a valid field but not one of the four that allow an import by themselves. The number is
// compared as written: 0 and 21 lie outside 1 to 20, and "03" or " 3" is refused although it would
// read as 3.
INSTANTIATE_TEST_SUITE_P(
    Edits, RefusedMap,
    ::testing::Values(
        RefusedMapCase{"choixgenreliv", "1", "IMPORTATION DES LIVRES|Indiquez les N° des champs| à copier"},
        RefusedMapCase{"choixtitreliv", "0", "« 0 » n'est pas un numéro de champ : indiquez un nombre de 1 à 20"},
        RefusedMapCase{"choixtitreliv", "21", "« 21 » n'est pas un numéro de champ : indiquez un nombre de 1 à 20"},
        RefusedMapCase{"choixtitreliv", "03", "« 03 » n'est pas un numéro de champ : indiquez un nombre de 1 à 20"},
        RefusedMapCase{"choixtitreliv", " 3", "«  3 » n'est pas un numéro de champ : indiquez un nombre de 1 à 20"}));

TEST_F(TextImport, LongTextIsCutToTheFieldWidthAndMissingFieldsStayEmpty)
{
    start();
    showPage(6);
    open(textFile(QByteArray(150, 'S') + "\tBT\t12\r\n"));
    // Field 1 is three times as wide as SUJET, field 2 fits, and field 5 does not exist on a line
    // of three: the first is cut to 50 characters and the last leaves NUMERO empty.
    setChoice("choixmotdoc", "1");
    setChoice("choixdocumentdoc", "2");
    setChoice("choixnumdocdoc", "5");
    click("Importe1");
    EXPECT_EQ(takeBoxes(), QString());
    const auto got = cards(basePath("document.dbf"));
    ASSERT_EQ(got.size(), 1);
    // No edit names a field for NUMINVENT, so the card takes 1, the next number of an empty table.
    EXPECT_EQ(got[0], (QStringList{"1", "BT", "", "", QString(50, 'S'), "", ""}));
}

TEST_F(TextImport, NoLineShownRefusesAndCancelledOpenLeavesNoFile)
{
    start();
    showPage(5);
    // A field number is given, so the refusal is about the missing line and not about the mapping.
    setChoice("choixtitreliv", "1");
    click("Importe1");
    EXPECT_EQ(takeBoxes(), QStringLiteral("Aucune ligne du fichier texte n'est affichée sur cette page : "
                                          "ouvrez d'abord un fichier texte"));
    open(textFile("UN\r\nDEUX\r\n"));
    EXPECT_EQ(child<QLabel>("livtxt1")->text(), QStringLiteral("UN"));
    // On a text page, cancelling the dialog leaves no file open, unlike the pages that import from
    // a base, where the selection stays.
    open(QString());
    click("Button2"); // next line: no text file is open any more
    EXPECT_FALSE(takeBoxes().isEmpty());
    EXPECT_EQ(child<QLabel>("livtxt1")->text(), QString()); // emptied before the read failed
    EXPECT_TRUE(cards(basePath("livres.dbf")).isEmpty());
}

TEST_F(TextImport, BlankLineMakesACardWithEmptyFields)
{
    start();
    showPage(4);
    // The second line is blank and the third has no line ending.
    open(textFile("Martin\t4\r\n\r\nZo\xe9\t6"));
    setChoice("choixnomeleve", "1");
    // Four clicks for three lines. The blank line gives a card with an empty name and the number
    // 0, and the fourth click, past the end, gives another of the same kind.
    setChoice("choixnumeleve", "2");
    for (int i = 0; i < 4; ++i)
        click("Importe1");
    EXPECT_EQ(takeBoxes(), QString());
    const auto got = cards(basePath("eleves.dbf"));
    EXPECT_EQ(column(got, 0), (QStringList{"4", "0", "6", "0"}));
    EXPECT_EQ(column(got, 1), (QStringList{"Martin", "", "Zoé", ""})); // the last one past the end
}

TEST_F(TextImport, MissingFileLeavesNoFileOpen)
{
    start();
    showPage(6);
    // The name can be chosen though the file does not exist, as the dialog accepts it; the error
    // comes from opening it.
    open(path("absent.txt"));
    EXPECT_FALSE(takeBoxes().isEmpty());
    click("Button4");
    EXPECT_FALSE(takeBoxes().isEmpty());
    click("Button3"); // back to the start needs an open file
    EXPECT_FALSE(takeBoxes().isEmpty());
    // The same path opens once the file is there, so the failed attempts do not hold the page in
    // an error state.
    testutil::writeFile(path("absent.txt"), "TROUVE\r\n");
    open(path("absent.txt"));
    EXPECT_EQ(takeBoxes(), QString());
    EXPECT_EQ(child<QLabel>("Doctxt1")->text(), QStringLiteral("TROUVE"));
}

TEST_F(TextImport, BinaryFileImportsWithoutHarm)
{
    QByteArray junk;
    // 37 and 256 have no common factor, so the bytes run through each of the 256 values in turn.
    // The value 26 is replaced by 0, because it would end the file at its first occurrence.
    for (int i = 0; i < 4000; ++i)
        junk += char((i * 37 + 11) % 256 == 26 ? 0 : (i * 37 + 11) % 256);
    start();
    showPage(6);
    open(textFile(junk));
    setChoice("choixmotdoc", "1");
    setChoice("choixnumdoc", "2");
    click("Importetous");
    const QString shown = takeBoxes();
    // The number of cards is left open: it depends on where the carriage returns fall. What counts
    // is that the run reaches its end and that SUJET, column 4, stays within its width.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("IMPORTER DES FICHES DOCUMENT|FIN DE LA COPIE|"))) << shown.toStdString();
    for (const QStringList& card : cards(basePath("document.dbf")))
        EXPECT_LE(card[4].size(), 50);
}

// ------------------------------------------------------------------ the demo's sample sources

struct DemoCase {
    // A sample source, the page that imports it, and the end message with its count; `mapEdits`
    // stays empty for a source that is itself a base.
    int page;
    QString file;
    QStringList mapEdits; // field-number edits given 1, 2, 3 ... in this order
    QString message;
};

// Works on a complete demo suite instead of the four tables of the parent class, so SetUp() is
// replaced and does not call the parent's.
class DemoSources : public ImporterTest, public ::testing::WithParamInterface<DemoCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        demo::writeDemoSuite(dir.filePath(QStringLiteral("suite")), {5, 5, 5, 5}, {4, 3, 3, 2});
        // Points the programs at the demo folder; the current directory follows, for the paths
        // that are relative to it.
        qputenv("ZUK11_DIR", dir.filePath(QStringLiteral("suite")).toLocal8Bit());
        QDir::setCurrent(dir.filePath(QStringLiteral("suite")));
    }
};

TEST_P(DemoSources, ImportWithoutAnError)
{
    const DemoCase& c = GetParam();
    start();
    EXPECT_EQ(takeBoxes(), QString());
    showPage(c.page);
    open(dir.filePath(QStringLiteral("suite/import/")) + c.file);
    // The edits are listed in the order of the file's fields: the first gets 1, the second 2, and
    // so on.
    for (int i = 0; i < c.mapEdits.size(); ++i)
        setChoice(qPrintable(c.mapEdits[i]), QString::number(i + 1));
    click("Importetous");
    EXPECT_EQ(takeBoxes(), c.message);
}

// For the same kind of card, a text file gives one card fewer than the base, for instance two
// pupils against three: a run over a text leaves out the line shown on opening.
INSTANTIATE_TEST_SUITE_P(
    Files, DemoSources,
    ::testing::Values(
        DemoCase{0, "eleves.dbf", {}, "IMPORTER DES ELEVES|FIN DE LA COPIE|3 fiches copiées"},
        DemoCase{1, "livres.dbf", {}, "IMPORTER DES LIVRES|FIN DE LA COPIE|4 fiches copiées"},
        DemoCase{2, "document.dbf", {}, "IMPORTER DES FICHES DOCUMENT|FIN DE LA COPIE|3 fiches copiées"},
        DemoCase{3, "lecteur.dbf", {}, "IMPORTER DES FICHES LECTEUR|FIN DE LA COPIE|2 fiches copiées"},
        DemoCase{4, "eleves.txt", {"choixnomeleve", "choixprenomeleve", "choixclasseeleve", "choixnumeleve"},
                 "IMPORTER DES FICHES ELEVE|FIN DE LA COPIE|2 fiches copiées"},
        DemoCase{5, "livres.txt",
                 {"choixnumliv", "choixtitreliv", "choixauteurliv", "choixediteurliv", "choixgenreliv", "choixniveauliv",
                  "choixmot1liv", "choixmot2liv", "choixmot3liv", "choixmot4liv", "choixetatliv", "choixachatliv"},
                 "IMPORTER DES FICHES LIVRE|FIN DE LA COPIE|3 fiches copiées"},
        DemoCase{6, "documents.txt",
                 {"choixnumdoc", "choixmotdoc", "choixdocumentdoc", "choixnumdocdoc", "choisthemedoc", "choixsousthemedoc"},
                 "IMPORTER DES FICHES DOCUMENT|FIN DE LA COPIE|2 fiches copiées"}));

// ------------------------------------------------------------------ other programs at once

// The test binary doubles as another program, started with --gtest_filter=ImportPeer.* and
// ZUK_IMPORT_PEER set to what it does, in the suite folder of the test that starts it:
//   import|PAGE|FILE    opens FILE on page 1 (a base) or 5 (a text file, TITRE from field 1), says
//                       "ready", waits for a line on its input, imports every card, says "done|" and
//                       the boxes shown;
//   append|PATH|NUMBER  appends a book with that number to the table at PATH, says "done".
void say(const QByteArray& line)
{
    // The prefix sets these lines apart from what Google Test prints on the same output. write()
    // has no buffer of its own, so the starter, which waits for the line, gets it at once.
    const QByteArray out = "peer:" + line + '\n';
    (void)!::write(STDOUT_FILENO, out.constData(), size_t(out.size()));
}

TEST(ImportPeer, DoesWhatItsStarterAsks)
{
    // Without the variable, as in an ordinary run of the tests, the split gives fewer than three
    // parts and the test is skipped.
    const QList<QByteArray> a = qgetenv("ZUK_IMPORT_PEER").split('|');
    if (a.size() < 3)
        GTEST_SKIP() << "run by the tests of programs at once";
    if (a[0] == "append") {
        DbfFile f;
        // Opened shared, because the window of the test that started this peer has the same table
        // open.
        f.open(QString::fromLocal8Bit(a[1]), DbfFile::OpenMode::Shared);
        f.appendRecord(book(a[2].toInt(), QStringLiteral("AJOUT")));
        f.close();
        say("done");
        return;
    }
    testutil::BoxReader boxes;
    std::unique_ptr<TImporter> window(new TImporter);
    window->show();
    QCoreApplication::processEvents();
    const int page = a[1].toInt();
    QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("onglet%1").arg(page)), Qt::LeftButton);
    // Arranged before the click, as in ImporterTest::open(), which this plain test cannot use.
    testutil::answerFileDialog(QString::fromLocal8Bit(a[2]));
    QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("Ouvrir")), Qt::LeftButton);
    if (page == 5)
        window->findChild<QLineEdit*>(QStringLiteral("choixtitreliv"))->setText(QStringLiteral("1"));
    // The boxes go along with the word, so a plain "ready|" tells the starter that the window and
    // the file opened without an error.
    say("ready|" + boxes.take().toUtf8());
    char c = 0;
    // Waits for the starter's signal one byte at a time. It also stops at the end of the input, so
    // a peer whose starter has gone does not wait for ever.
    while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
    }
    QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("Importetous")), Qt::LeftButton);
    say("done|" + boxes.take().toUtf8());
}

// The starter's side: launches this test binary as a second program, reads what it says and tells
// it when to go. The process belongs to the object and ends with it.
class Peer {
public:
    explicit Peer(const QByteArray& spec)
    {
        // Adds to a copy of the current environment, so the peer finds the same suite as the test;
        // it also starts in the test's current directory.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZUK_IMPORT_PEER"), QString::fromLocal8Bit(spec));
        m_process.setProcessEnvironment(env);
        m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ImportPeer.*")});
        m_process.waitForStarted();
    }
    ~Peer()
    {
        // A peer may still be waiting for its signal when a failed assertion leaves the test
        // early; it is stopped here instead of being left running.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // What the peer says next, or empty when it ended or stayed silent for a minute.
    QByteArray line()
    {
        for (;;) {
            // Takes the lines already received before waiting for more: waiting first could block
            // on output that has come in already. Lines without the prefix are passed over, and
            // mid(5) drops the five characters of "peer:".
            while (m_process.canReadLine()) {
                const QByteArray l = m_process.readLine().trimmed();
                if (l.startsWith("peer:"))
                    return l.mid(5);
            }
            if (!m_process.waitForReadyRead(60000))
                return {};
        }
    }
    void go()
    {
        // The line end is what the peer waits for; the text before it is not looked at.
        m_process.write("go\n");
        m_process.waitForBytesWritten(60000);
    }

private:
    QProcess m_process;
};

class TwoImporters : public ImporterTest, public ::testing::WithParamInterface<bool> {};

// Two programs importing into one books table at once, one from a base and one from a text file:
// each card is numbered after the last card as it stands on disk, under the hold of the write lock
// that appends it, so the numbers follow each other in file order. With or without the base's
// production index.
TEST_P(TwoImporters, NeverGiveOneNumberTwice)
{
    const bool indexed = GetParam();
    const int perPeer = 300;
    QList<Row> source;
    // The line shown on opening, which the run leaves out, so that each peer copies 300 cards.
    QByteArray text = "LIGNE MONTREE\r\n";
    QStringList fromBase, fromText;
    for (int i = 1; i <= perPeer; ++i) {
        fromBase << QStringLiteral("BASE %1").arg(i);
        fromText << QStringLiteral("TEXTE %1").arg(i);
        source << book(i, fromBase.last());
        text += fromText.last().toLatin1() + "\r\n";
    }
    writeTable(path("source.dbf"), livresColumns, source);
    testutil::writeFile(path("livres.txt"), text);
    // One card numbered 100, so the numbers expected after it run from 101 to 700.
    writeTable(basePath("livres.dbf"), livresColumns, {book(100, "CENT")});
    if (indexed)
        zuk::createProductionIndex(basePath("livres.dbf"), suite::tableIndexTags(suite::CardTable::Livres));
    {
        // The block ends both peers before the table is read back.
        Peer a("import|1|" + path("source.dbf").toLocal8Bit());
        Peer b("import|5|" + path("livres.txt").toLocal8Bit());
        // Both wait, with their files open, before either is told to go; otherwise the first could
        // be done before the second has started, and the runs would not overlap.
        ASSERT_EQ(a.line(), "ready|");
        ASSERT_EQ(b.line(), "ready|");
        a.go();
        b.go();
        EXPECT_EQ(a.line(), "done|IMPORTER DES LIVRES|FIN DE LA COPIE|300 fiches copiées");
        EXPECT_EQ(b.line(), "done|IMPORTER DES FICHES LIVRE|FIN DE LA COPIE|300 fiches copiées");
    }
    const auto got = cards(basePath("livres.dbf"));
    // 601 numbers, each one above that of the card before it in the file: a number given twice or
    // skipped breaks the sequence, whichever peer wrote the card.
    EXPECT_EQ(column(got, 0), numbers(100, 100 + 2 * perPeer));
    QStringList base, fromFile;
    // The peers' cards may alternate in any way, so they are sorted out by title, after the first
    // card is set aside. Each peer's own cards must be complete and in the order of its source.
    for (const QString& title : column(got, 1).mid(1))
        (title.startsWith(QLatin1String("BASE")) ? base : fromFile) << title;
    EXPECT_EQ(base, fromBase);
    EXPECT_EQ(fromFile, fromText);
    DbfFile table;
    table.open(basePath("livres.dbf"), DbfFile::OpenMode::Shared);
    // The table can still be written after the two runs, and it has its production index just when
    // the case gave it one.
    EXPECT_EQ(table.writeRefusal(), QString());
    EXPECT_EQ(table.hasProductionIndex(), indexed);
}

INSTANTIATE_TEST_SUITE_P(Bases, TwoImporters, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Indexed" : "Plain"; });

// One import into a table that keeps growing: each step starts from the cards that the steps
// before it left, so the order of the steps matters.
struct NumberStep {
    const char* what;
    int appended;      // number of a card another program appends first; 0: the window shows its first card
    int page;          // 1: import from a base, 5: from a text file
    QString expected;  // number of the imported card
};

// Whatever card the window shows, and whatever another program appended since the table opened,
// the new card takes the number of the last card in the file plus one.
TEST_F(ImporterTest, NumberFollowsTheLastCardInTheFile)
{
    writeTable(basePath("livres.dbf"), livresColumns, {book(57, "A"), book(41, "B")});
    writeTable(path("source.dbf"), livresColumns, {book(1, "DE LA BASE")});
    testutil::writeFile(path("livres.txt"), "DU TEXTE\r\n");
    // The last card holds 41, which gives 42, then 43. Another program then adds 90, which gives
    // 91, and later 200, which gives 201. Neither the card shown, 57, nor the last number the
    // window itself gave counts.
    const NumberStep steps[] = {
        {"first card shown, from a base", 0, 1, "42"},
        {"first card shown, from a text file", 0, 5, "43"},
        {"another program appended, from a base", 90, 1, "91"},
        {"another program appended, from a text file", 200, 5, "201"},
    };
    start();
    for (const NumberStep& s : steps) {
        SCOPED_TRACE(s.what);
        showPage(s.page);
        if (s.appended) {
            // The other program writes while this window has the table open, and the step goes on
            // once it says that it is done.
            Peer other("append|" + basePath("livres.dbf").toLocal8Bit() + '|' + QByteArray::number(s.appended));
            ASSERT_EQ(other.line(), "done");
        } else {
            // Puts the first card on screen, and the check below makes sure of it: 57 is shown, so
            // numbering by the card shown would give 58.
            child<zuk::DBNavigator>("navlivres")->btnClick(zuk::NavButton::First);
            EXPECT_EQ(child<zuk::DBEdit>(s.page == 1 ? "numerolivres" : "numlivtxt")->text(), QStringLiteral("57"));
        }
        // The source is opened again for each step, as the import of the step before used up its
        // only card or line.
        open(path(s.page == 1 ? "source.dbf" : "livres.txt"));
        if (s.page == 5)
            setChoice("choixtitreliv", "1");
        click("Importe1");
        EXPECT_EQ(takeBoxes(), QString());
        EXPECT_EQ(column(cards(basePath("livres.dbf")), 0).last(), s.expected);
    }
}

} // namespace
