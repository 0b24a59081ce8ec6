// The copy window driven as a user would: files picked in the dialog, LEDs lit with the mouse,
// criteria typed, buttons clicked; the destination's cards read back through the data layer.
#include "cardtransfer/Copier.h"

#include "cardtransfer/Custbtn.h"
#include "common/Printers.h"
#include "common/Tables.h"
#include "common/RunPaints.h"
#include "common/TestUtil.h"
#include "common/WindowTest.h"
#include "controls/Balloon.h"
#include "controls/Toggler.h"
#include "demo/DemoSuite.h"
#include "platform/app/Help.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dbase/DbfFile.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DBText.h"
#include "platform/widgets/Edit.h"
#include "suite/Layouts.h"
#include "suite/Zuksyst.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using suite::CardTable;
using zuk::ColumnDef;
using Row = QVariantList;
using Cards = QList<QStringList>;

// Every card of a file, each field in its display form, read through the data layer.
Cards cards(const QString& path)
{
    // Reads with a table object of its own, so what comes back is what the file holds and not what
    // the window has in memory. A field is compared as the text a user would see: a null number or
    // date gives an empty string, and 9 March 2026 gives "09/03/2026".
    zuk::Table t;
    t.setFileName(path);
    t.setReadOnly(true);
    t.open();
    Cards out;
    // A table without cards is at eof() straight after first(), so the loop body is skipped and
    // the result is an empty list.
    for (t.first(); !t.eof(); t.next()) {
        QStringList card;
        for (int i = 0; i < t.fieldCount(); ++i)
            card << t.field(i)->displayText();
        out << card;
    }
    return out;
}

using testutil::column;

QList<ColumnDef> columns(CardTable kind)
{
    return suite::tableColumns(kind);
}

// Columns of `kind` with one column changed.
QList<ColumnDef> columnsWith(CardTable kind, const QString& name, int length, int decimals = 0)
{
    // Works on a copy of the standard layout. A name that matches no column leaves that layout
    // unchanged without any warning, so a misspelt name would quietly test the normal file. Both
    // length and decimals are overwritten: leaving out `decimals` sets it to 0.
    QList<ColumnDef> cols = columns(kind);
    for (ColumnDef& c : cols)
        if (c.name == name) {
            c.length = length;
            c.decimals = decimals;
        }
    return cols;
}

// One value for each of the eight pupil columns, in file order. The fifth is filled with "L12" on
// purpose: a copied pupil comes out with that column blank, so the value tells cards that were
// already there from cards that were copied. The number is a QVariant so that a null one can stand
// for a blank field.
Row pupil(const QVariant& number, const QString& nom, const QString& classe = QStringLiteral("CM1"))
{
    return {number, nom, QStringLiteral("Léa"), classe, QStringLiteral("L12"), QString(), QString(), QString()};
}

// Twelve values in file order. Everything after the title must stay equal to kBookTail, which the
// expected cards are built from; a changed literal or default here has to be changed there too.
Row book(const QVariant& number, const QString& titre, const QString& auteur = QStringLiteral("HUGO"),
         const QString& genre = QStringLiteral("ROM"))
{
    return {number, titre, auteur, QStringLiteral("HACHETTE"), genre, QStringLiteral("CE2"), QStringLiteral("MER"),
            QStringLiteral("VENT"), QStringLiteral("SEL"), QStringLiteral("SOL"), QStringLiteral("BON"),
            QStringLiteral("1998")};
}

// The subject is the fifth column (index 4), not the second, although it is the second argument.
// Tests that check documents by subject therefore read column 4, and docCard() writes its subject
// at the same index.
Row document(const QVariant& number, const QString& sujet, const QString& serie = QStringLiteral("BT"))
{
    return {number, serie, QStringLiteral("1021"), QStringLiteral("X9"), sujet, QStringLiteral("0521"),
            QStringLiteral("A2")};
}

// A null QVariant for the date gives a loan without a date. The values between the name and the
// date are repeated in kLoanTail.
Row loan(const QVariant& eleve, const QString& nom, const QVariant& date = QDate(2026, 3, 9))
{
    return {eleve, nom, QStringLiteral("Léa"), QStringLiteral("CP"), QStringLiteral("L7"), QStringLiteral("ROM"),
            QStringLiteral("Le vent"), QStringLiteral("CE1"), date, 15, QStringLiteral("10:30")};
}

// Ties a page of the window to the table layout it handles. The page number also indexes kLabels
// and the per-page lists of LED, edit and button names, so those lists must keep the order pupils,
// books, documents, loans.
struct Kind {
    int page;
    CardTable table;
};
const Kind kPupils{0, CardTable::Eleves};
const Kind kBooks{1, CardTable::Livres};
const Kind kDocuments{2, CardTable::Document};
const Kind kLoans{3, CardTable::Lecteur};

// Origin and destination labels by page.
const char* const kLabels[4][2] = {{"labeleleveorigine", "Labelelevedestination"},
                                   {"Labellivreorigine", "labellivredestination"},
                                   {"Labeldocorigine", "labeldocdestination"},
                                   {"Labellecteurorigine", "Labellecteurdestination"}};

// Fixture shared by the tests of the window. Files and settings are written first, then start()
// creates the window, then the helpers act on its widgets by object name. takeBoxes() gives the
// message boxes met so far as text, joined with " / " when there are several, which is how a test
// checks both what was said and that nothing was said.
class CopierTest : public testutil::WindowTest<TCopylivres> {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then adjusted.
        WindowTest::SetUp();
        // The help file is global to the process. Without this reset a name left by an earlier
        // test would still be there, and the case that expects no help file after a failed start
        // would depend on the order of the tests.
        zuk::setHelpFile(QString());
        // Set before a test calls start(), so that boxes shown while the window is being created
        // are described in the same way as later ones.
        describeBox = describe;
    }

    // Dark text on light colours, for the pictures left to a reviewer.
    void writeReadableScheme()
    {
        // The settings are read while the window is created, so this has to be called before
        // start().
        testutil::writeFile(path("ZUK2.INI"), "[General]\r\ncouleur1=6301728\r\ncouleur2=14084334\r\n"
                                              "couleur3=15924735\r\ncouleur4=15521990\r\n");
    }

    // Writes a table into the test's folder and returns its path. An empty `cols` means the
    // standard layout of `kind`, which lets cases pass {} for "nothing special". `languageDriver`
    // is the code page mark of the dBASE header and decides which characters the file can hold.
    QString table(const QString& name, CardTable kind, const QList<Row>& rows = {}, QList<ColumnDef> cols = {},
                  quint8 languageDriver = 0x57)
    {
        return testutil::writeTable(path(name), cols.isEmpty() ? columns(kind) : cols, rows, languageDriver);
    }

    // Every box is read and answered: the suite's message as "title|line 1|line 2", the plain
    // message box as "message: text", the error box as "erreur: text", a question as "question: text".
    static QString describe(QMessageBox* box)
    {
        // The order of the checks matters: the suite's message is recognised by its object name
        // before any icon is looked at, and a question is whatever remains once the critical and
        // icon-less boxes are ruled out.
        if (box->objectName() == QLatin1String("messageZuk"))
            return testutil::boxText(box);
        if (box->icon() == QMessageBox::Critical)
            return QStringLiteral("erreur: ") + box->text();
        if (box->icon() == QMessageBox::NoIcon)
            return QStringLiteral("message: ") + box->text();
        return QStringLiteral("question: ") + box->text();
    }

    QString text(const QString& label) { return child<QLabel>(label)->text(); }
    // The books destination is held for exclusive use while the window lives.
    void closeWindow() { delete window.data(); }
    // The page buttons are named onglet0 to onglet3, with the same numbering as Kind::page.
    void showPage(int page) { click(QStringLiteral("onglet%1").arg(page)); }
    void light(const QString& led) { click(led); }
    void type(const QString& edit, const QString& t)
    {
        // The old text is cleared first, so a second call replaces the criterion instead of adding
        // to it. The text goes in as key presses and passes through the edit's own key handling:
        // "durand" typed into the pupils' edit ends up as "DURAND".
        auto* e = child<QLineEdit>(edit);
        e->clear();
        QTest::keyClicks(e, t);
    }

    // Clicks the tool bar's open button of one side and picks `file` in the dialog, or cancels it
    // when `file` is empty; returns the dialog's title.
    QString choose(bool origin, const QString& file)
    {
        // The answer is prepared before the click because the dialog opens and closes during it.
        // The title is filled in at that time, so the pointer is only worth reading after click()
        // has returned.
        const auto title = testutil::answerFileDialog(file);
        click(origin ? QStringLiteral("btnouvrirorigine") : QStringLiteral("Btnouvrirdestination"));
        return *title;
    }
    // For tests that don't look at the dialog's title. A refused file does not show in the return
    // value; it has to be looked for with takeBoxes().
    void openOrigin(const QString& file) { choose(true, file); }
    void openDestination(const QString& file) { choose(false, file); }
};

// ------------------------------------------------------------------ start-up

TEST_F(CopierTest, OpensOnThePupilsPageWithNothingLoaded)
{
    start();
    EXPECT_EQ(takeBoxes(), QString());
    EXPECT_EQ(window->windowTitle(), suite::VERSIONETNOM());
    EXPECT_EQ(child<QStackedWidget>("Notebook")->currentIndex(), 0);
    for (const auto& page : kLabels)
        for (const char* l : page)
            EXPECT_EQ(text(l), QStringLiteral("Aucune base chargée")) << l;
    // Gathers the lit LEDs of all pages at once, so an LED lit by mistake on a hidden page is
    // noticed too.
    QStringList lit;
    for (TLEDRadioButton* led : window->findChildren<TLEDRadioButton*>())
        if (led->Checked())
            lit << led->objectName();
    // findChildren() follows the order of the object tree, so the names are sorted before
    // comparing. The sort is case-sensitive, which is why the names in capitals come first in the
    // expected list.
    lit.sort();
    // The three pages with numbers start on renumbering, and books, documents and loans each have
    // a search field lit. The pupils page has none, which is what the case PupilsWithoutLitLed
    // relies on.
    EXPECT_EQ(lit, (QStringList{"Ledediteur", "Modifnumeleve", "Modifnumliv", "leddocument", "lednomlecteur",
                                "modifnumdoc"}));
    for (zuk::Edit* e : window->findChildren<zuk::Edit*>())
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_EQ(zuk::helpFile(), QStringLiteral("zuk11.hlp"));
    EXPECT_EQ(zuk::helpContext(child("Notebook")), 1003);
    auto* balloons = window->findChild<TBalloonHint*>(QStringLiteral("BalloonHint1"));
    ASSERT_NE(balloons, nullptr);
    EXPECT_TRUE(balloons->Active());
    EXPECT_EQ(balloons->Position(), bpAboveRight);
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Centres are whole pixels, so a window or screen of even size has no exact one. The two
    // pixels allowed cover that rounding in both directions.
    EXPECT_LE((window->geometry().center() - centre).manhattanLength(), 2);
}

// Run on several screens and scale factors (see CMakeLists.txt).
TEST_F(CopierTest, OpensInsideTheScreen)
{
    startOnScreen(QStringLiteral("btnquitte"));
}

TEST_F(CopierTest, HintsBreakLinesWhereTheyAreWritten)
{
    start();
    // The line breaks are part of the expected text. An empty string asserts that the control has
    // no hint at all, so a hint added later to one of those controls fails here.
    const QList<std::pair<const char*, const char*>> hints = {
        {"btnouvrirorigine", "Choix de la base\nd'origine"},
        {"Btnouvrirdestination", "Choix de la base\ndestination"},
        {"btncopier", "Lancer la copie"},
        {"btnquitte", ""},
        {"selecteleve", "Lancer\nla sélection"},
        {"Btnselect", "Sélectionner\nd'après le critère"},
        {"btnselectiondoc", "Sélectionner\nles fiches\nd'après le critère"},
        {"selectorigine", "Taper le critère\nde sélection\ndes fiches"},
        {"selectioneleve", ""},
        {"Lednom", "Sélectionner\nles élèves\nd'après le nom\nBOSQUIVEL"},
        {"ledprenomlecteur", "Sélectionner\nles élèves\nd'après le prénom\nTivane"},
        {"ledtheme", "Indiquer le\nNuméro du thème\n0521"},
        {"leddatelecteur", ""},
        {"Modifnumliv", ""},
    };
    for (const auto& [name, hint] : hints)
        EXPECT_EQ(child(name)->toolTip(), QString::fromUtf8(hint)) << name;
}

// Every caption shows whole on every page; the pages are left as pictures for a reviewer.
TEST_F(CopierTest, NothingIsCutOnAnyPage)
{
    writeReadableScheme();
    start();
    for (int page = 0; page < 4; ++page) {
        showPage(page);
        QWidget* shown = child<QStackedWidget>("Notebook")->currentWidget();
        for (QLabel* l : shown->findChildren<QLabel*>()) {
            // Labels bound to a field take their text from the current card and nothing is loaded
            // here, so only the fixed captions are measured.
            if (qobject_cast<zuk::DBText*>(l))
                continue;
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
        }
        // Measured with the LED's own font, so a change of font is taken into account: the
        // caption's width plus 18 pixels must not exceed the control's width.
        for (TLEDRadioButton* led : shown->findChildren<TLEDRadioButton*>())
            EXPECT_LE(18 + led->fontMetrics().horizontalAdvance(led->Caption()), led->width())
                << led->objectName().toStdString();
        for (TShadowButton* b : shown->findChildren<TShadowButton*>())
            EXPECT_EQ(b->size(), QSize(89, 33));
        window->grab().save(testutil::outputDir() + QStringLiteral("/cardtransfer-page%1.png").arg(page));
    }
}

// One settings file and what the window must look like after reading it.
struct SchemeCase {
    const char* name;
    QByteArray ini;         // empty: no settings file
    // The order here is not that of the keys: text is couleur1, box couleur3, grid couleur4 and
    // background couleur2. In the case AllKeys, couleur2=65280 is therefore the last value,
    // 0x00FF00.
    TColor text, box, grid, background; // when the scheme is read
    // The box expected at start-up. An empty string means the scheme was read and the four colours
    // above are checked; otherwise they are ignored and the design colours are expected.
    QString boxes;
};

// Gives the CopierTest helpers to tests that run once per SchemeCase.
class Scheme : public CopierTest, public ::testing::WithParamInterface<SchemeCase> {};

// A scheme is taken whole or not at all. One unreadable value brings up the error box and leaves
// the controls with their design colours, but the window still opens with its title and its
// picture.
TEST_P(Scheme, ColoursComponentsByClass)
{
    const SchemeCase& c = GetParam();
    // An empty `ini` writes nothing, so the window starts without a settings file; that is a
    // different case from a file with missing keys.
    if (!c.ini.isEmpty())
        testutil::writeFile(path("ZUK2.INI"), c.ini);
    QImage picture(8, 8, QImage::Format_RGB32);
    // Plain red appears in none of the expected backgrounds, so a red corner can come only from
    // the picture.
    picture.fill(Qt::red);
    picture.save(path("Fond.bmp"));
    start();
    EXPECT_EQ(takeBoxes(), c.boxes);
    EXPECT_EQ(window->windowTitle(), suite::VERSIONETNOM());
    auto* led = child<TLEDRadioButton>("Ledauteur");
    auto* button = child<TShadowButton>("Btnselect");
    if (c.boxes.isEmpty()) {
        // The same two colours are used across classes: the box colour for unlit LEDs, button
        // faces, edits and panels, the grid colour for lit LEDs and button shadows.
        EXPECT_EQ(led->UnlitColor(), c.box);
        EXPECT_EQ(led->LitColor(), c.grid);
        EXPECT_EQ(button->FaceColor(), c.box);
        EXPECT_EQ(button->ShadowColor(), c.grid);
        EXPECT_EQ(zuk::fromQColor(led->palette().color(QPalette::WindowText)), c.text);
        EXPECT_EQ(zuk::fromQColor(child("labeleleveorigine")->palette().color(QPalette::WindowText)), c.text);
        EXPECT_EQ(zuk::fromQColor(child("Numdestina")->palette().color(QPalette::WindowText)), c.text);
        EXPECT_EQ(zuk::fromQColor(child("selectorigine")->palette().color(QPalette::Text)), c.text);
        EXPECT_EQ(zuk::fromQColor(child("selectorigine")->palette().color(QPalette::Base)), c.box);
        EXPECT_EQ(zuk::fromQColor(child("Panel1")->palette().color(QPalette::Window)), c.box);
        EXPECT_EQ(zuk::fromQColor(window->palette().color(QPalette::Window)), c.background);
        EXPECT_EQ(zuk::helpFile(), QStringLiteral("zuk11.hlp"));
    } else {
        // Design colours, and no help file.
        EXPECT_EQ(led->UnlitColor(), clMaroon);
        EXPECT_EQ(led->LitColor(), clRed);
        EXPECT_EQ(button->FaceColor(), clWhite);
        EXPECT_EQ(button->ShadowColor(), clBtnShadow);
        // SetUp() emptied the name, so an empty one here shows that the failed start did not get
        // as far as setting it.
        EXPECT_EQ(zuk::helpFile(), QString());
    }
    // The picture is there either way.
    const QImage shot = window->grab().toImage();
    // The bottom right corner lies far outside a single 8 x 8 copy, so it is red only if the
    // picture is repeated over the whole window.
    EXPECT_EQ(shot.pixelColor(shot.width() - 1, shot.height() - 1), QColor(Qt::red));
}

// A missing file and a missing key both fall back to 0xE4FEFD, key by key: MissingKey changes the
// text colour and leaves the other three at the default. That case also writes "[general]" and
// "COULEUR1", which shows that section and key names are matched whatever their case.
INSTANTIATE_TEST_SUITE_P(
    Settings, Scheme,
    ::testing::Values(
        SchemeCase{"NoFile", {}, 0xE4FEFD, 0xE4FEFD, 0xE4FEFD, 0xE4FEFD, ""},
        SchemeCase{"AllKeys", "[General]\r\ncouleur1=255\r\ncouleur2=65280\r\ncouleur3=16711680\r\ncouleur4=8421504\r\n",
                   0x0000FF, 0xFF0000, 0x808080, 0x00FF00, ""},
        SchemeCase{"MissingKey", "[general]\r\nCOULEUR1=0\r\n", 0x000000, 0xE4FEFD, 0xE4FEFD, 0xE4FEFD, ""},
        SchemeCase{"WordInBoxes", "[General]\r\ncouleur1=0\r\ncouleur3=bleu\r\n", 0, 0, 0, 0,
                   "erreur: 'bleu' n'est pas une valeur entière correcte"}),
    [](const auto& info) { return std::string(info.param.name); });

// Window sizes to try against the fixed 16 x 10 picture.
struct TilingCase {
    int width, height; // of the window; the picture is 16 x 10
};

class Tiling : public CopierTest, public ::testing::WithParamInterface<TilingCase> {};

TEST_P(Tiling, TilesThePictureFromTheTopLeftCornerToTheLastEdge)
{
    // Red grows with x and green with y, up to 240 and 225, so no two pixels of the picture share
    // a colour. A tile shifted by a single pixel is therefore noticed.
    QImage picture(16, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixelColor(x, y, QColor(x * 16, y * 25, 128));
    picture.save(path("Fond.bmp"));
    start();
    window->resize(GetParam().width, GetParam().height);
    const QImage shot = window->grab().toImage();
    // Stops the test if the window did not take the requested size or the picture was scaled,
    // since the coordinates below would then point at the wrong pixels.
    ASSERT_EQ(shot.size(), QSize(GetParam().width, GetParam().height));
    const int x = shot.width() - 1, y = shot.height() - 1;
    // At 1120 x 720 the tiles fit exactly and the last pixel is (15, 9) of a tile. At 1127 x 723
    // the last tiles are cut: x = 1126 gives 1126 % 16 = 6 and y = 722 gives 722 % 10 = 2, so the
    // colour expected is that of pixel (6, 2).
    EXPECT_EQ(shot.pixelColor(x, y), picture.pixelColor(x % 16, y % 10));
    EXPECT_EQ(shot.pixelColor(x, 0), picture.pixelColor(x % 16, 0));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Tiling, ::testing::Values(TilingCase{1120, 720}, TilingCase{1127, 723}));

TEST_F(CopierTest, MissingPictureLeavesTheWindowColour)
{
    // No Fond.bmp is written. A green background is asked for so that the corner pixel proves the
    // colour comes from the settings, and the check on the boxes shows that the lack of a picture
    // is not reported.
    testutil::writeFile(path("ZUK2.INI"), "[General]\r\ncouleur2=65280\r\n");
    start();
    EXPECT_EQ(takeBoxes(), QString());
    const QImage shot = window->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() - 1, shot.height() - 1), QColor(0, 255, 0));
}

TEST_F(CopierTest, QuitButtonClosesTheWindow)
{
    start();
    click("btnquitte");
    // Qt delivers deferred deletions from an event loop, and a plain processEvents() leaves them
    // waiting. They are sent by hand here so that the window is really gone before the guarded
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// ------------------------------------------------------------------ opening

struct DialogCase {
    // The page shown, the side whose button is clicked, and the title the dialog must then have.
    int page;
    bool origin;
    QString title;
};

class Dialog : public CopierTest, public ::testing::WithParamInterface<DialogCase> {};

// The same two tool bar buttons serve all four pages, so the title is what shows that the click
// was applied to the right kind of card and the right side.
TEST_P(Dialog, TheOpenButtonsActOnThePageShownAndACancelChangesNothing)
{
    const DialogCase& c = GetParam();
    start();
    showPage(c.page);
    EXPECT_EQ(choose(c.origin, QString()), c.title);
    EXPECT_EQ(takeBoxes(), QStringLiteral("message: Ouverture annulée"));
    // All eight labels are checked, not just the one of the page shown, so a cancel that touched
    // another page would be seen.
    for (const auto& page : kLabels)
        for (const char* l : page)
            EXPECT_EQ(text(l), QStringLiteral("Aucune base chargée")) << l;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Dialog,
    ::testing::Values(DialogCase{0, true, "ZUK11-Base contenant les Fiches ELEVE à IMPORTER"},
                      DialogCase{0, false, "ZUK11-Base contenant les Fiches ELEVE DESTINATION"},
                      DialogCase{1, true, "ZUK11-Base contenant les Fiches LIVRE à IMPORTER"},
                      DialogCase{1, false, "ZUK11-Base contenant les Fiches LIVRE DESTINATION"},
                      DialogCase{2, true, "ZUK11-Base contenant les Fiches DOCUMENT à IMPORTER"},
                      DialogCase{2, false, "ZUK11-Base contenant les Fiches DOCUMENT DESTINATION"},
                      DialogCase{3, true, "ZUK11-Base contenant les Fiches LECTEUR à IMPORTER"},
                      DialogCase{3, false, "ZUK11-Base contenant les Fiches LECTEUR DESTINATION"}));

// One file offered to one side of one page. The content is chosen in this order: `bytes` if not
// empty, else `columns` if not empty, else the standard layout of `fileKind`.
struct OpenCase {
    const char* name;
    Kind kind;
    bool origin;
    CardTable fileKind;        // layout of the file written
    QList<ColumnDef> columns;  // or these columns
    QByteArray bytes;          // or these bytes; "-" for no file at all
    // The last line of the refusal message; the two lines before it are the same for all pages.
    QString failLine;          // empty: the file opens
};

class Open : public CopierTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(Open, ChecksTheLayoutAndNamesTheFileInTheLabel)
{
    // With "-" nothing is written, yet the path is still picked in the dialog, so the window is
    // handed the name of a file that does not exist.
    const OpenCase& c = GetParam();
    const QString file = path("carte.dbf");
    if (c.bytes.isEmpty())
        table("carte.dbf", c.fileKind, {}, c.columns);
    else if (c.bytes != "-")
        testutil::writeFile(file, c.bytes);
    start();
    showPage(c.kind.page);
    const QString label = QLatin1String(kLabels[c.kind.page][c.origin ? 0 : 1]);
    choose(c.origin, file);
    if (c.failLine.isEmpty()) {
        EXPECT_EQ(takeBoxes(), QString());
        EXPECT_EQ(text(label), (c.origin ? QStringLiteral("Table d'origine:") : QStringLiteral("Table destination:"))
                                   + QStringLiteral("carte.dbf"));
    } else {
        // A wrong layout, a file that is not dBASE and a missing file all end in the same message,
        // and the label stays as it was at start-up.
        EXPECT_EQ(takeBoxes(), QStringLiteral("Copier des fiches|Le format de fichier|") + c.failLine);
        EXPECT_EQ(text(label), QStringLiteral("Aucune base chargée"));
    }
}

// The cases mark out what the check accepts. Extra columns after the expected ones do no harm, and
// a pupils file may stop after its first four columns. A column of another width is refused: TITRE
// at 80 or NOM at 20 is enough.
INSTANTIATE_TEST_SUITE_P(
    Files, Open,
    ::testing::Values(
        OpenCase{"PupilsAsBooks", kBooks, true, CardTable::Eleves, {}, {}, "n'est pas LIVRE"},
        OpenCase{"BooksWithExtraColumn", kBooks, false, CardTable::Livres,
                 columns(CardTable::Livres) + QList<ColumnDef>{{"PRIX", 'N', 8, 2}}, {}, ""},
        OpenCase{"NarrowTitle", kBooks, true, CardTable::Livres, columnsWith(CardTable::Livres, "TITRE", 80), {},
                 "n'est pas LIVRE"},
        OpenCase{"PupilsWithoutBooks", kPupils, true, CardTable::Eleves, columns(CardTable::Eleves).mid(0, 4), {}, ""},
        OpenCase{"LoanNameOfOtherWidth", kLoans, false, CardTable::Lecteur, columnsWith(CardTable::Lecteur, "NOM", 20),
                 {}, "n'est pas LECTEUR"},
        OpenCase{"NotDbase", kDocuments, true, CardTable::Document, {}, "ceci n'est pas une table\r\n",
                 "n'est pas DOCUMENT"},
        OpenCase{"Missing", kPupils, false, CardTable::Eleves, {}, "-", "n'est pas ELEVE"}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter is the side: true for the origin, false for the destination.
class DamagedHeader : public CopierTest, public ::testing::WithParamInterface<bool> {};

// NUMERO declared 255 wide in a file whose records are 271 bytes: read so, every text would shift.
TEST_P(DamagedHeader, ColumnsThatDoNotFitTheRecordsAreRefused)
{
    const bool origin = GetParam();
    const QString file = table("livres.dbf", CardTable::Livres, {book(1, "UN")});
    // Changes the declaration after the file has been written, so the card itself keeps its real
    // length and only the header disagrees with it.
    testutil::declareWidth(file, 0, 255);
    start();
    showPage(1);
    choose(origin, file);
    EXPECT_EQ(takeBoxes(), QStringLiteral("Copier des fiches|Le format de fichier|n'est pas LIVRE"));
    EXPECT_EQ(text(QLatin1String(kLabels[1][origin ? 0 : 1])), QStringLiteral("Aucune base chargée"));
}

INSTANTIATE_TEST_SUITE_P(Sides, DamagedHeader, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Origin" : "Destination"; });

// Runs once per header of testutil::kShortHeaders, which gives the count announced and the count
// of cards really present.
class ShortFile : public CopierTest, public ::testing::WithParamInterface<testutil::ShortHeader> {};

// Fewer cards than the header announces: an origin is told, then copied on the cards present; a
// destination, opened for writing, is repaired without a word.
TEST_P(ShortFile, OriginIsToldAndDestinationRepaired)
{
    const testutil::ShortHeader& c = GetParam();
    const QString from = table("origine.dbf", CardTable::Livres, {book(1, "UN"), book(2, "DEUX"), book(3, "TROIS")});
    // Both files are cut in the same way, so a single value of `present` describes the origin and
    // the destination below.
    testutil::announceCount(from, c.announced, c.kept);
    const QString to = table("destination.dbf", CardTable::Livres, {book(7, "SEPT"), book(8, "HUIT"), book(9, "NEUF")});
    testutil::announceCount(to, c.announced, c.kept);
    start();
    showPage(1);
    openOrigin(from);
    EXPECT_EQ(takeBoxes(), QStringLiteral("Copier des fiches|L'en-tête annonce %1 fiches|le fichier n'en contient que %2")
                               .arg(c.announced)
                               .arg(c.present));
    openDestination(to);
    // No box here means the repair was silent. It also makes sure that the box read after the copy
    // belongs to the copy.
    EXPECT_EQ(takeBoxes(), QString());
    click("btncopier");
    EXPECT_EQ(takeBoxes(), QStringLiteral("ZUK11-UTILITAIRES-COPIER DES LIVRES|FIN DE LA COPIE|%1 fiches copiées").arg(c.present));
    closeWindow();
    // With 2 cards present the list is 7, 8, 9, 10: 7 and 8 survive in the destination, and the
    // two copied cards are numbered on from 8. A count taken from the header instead would leave a
    // gap or a wrong number.
    QStringList numbers; // the cards present, then as many numbered after the last of them
    for (int n = 7; n < 7 + 2 * c.present; ++n)
        numbers << QString::number(n);
    EXPECT_EQ(column(cards(to), 0), numbers);
    zuk::DbfFile f;
    f.open(to, zuk::DbfFile::OpenMode::ReadOnly);
    EXPECT_EQ(f.announcedCount(), quint32(2 * c.present));
    // The header, the records, and the single byte that ends a dBASE file. An exact size shows
    // that no bytes of the damaged file are left behind after the last card.
    EXPECT_EQ(QFileInfo(to).size(), f.headerLength() + 2 * c.present * f.recordLength() + 1);
}

INSTANTIATE_TEST_SUITE_P(Headers, ShortFile, ::testing::ValuesIn(testutil::kShortHeaders),
                         [](const auto& info) { return "Announced" + std::to_string(info.param.announced); });

TEST_F(CopierTest, BooksDestinationInUseElsewhereIsRefused)
{
    const QString file = table("livres.dbf", CardTable::Livres, {book(1, "UN")});
    // A shared opening is enough to block the window, which wants the books destination for itself
    // alone. Once `other` is closed the same file opens, so the refusal leaves nothing behind that
    // would block a second try.
    zuk::DbfFile other;
    other.open(file, zuk::DbfFile::OpenMode::Shared);
    start();
    showPage(1);
    openDestination(file);
    EXPECT_EQ(takeBoxes(), QStringLiteral("Copier des fiches|Le format de fichier|n'est pas LIVRE"));
    other.close();
    openDestination(file);
    EXPECT_EQ(takeBoxes(), QString());
    EXPECT_EQ(text("labellivredestination"), QStringLiteral("Table destination:livres.dbf"));
    EXPECT_EQ(text("Numdestina"), QStringLiteral("1"));
}

TEST_F(CopierTest, FailedOpeningAfterAGoodOneClosesTheSideAndKeepsItsLabel)
{
    const QString good = table("bon.dbf", CardTable::Eleves, {pupil(1, "MARTIN")});
    table("mauvais.dbf", CardTable::Livres);
    start();
    openOrigin(good);
    // Makes sure a card was on display beforehand; otherwise the empty text checked below would
    // prove nothing.
    EXPECT_EQ(text("nomeleveorigine"), QStringLiteral("MARTIN"));
    openOrigin(path("mauvais.dbf"));
    EXPECT_EQ(takeBoxes(), QStringLiteral("Copier des fiches|Le format de fichier|n'est pas ELEVE"));
    // The label changes on a successful opening only, while the data shown goes away at once.
    // After a failure the label can thus name a file that is no longer open.
    EXPECT_EQ(text("labeleleveorigine"), QStringLiteral("Table d'origine:bon.dbf"));
    EXPECT_EQ(text("nomeleveorigine"), QString());
    // The page's selection reads the file that failed again.
    click("selecteleve");
    EXPECT_TRUE(takeBoxes().startsWith(QStringLiteral("erreur: ")));
}

TEST_F(CopierTest, CancelledDialogKeepsTheOpenFile)
{
    const QString file = table("livres.dbf", CardTable::Livres, {book(1, "UN"), book(2, "DEUX")});
    start();
    showPage(1);
    openOrigin(file);
    // Unlike a file that is refused, a cancelled dialog leaves the open table alone: the label and
    // the card shown are both still there.
    openOrigin(QString());
    EXPECT_EQ(takeBoxes(), QStringLiteral("message: Ouverture annulée"));
    EXPECT_EQ(text("Labellivreorigine"), QStringLiteral("Table d'origine:livres.dbf"));
    EXPECT_EQ(text("titrelivreorigine"), QStringLiteral("UN"));
}

TEST(BaseName, IsThePartAfterTheLastSeparator)
{
    // Backslash and slash both count as separators, whatever the platform, and the last of either
    // kind wins: in the mixed path it is the backslash before "document.dbf". A path that ends in
    // a separator gives an empty name, and a bare name comes back unchanged.
    const QList<std::pair<QString, QString>> cases = {
        {"C:\\ZUK11\\BASES\\livres.dbf", "livres.dbf"},
        {"/home/ecole/bases/eleves.dbf", "eleves.dbf"},
        {"C:\\ZUK11/mixte\\document.dbf", "document.dbf"},
        {"lecteur.dbf", "lecteur.dbf"},
        {"C:\\ZUK11\\", ""},
        {"", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(lenomdelabase(path), name) << path.toStdString();
}

// ------------------------------------------------------------------ copy

struct CopyCase {
    // Becomes the test's name in the report, so it may contain only letters and digits.
    const char* name;
    Kind kind;
    QList<Row> origin, destination;
    // Must stay false for loans: that page has no such LED, and the list of LED names in the test
    // has three entries.
    bool keepNumbers;   // light "Non"
    // The whole file in order, the cards that were already there included, so a copy that altered
    // or moved one of them fails too.
    Cards expected;     // the destination afterwards
    QString message;
};

class Copy : public CopierTest, public ::testing::WithParamInterface<CopyCase> {};

// Copies a whole file with no selection made. Opening the origin is enough to have all its cards
// taken.
TEST_P(Copy, AppendsEveryCardOfTheOriginAndCountsThem)
{
    const CopyCase& c = GetParam();
    const QString from = table("origine.dbf", c.kind.table, c.origin);
    const QString to = table("destination.dbf", c.kind.table, c.destination);
    start();
    showPage(c.kind.page);
    openOrigin(from);
    openDestination(to);
    if (c.keepNumbers)
        light(QStringList{"PasModifnumeleve", "Pasmodifnumliv", "pasmodifnumdoc"}[c.kind.page]);
    click("btncopier");
    EXPECT_EQ(takeBoxes(), c.message);
    // The books destination can't be opened by cards() while the window holds it, so the window
    // goes first, for every kind alike.
    closeWindow();
    EXPECT_EQ(cards(to), c.expected);
    EXPECT_EQ(cards(from).size(), c.origin.size());
}

// What book() puts after the title, document() after the number and loan() after the name, in
// display form.
const QStringList kBookTail = {"HUGO", "HACHETTE", "ROM", "CE2", "MER", "VENT", "SEL", "SOL", "BON", "1998"};
const QStringList kDocTail = {"BT", "1021", "X9", "", "0521", "A2"};
const QStringList kLoanTail = {"Léa", "CP", "L7", "ROM", "Le vent", "CE1"};

QStringList bookCard(const QString& number, const QString& title)
{
    return QStringList{number, title} + kBookTail;
}

QStringList docCard(const QString& number, const QString& subject)
{
    // kDocTail holds an empty string where the subject belongs. With the number put in front that
    // place becomes index 4, which is filled in next.
    QStringList card = QStringList{number} + kDocTail;
    card[4] = subject;
    return card;
}

// Numbering goes on from the last card in file order, not from the largest number: after 90 and 41
// come 42 and 43. A blank last number counts as 0, and so does an empty table, so the first copy
// gets 1. When numbers are kept, a blank one arrives as "0" and a duplicate such as 5 is accepted.
// Loans keep their pupil number and a missing date stays blank. An empty origin still ends with
// the normal message, for 0 cards.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Copy,
    ::testing::Values(
        CopyCase{"PupilsAfterTheLastCardNotTheLargest", kPupils,
                 {pupil(7, "MARTIN"), pupil(8, "DURAND")},
                 {pupil(90, "ANCIEN"), pupil(41, "DERNIER")},
                 false,
                 {{"90", "ANCIEN", "Léa", "CM1", "L12", "", "", ""},
                  {"41", "DERNIER", "Léa", "CM1", "L12", "", "", ""},
                  {"42", "MARTIN", "Léa", "CM1", "", "", "", ""},
                  {"43", "DURAND", "Léa", "CM1", "", "", "", ""}},
                 "ZUK11-UTILITAIRES-COPIER DES ELEVES|FIN DE LA COPIE|2 fiches copiées"},
        CopyCase{"PupilsAfterABlankNumber", kPupils,
                 {pupil(7, "MARTIN")},
                 {pupil(90, "ANCIEN"), pupil(QVariant(), "SANS")},
                 false,
                 {{"90", "ANCIEN", "Léa", "CM1", "L12", "", "", ""},
                  {"", "SANS", "Léa", "CM1", "L12", "", "", ""},
                  {"1", "MARTIN", "Léa", "CM1", "", "", "", ""}},
                 "ZUK11-UTILITAIRES-COPIER DES ELEVES|FIN DE LA COPIE|1 fiches copiées"},
        CopyCase{"BooksKeepTheirNumbers", kBooks,
                 {book(12, "LE VENT"), book(QVariant(), "SANS NUMERO"), book(5, "DOUBLE")},
                 {book(5, "EXISTANT")},
                 true,
                 {bookCard("5", "EXISTANT"), bookCard("12", "LE VENT"), bookCard("0", "SANS NUMERO"),
                  bookCard("5", "DOUBLE")},
                 "ZUK11-UTILITAIRES-COPIER DES LIVRES|FIN DE LA COPIE|3 fiches copiées"},
        CopyCase{"BooksWithSevenDigitNumbers", kBooks,
                 {book(1, "UN"), book(2, "DEUX")},
                 {book(1234567, "GRAND")},
                 false,
                 {bookCard("1234567", "GRAND"), bookCard("1234568", "UN"), bookCard("1234569", "DEUX")},
                 "ZUK11-UTILITAIRES-COPIER DES LIVRES|FIN DE LA COPIE|2 fiches copiées"},
        CopyCase{"DocumentsIntoAnEmptyTable", kDocuments,
                 {document(500, "ABEILLES"), document(17, "SOLEIL")},
                 {},
                 false,
                 {docCard("1", "ABEILLES"), docCard("2", "SOLEIL")},
                 "ZUK11-UTILITAIRES-COPIER DES DOCUMENTS|FIN DE LA COPIE|2 fiches copiées"},
        CopyCase{"LoansAsTheyAre", kLoans,
                 {loan(12, "MARTIN"), loan(12, "SANSDATE", QVariant())},
                 {loan(3, "AVANT")},
                 false,
                 {QStringList{"3", "AVANT"} + kLoanTail + QStringList{"09/03/2026", "15", "10:30"},
                  QStringList{"12", "MARTIN"} + kLoanTail + QStringList{"09/03/2026", "15", "10:30"},
                  QStringList{"12", "SANSDATE"} + kLoanTail + QStringList{"", "15", "10:30"}},
                 "ZUK11-UTILITAIRES-COPIER DES FICHES LECTEUR|FIN DE LA COPIE|2 fiches copiées"},
        CopyCase{"EmptyOrigin", kDocuments, {}, {document(4, "RESTE")}, false, {docCard("4", "RESTE")},
                 "ZUK11-UTILITAIRES-COPIER DES DOCUMENTS|FIN DE LA COPIE|0 fiches copiées"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopierTest, RunsOneAfterAnotherNumberConsecutivelyAndTheWindowFollows)
{
    const QString from = table("origine.dbf", CardTable::Livres, {book(1, "UN"), book(2, "DEUX")});
    const QString to = table("destination.dbf", CardTable::Livres, {book(10, "DIX")});
    writeReadableScheme();
    start();
    showPage(1);
    openOrigin(from);
    openDestination(to);
    click("btncopier");
    // The second run needs nothing reopened. It starts again from the first card of the origin and
    // numbers on from what the first run wrote: 10, then 11 and 12, then 13 and 14.
    click("btncopier");
    EXPECT_EQ(takeBoxes(), QStringLiteral("ZUK11-UTILITAIRES-COPIER DES LIVRES|FIN DE LA COPIE|2 fiches copiées / "
                                          "ZUK11-UTILITAIRES-COPIER DES LIVRES|FIN DE LA COPIE|2 fiches copiées"));
    // Without any further action the window shows the last card appended, number 14, which is the
    // origin's second book.
    EXPECT_EQ(text("Numdestina"), QStringLiteral("14"));
    EXPECT_EQ(text("titrelivredestination"), QStringLiteral("DEUX"));
    window->grab().save(testutil::outputDir() + QStringLiteral("/cardtransfer-copy.png"));
    closeWindow();
    EXPECT_EQ(column(cards(to), 0), (QStringList{"10", "11", "12", "13", "14"}));
}

// The destination's half shows the cards as they arrive, as often as the clock allows rather than
// after every card, and ends on the last card copied.
TEST_F(CopierTest, RunRepaintsAsTheClockGoesAndEndsOnTheLastCard)
{
    // Large enough for the number of repaints to be told apart from the number of cards.
    constexpr int kCards = 300;
    QList<Row> books;
    for (int i = 1; i <= kCards; ++i)
        books << book(i, QStringLiteral("TITRE %1").arg(i));
    const QString from = table("origine.dbf", CardTable::Livres, books);
    const QString to = table("destination.dbf", CardTable::Livres);
    start();
    showPage(1);
    openOrigin(from);
    openDestination(to);
    const QStringList watched = {"Numdestina", "titrelivredestination"};
    // The destination starts empty, so renumbering gives 1 to 300 and the last card shows "300"
    // and "TITRE 300".
    const QStringList last = {QString::number(kCards), QStringLiteral("TITRE %1").arg(kCards)};
    QList<QWidget*> texts;
    for (const QString& name : watched)
        texts << child(name);
    // Recording begins just before the click, once both files are open, so what was painted during
    // opening is not counted.
    testutil::RunPaints paints(texts);
    click("btncopier");
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(watched[i].toStdString());
        const QStringList shown = paints.of(texts[i]);
        // At least one text during the run and the final one. Fewer would mean the window stood
        // still until the end, and first() and last() could not be compared usefully.
        ASSERT_GE(shown.size(), 2);
        // Fewer than 150 paintings for 300 cards rules out a repaint after each card.
        EXPECT_LT(shown.size(), kCards / 2);
        EXPECT_NE(shown.first(), last[i]); // a card on its way, while the run went on
        EXPECT_EQ(shown.last(), last[i]);
    }
    EXPECT_EQ(takeBoxes(), QStringLiteral("ZUK11-UTILITAIRES-COPIER DES LIVRES|FIN DE LA COPIE|300 fiches copiées"));
}

// A copy that must fail on its first card. `error` is the text without the "erreur: " that
// describe() puts in front.
struct RefusedCase {
    const char* name;
    // Pupils or books only: the test builds its origin card and picks its LED for these two pages.
    Kind kind;
    QList<Row> destination;
    QList<ColumnDef> destinationColumns;
    bool keepNumbers;
    QString error;
};

class Refused : public CopierTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, AppendsNothingAndShowsNoEndMessage)
{
    const RefusedCase& c = GetParam();
    const QList<Row> origin = c.kind.page == 0 ? QList<Row>{pupil(1, "UN")} : QList<Row>{book(1, "UN")};
    const QString from = table("origine.dbf", c.kind.table, origin);
    const QString to = table("destination.dbf", c.kind.table, c.destination, c.destinationColumns);
    start();
    showPage(c.kind.page);
    openOrigin(from);
    openDestination(to);
    if (c.keepNumbers)
        light(c.kind.page == 0 ? QStringLiteral("PasModifnumeleve") : QStringLiteral("Pasmodifnumliv"));
    click("btncopier");
    // The comparison is on the whole text, so an end message shown after the error would make it
    // fail.
    EXPECT_EQ(takeBoxes(), QStringLiteral("erreur: ") + c.error);
    closeWindow();
    // The count of cards is the same as before: the card that could not be numbered left no blank
    // record behind.
    EXPECT_EQ(cards(to).size(), c.destination.size());
}

// 12.5 is displayed as "12,5" and is refused as a whole number even when numbers are kept, so the
// last number is read in both modes. 9999 + 1 = 10000 needs five digits where the column has four.
// 32767 + 1 = 32768 is one more than a signed 16-bit number can hold.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Refused,
    ::testing::Values(
        RefusedCase{"LastNumberWithDecimals", kBooks, {book(12.5, "DEMI")}, columnsWith(CardTable::Livres, "NUMERO", 10, 2),
                    false, "'12,5' n'est pas une valeur entière correcte"},
        RefusedCase{"LastNumberWithDecimalsAlsoWhenKept", kBooks, {book(12.5, "DEMI")},
                    columnsWith(CardTable::Livres, "NUMERO", 10, 2), true, "'12,5' n'est pas une valeur entière correcte"},
        RefusedCase{"NumberWiderThanItsColumn", kBooks, {book(9999, "PLEIN")}, columnsWith(CardTable::Livres, "NUMERO", 4),
                    false, "La valeur 10000 ne tient pas dans le champ 'NUMERO' (N(4,0))"},
        RefusedCase{"PupilBeyondSixteenBits", kPupils, {pupil(32767, "DERNIER")}, {}, false,
                    "Le numéro 32768 ne tient pas dans le champ 'NUMERO' (de -32768 à 32767) : "
                    "la fiche n'a pas été ajoutée"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopierTest, FailureOnTheFifthCardKeepsTheFourBefore)
{
    QList<Row> origin;
    // All the pupils have number 1, so the numbers 1 to 4 found later can come only from the copy.
    // "CŒUR" is the fifth card, and "SIX" after it shows whether the run goes on past a failure.
    for (const char* nom : {"UN", "DEUX", "TROIS", "QUATRE", "CŒUR", "SIX"})
        origin << pupil(1, QString::fromUtf8(nom));
    const QString from = table("origine.dbf", CardTable::Eleves, origin);
    const QString to = table("destination.dbf", CardTable::Eleves, {}, {}, 0x02); // code page 850: no Œ
    start();
    openOrigin(from);
    openDestination(to);
    click("btncopier");
    const QString shown = takeBoxes();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("erreur: "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Œ"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("FIN DE LA COPIE")));
    // Read while the window is still open: the pupils destination, unlike that of the books, is
    // not held for exclusive use.
    const Cards got = cards(to);
    EXPECT_EQ(column(got, 0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(column(got, 1), (QStringList{"UN", "DEUX", "TROIS", "QUATRE"}));
    // The card that failed is not left pending: the next card copied takes the next number.
    type("selectioneleve", "SIX");
    light("Lednom");
    click("selecteleve");
    click("btncopier");
    EXPECT_EQ(takeBoxes(), QStringLiteral("ZUK11-UTILITAIRES-COPIER DES ELEVES|FIN DE LA COPIE|1 fiches copiées"));
    // The last card in the file is number 4, so "SIX" gets 5. A half-written card left over from
    // the failure would have shown up here as an extra record or a skipped number.
    EXPECT_EQ(cards(to).last().mid(0, 2), (QStringList{"5", "SIX"}));
}

// The two halves are tested on two pages: documents have a destination but no origin, loans an
// origin but no destination. Each ends in the error box instead of a message that 0 cards were
// copied.
TEST_F(CopierTest, CopyWithoutOriginOrDestinationCopiesNothing)
{
    const QString from = table("origine.dbf", CardTable::Document, {document(1, "UN")});
    const QString to = table("destination.dbf", CardTable::Document);
    start();
    showPage(2);
    openDestination(to);
    click("btncopier");
    EXPECT_TRUE(takeBoxes().startsWith(QStringLiteral("erreur: ")));
    showPage(3);
    openOrigin(table("prets.dbf", CardTable::Lecteur, {loan(1, "UN")}));
    click("btncopier");
    EXPECT_TRUE(takeBoxes().startsWith(QStringLiteral("erreur: ")));
    EXPECT_TRUE(cards(to).isEmpty());
}

TEST_F(CopierTest, SameFileAsOriginAndDestination)
{
    const QString pupils = table("eleves.dbf", CardTable::Eleves, {pupil(1, "UN"), pupil(2, "DEUX")});
    const QString books = table("livres.dbf", CardTable::Livres, {book(1, "UN")});
    start();
    openOrigin(pupils);
    openDestination(pupils);
    click("btncopier");
    // The run stops after the two cards the file held at the start. It does not go on to copy the
    // cards it has just appended, which would never end.
    EXPECT_EQ(takeBoxes(), QStringLiteral("ZUK11-UTILITAIRES-COPIER DES ELEVES|FIN DE LA COPIE|2 fiches copiées"));
    EXPECT_EQ(column(cards(pupils), 1), (QStringList{"UN", "DEUX", "UN", "DEUX"}));
    // The copies are numbered on from 2, so they become 3 and 4.
    EXPECT_EQ(column(cards(pupils), 0), (QStringList{"1", "2", "3", "4"}));
    // The books destination is opened for exclusive use, which the open origin prevents.
    showPage(1);
    openOrigin(books);
    openDestination(books);
    EXPECT_EQ(takeBoxes(), QStringLiteral("Copier des fiches|Le format de fichier|n'est pas LIVRE"));
}

// The demo suite's tables, books and documents with their production indexes.
TEST_F(CopierTest, CopiesEveryKindBetweenTheDemoBases)
{
    // The counts are given as books, pupils, documents, loans, first for the "demo" base and then
    // for the "import" base. The table below is in page order, with pupils first, so 20 and 8
    // there are the second numbers of the two lists.
    demo::writeDemoSuite(path("suite"), {30, 20, 25, 15}, {12, 8, 10, 6});
    start();
    EXPECT_EQ(takeBoxes(), QString());
    // For each page, the file name used on both sides, the cards in the destination beforehand,
    // the cards to be copied, and the words that end the first line of the message.
    const struct {
        int page;
        const char* table;
        int before, copied;
        const char* title;
    } kinds[] = {{0, "eleves.dbf", 20, 8, "ELEVES"},
                 {1, "livres.dbf", 30, 12, "LIVRES"},
                 {2, "document.dbf", 25, 10, "DOCUMENTS"},
                 {3, "lecteur.dbf", 15, 6, "FICHES LECTEUR"}};
    // All four copies run in the same window one after another, with the earlier pages' files
    // still open.
    for (const auto& k : kinds) {
        showPage(k.page);
        openOrigin(path("suite/import/") + QLatin1String(k.table));
        openDestination(path("suite/demo/") + QLatin1String(k.table));
        click("btncopier");
        EXPECT_EQ(takeBoxes(), QStringLiteral("ZUK11-UTILITAIRES-COPIER DES %1|FIN DE LA COPIE|%2 fiches copiées")
                                   .arg(QLatin1String(k.title))
                                   .arg(k.copied));
    }
    closeWindow();
    for (const auto& k : kinds) {
        const Cards origin = cards(path("suite/import/") + QLatin1String(k.table));
        const Cards got = cards(path("suite/demo/") + QLatin1String(k.table));
        // Stops the test when cards are lacking, because the loops below index `got` up to before
        // + copied - 1.
        ASSERT_EQ(got.size(), k.before + k.copied) << k.table;
        // Renumbered from the last card on; every other column as in the origin (the pupils'
        // books are not copied).
        const int columnsCopied = k.page == 0 ? 4 : int(origin[0].size());
        for (int i = 0; i < k.copied; ++i) {
            const QStringList card = got[k.before + i];
            // Loans are left out because their first column is the pupil's number and is not
            // renumbered.
            if (k.page < 3) {
                // For pupils, got[19] is the last card from before the copy. The first copied card
                // must have its number plus 1, the second its number plus 2.
                EXPECT_EQ(card[0].toInt(), got[k.before - 1][0].toInt() + 1 + i) << k.table;
            }
            // The first column is skipped on both sides. For pupils the comparison covers columns
            // 1 to 3, for the other kinds all columns up to the last.
            EXPECT_EQ(card.mid(1, columnsCopied - 1), origin[i].mid(1, columnsCopied - 1)) << k.table;
        }
    }
}

// ------------------------------------------------------------------ selection

struct SelectCase {
    const char* name;
    Kind kind;
    // With null the LEDs stay as they are at start-up: a field is already lit for books, documents
    // and loans, but none for pupils.
    const char* led;    // null: light none
    QString criterion;
    QStringList kept;   // second field of the cards copied
};

// Gives the CopierTest helpers to tests that run once per SelectCase.
class Select : public CopierTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(Select, CopiesTheCardsWhoseFieldContainsTheCriterion)
{
    const SelectCase& c = GetParam();
    QList<Row> rows;
    switch (c.kind.page) {
    case 0:
        // Two names begin with the same letters in different case, and the classes divide the
        // pupils in another way than the names do, so each LED gives its own result.
        rows = {pupil(1, "Dupont", "CP"), pupil(2, "DUPRE", "CE1"), pupil(3, "MARTIN", "CP")};
        break;
    case 1:
        // The authors hold a quote, a percent sign and an underscore, which have a meaning of
        // their own in SQL text and patterns. "DARC" is there to differ from "D'ARC" by the quote
        // alone.
        rows = {book(1, "LA PUCELLE", "D'ARC"), book(2, "MARC", "DARC"), book(3, "POURCENT", "100% HUGO", "DOC"),
                book(4, "SOULIGNE", "A_B", "ROM")};
        break;
    case 2:
        // "BTJ" contains "BT" without being equal to it, and "WAPIT" does not contain it.
        rows = {document(1, "SOLEIL", "BTJ"), document(2, "LUNE", "BT"), document(3, "TOURNESOL", "WAPIT")};
        break;
    case 3:
        // Two dates are in March, of different years, and one in April, so the month can be
        // searched for as part of the displayed date.
        rows = {loan(1, "MARS", QDate(2026, 3, 9)), loan(2, "AVRIL", QDate(2026, 4, 1)),
                loan(3, "MARS2", QDate(2025, 3, 2))};
        break;
    }
    const QString from = table("origine.dbf", c.kind.table, rows);
    const QString to = table("destination.dbf", c.kind.table);
    start();
    showPage(c.kind.page);
    openOrigin(from);
    if (c.led)
        light(QLatin1String(c.led));
    // Both lists are in page order, and a name in one belongs with the name at the same place in
    // the other.
    const char* edits[] = {"selectioneleve", "selectorigine", "selectiondoc", "selectionlecteur"};
    const char* buttons[] = {"selecteleve", "Btnselect", "btnselectiondoc", "Selectlecteur"};
    type(QLatin1String(edits[c.kind.page]), c.criterion);
    click(QLatin1String(buttons[c.kind.page]));
    // Opened after the selection on purpose: selecting needs the origin alone, and opening a
    // destination must not undo it.
    openDestination(to);
    click("btncopier");
    // The end message is not checked here; the result is judged by the cards in the destination.
    takeBoxes();
    closeWindow();
    // Documents are recognised by their subject in column 4, as their second column holds the
    // series. The other kinds have their title or name in column 1.
    EXPECT_EQ(column(cards(to), c.kind.page == 2 ? 4 : 1), c.kept);
    // The selection and the copy leave the origin file with all its cards.
    EXPECT_EQ(cards(from).size(), rows.size());
}

// Matching ignores case and looks anywhere in the field: "dup" finds "Dupont" and "DUPRE", "/03/"
// finds both March dates. "_" keeps only the author "A_B", where a wildcard would have let all
// four books through. An empty criterion keeps all cards, and so does a criterion typed while no
// LED is lit.
INSTANTIATE_TEST_SUITE_P(
    Criteria, Select,
    ::testing::Values(
        SelectCase{"PupilsByName", kPupils, "Lednom", "dup", {"Dupont", "DUPRE"}},
        SelectCase{"PupilsByClass", kPupils, "ledclasse", "CP", {"Dupont", "MARTIN"}},
        SelectCase{"PupilsWithoutLitLed", kPupils, nullptr, "CP", {"Dupont", "DUPRE", "MARTIN"}},
        SelectCase{"BooksByAuthorWithQuote", kBooks, "Ledauteur", "D'ARC", {"LA PUCELLE"}},
        SelectCase{"BooksByPublisherEmpty", kBooks, nullptr, "", {"LA PUCELLE", "MARC", "POURCENT", "SOULIGNE"}},
        SelectCase{"BooksPercentIsPlain", kBooks, "Ledauteur", "0%", {"POURCENT"}},
        SelectCase{"BooksUnderscoreIsPlain", kBooks, "Ledauteur", "_", {"SOULIGNE"}},
        SelectCase{"BooksByGenre", kBooks, "Ledgenre", "DOC", {"POURCENT"}},
        SelectCase{"DocumentsBySeries", kDocuments, nullptr, "BT", {"SOLEIL", "LUNE"}},
        SelectCase{"DocumentsByKeyWord", kDocuments, "ledmotcle", "SOL", {"SOLEIL", "TOURNESOL"}},
        SelectCase{"LoansByDate", kLoans, "leddatelecteur", "/03/", {"MARS", "MARS2"}},
        SelectCase{"LoansByName", kLoans, nullptr, "MARS", {"MARS", "MARS2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The books are opened after the pupils, so a selection that used the last file opened, and not
// that of its own page, would go wrong here.
TEST_F(CopierTest, EachPageSelectsInItsOwnFile)
{
    const QString pupils = table("eleves.dbf", CardTable::Eleves, {pupil(1, "MARTIN"), pupil(2, "DURAND")});
    const QString books = table("livres.dbf", CardTable::Livres, {book(1, "UN")});
    const QString to = table("destination.dbf", CardTable::Eleves);
    start();
    openOrigin(pupils);
    showPage(1);
    openOrigin(books);
    showPage(0);
    light("Lednom");
    type("selectioneleve", "durand");
    // The edit turns what is typed into capitals, so the criterion is already "DURAND" before the
    // button is clicked.
    EXPECT_EQ(child<QLineEdit>("selectioneleve")->text(), QStringLiteral("DURAND"));
    click("selecteleve");
    EXPECT_EQ(takeBoxes(), QString());
    // Selecting reads the origin again but leaves its label alone.
    EXPECT_EQ(text("labeleleveorigine"), QStringLiteral("Table d'origine:eleves.dbf"));
    openDestination(to);
    click("btncopier");
    EXPECT_EQ(column(cards(to), 1), QStringList{"DURAND"});
}

TEST_F(CopierTest, RemovingACardFromTheSelectionLeavesTheOriginFile)
{
    const QString from = table("origine.dbf", CardTable::Document,
                               {document(1, "UN"), document(2, "DEUX"), document(3, "TROIS")});
    const QString to = table("destination.dbf", CardTable::Document);
    start();
    showPage(2);
    openOrigin(from);
    // Delete acts on the cards loaded in the window. They can be thinned out by hand before a
    // copy, without a criterion and without touching the file.
    child<zuk::DBNavigator>("navdocorigine")->btnClick(zuk::NavButton::Delete);
    // The question is answered with a yes by the fixture, as the card shown next proves: "DEUX"
    // has taken the place of "UN".
    EXPECT_EQ(takeBoxes(), QStringLiteral("question: Supprimer l'enregistrement ?"));
    EXPECT_EQ(text("sujetdocorigine"), QStringLiteral("DEUX"));
    openDestination(to);
    click("btncopier");
    EXPECT_EQ(column(cards(to), 4), (QStringList{"DEUX", "TROIS"}));
    // All three cards are still in the origin file, although the copy took just two.
    EXPECT_EQ(column(cards(from), 4), (QStringList{"UN", "DEUX", "TROIS"}));
}

TEST_F(CopierTest, SelectionWithoutOriginReachesTheErrorBox)
{
    start();
    showPage(3);
    // With no file chosen there is nothing to read, and the failure must come up as a box the user
    // can read. The copy button is tried next in the same window, to show that it is still working
    // after the first error.
    click("Selectlecteur");
    EXPECT_TRUE(takeBoxes().startsWith(QStringLiteral("erreur: ")));
    click("btncopier");
    EXPECT_TRUE(takeBoxes().startsWith(QStringLiteral("erreur: ")));
}

} // namespace
