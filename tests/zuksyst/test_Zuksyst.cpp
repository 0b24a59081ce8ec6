// The suite library through its exported C functions, on a suite directory the test writes.
#include "platform/profile/Cp1252.h"
#include "platform/profile/IniFile.h"
#include "zuksyst/zuksyst.h"

#include "common/TestUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <dlfcn.h>
#include <memory>
#include <gtest/gtest.h>

namespace {

// A length-prefixed text to pass in.
struct In {
    // Byte 0 holds the length and the text follows: "Été" becomes 3 and then three bytes. The text
    // must exist in Windows 1252 and have at most 255 characters, the most that the length byte
    // can tell.
    explicit In(const QString& text)
    {
        const QByteArray b = *zuk::toCp1252(text);
        bytes[0] = static_cast<unsigned char>(b.size());
        std::copy(b.begin(), b.end(), bytes + 1);
    }
    // Lets an In stand directly as an argument. The pointer lasts as long as the In, which for a
    // temporary is until the end of the full call.
    operator const unsigned char*() const { return bytes; }
    unsigned char bytes[ZUK_TEXT_ROOM] = {};
};

// Calls a library function that gives a text and has no other argument, and decodes the result.
QString out(void (*function)(unsigned char*))
{
    unsigned char room[ZUK_TEXT_ROOM];
    // A function that writes nothing leaves a length of 170 (0xAA), which cannot pass for an empty
    // text.
    std::fill(std::begin(room), std::end(room), 0xAA);
    function(room);
    return zuk::fromCp1252(QByteArray(reinterpret_cast<const char*>(room + 1), room[0]));
}

// The library looks for this name in the suite directory, so one constant serves tests that each
// have their own folder.
const In kIni(QStringLiteral("ZUK2.INI"));

// LECODE also takes the name of the settings file, so out() cannot call it.
QString lecode(const In& ini)
{
    unsigned char room[ZUK_TEXT_ROOM];
    LECODE(ini, room);
    return zuk::fromCp1252(QByteArray(reinterpret_cast<const char*>(room + 1), room[0]));
}

// Runs `answer` on the next modal widget of type T to become active (polled from the event loop).
template <class T>
void whenModal(std::function<void(T*)> answer)
{
    // A modal call such as AFFCHOIX blocks in an event loop of its own. The answer is therefore
    // armed before the call, and this timer runs it from inside that loop.
    auto* timer = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, answer] {
        // The cast accepts subclasses: an answer armed for QDialog would also take a QFileDialog
        // or a QMessageBox, whichever is active first.
        T* w = qobject_cast<T*>(QApplication::activeModalWidget());
        // Only ticks without a match are counted: after 500 of them, about 5 seconds at 10 ms
        // each, the next one ends the polling.
        if (w || ++*tries > 500) {
            // Stopped before the answer runs, since an answer may open another modal dialog, whose
            // loop would let the timer fire again. The deletion is deferred because this code runs
            // from the timer's own signal.
            timer->stop();
            timer->deleteLater();
        }
        if (w)
            answer(w);
    });
    timer->start(10);
}

// Clicks the button named `name` among the children of `dialog`.
void click(QWidget* dialog, const char* name)
{
    auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
    // Ends this helper only: the caller goes on after a missing button.
    ASSERT_TRUE(button) << name;
    button->click();
}

// Shows the suite's logo and returns its window.
QWidget* showLogo()
{
    AFFILOGO();
    // AFFILOGO returns nothing, so the window is looked up by its object name. The test for
    // visibility passes over a logo that was closed but still exists.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("logoZuk") && w->isVisible())
            return w;
    return nullptr;
}

// Gives each test a suite directory of its own and leads the library to it through ZUK11_DIR.
// GoogleTest builds a new fixture for each test, so no settings file passes from one to the next.
// The variable does outlive the fixture, and TearDown clears it even after a failed assertion.
class SuiteDir : public ::testing::Test {
protected:
    void SetUp() override { qputenv("ZUK11_DIR", dir.path().toLocal8Bit()); }
    void TearDown() override { qunsetenv("ZUK11_DIR"); }

    QString path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }
    // Written in Windows 1252, as the library expects, so `text` may hold only characters of that
    // set.
    void writeIni(const QString& text) const { testutil::writeFile(path("ZUK2.INI"), *zuk::toCp1252(text)); }
    QString iniText() const { return zuk::fromCp1252(testutil::readFile(path("ZUK2.INI"))); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(SuiteDir, SuiteDirectoryEndsWithASeparator)
{
    EXPECT_EQ(out(QUELDIR), dir.path() + u'/');
    // The library reads the variable at each call: the same function now gives the folder in the
    // user's data directory.
    qunsetenv("ZUK11_DIR");
    EXPECT_EQ(out(QUELDIR),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/zuk11/"));
    EXPECT_TRUE(out(VERSIONETNOM).startsWith(QStringLiteral("ZUK 11 - version ")));
}

TEST_F(SuiteDir, SchoolNameAndColourSchemeComeFromTheSettingsFile)
{
    writeIni(QStringLiteral("[General]\r\nEcole=École du Cœur-Vaillant\r\ncouleur1=255\r\ncouleur2=16711680\r\n"
                            "couleur3=abc\r\n"));
    EXPECT_EQ(lecode(kIni), QStringLiteral("École du Cœur-Vaillant"));
    EXPECT_EQ(lecode(In(QStringLiteral("zuk2.ini"))), QString()) << "another file, which does not exist";

    struct Row { const char* name; uint32_t (*function)(const unsigned char*); uint32_t expected; };
    // Red is the low byte and blue the third one: 255 * 65536 = 16711680. A value that is no
    // number, a missing key and a missing file all give the same default.
    const Row rows[] = {
        {"COULTEXTE", COULTEXTE, 255},          // red, in the low byte
        {"COULFOND", COULFOND, 16711680},      // blue
        {"COULBOITE", COULBOITE, 15007485},    // not a number
        {"COULGRILLE", COULGRILLE, 15007485},  // missing
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.function(kIni), r.expected) << r.name;
    EXPECT_EQ(COULTEXTE(In(QStringLiteral("absent.ini"))), 15007485u);
}

TEST_F(SuiteDir, CurrentBaseAndItsTables)
{
    QDir().mkpath(path("base"));
    QDir().mkpath(path("vieille"));
    // The only table on disk, with its name in capitals: the library must give the name as it
    // stands there, and the lower-case one where no file exists.
    testutil::writeFile(path("vieille/LIVRES.DBF"), "x");
    struct Row {
        const char* name;
        const char* ini;
        QString base;
        QString folder;
        QString livres;
    };
    // The key is written `base` in the first row and `Base` in the third, and both are read. In
    // the third, Perdue is not listed under [Bases], so the first listed base, Démo, takes its
    // place.
    const Row rows[] = {
        {"named current base", "[General]\r\nbase=Autre\r\n[Bases]\r\nDémo=base\r\nAutre=vieille\r\n", QStringLiteral("Autre"),
         path("vieille"), path("vieille/LIVRES.DBF")},
        {"first listed when none is named", "[Bases]\r\nDémo=base\r\nAutre=vieille\r\n", QStringLiteral("Démo"), path("base"),
         path("base/livres.dbf")},
        {"first listed when the named one is unknown", "[General]\r\nBase=Perdue\r\n[Bases]\r\nDémo=base\r\n",
         QStringLiteral("Démo"), path("base"), path("base/livres.dbf")},
        {"absolute folder", "[Bases]\r\nLoin=/srv/école\r\n", QStringLiteral("Loin"), QStringLiteral("/srv/école"),
         QStringLiteral("/srv/école/livres.dbf")},
        {"no base: the suite directory", "", QString(), dir.path(), path("livres.dbf")},
    };
    for (const Row& r : rows) {
        // The file changes between calls of one process, so a value that the library kept from the
        // row before would fail here.
        writeIni(QString::fromUtf8(r.ini));
        EXPECT_EQ(out(NOMBASE), r.base) << r.name;
        EXPECT_EQ(out(BASELIVR), r.livres) << r.name;
        EXPECT_EQ(out(BASEELEV), r.folder + QStringLiteral("/eleves.dbf")) << r.name;
        EXPECT_EQ(out(BASEDOC), r.folder + QStringLiteral("/document.dbf")) << r.name;
        EXPECT_EQ(out(BASELECTEUR), r.folder + QStringLiteral("/lecteur.dbf")) << r.name;
    }
}

TEST_F(SuiteDir, ATextThatDoesNotFitIsNeverCut)
{
    // The folder has 5 + 250 = 255 characters and would fit alone, but /livres.dbf brings the path
    // to 266. The base's name still comes back, while the path is given as an empty text.
    const QString longFolder = QStringLiteral("/srv/") + QString(250, u'x');
    writeIni(QStringLiteral("[Bases]\r\nLongue=%1\r\n").arg(longFolder));
    EXPECT_EQ(out(NOMBASE), QStringLiteral("Longue"));
    EXPECT_EQ(out(BASELIVR), QString());
    // Each é is one byte in Windows 1252, so this name is one byte over the limit of 255.
    writeIni(QStringLiteral("[General]\r\nEcole=%1\r\n").arg(QString(256, u'é')));
    EXPECT_EQ(lecode(kIni), QString());
}

TEST_F(SuiteDir, ChoosingABaseAmongTheKnownOnes)
{
    // The comment, the empty line and the other keys are there to be found unchanged afterwards.
    // Longue's folder has 251 characters, and /livres.dbf brings its path to 262, over the limit.
    const QString before = QStringLiteral("; bases de l'école\r\n[General]\r\nEcole=Jules-Ferry\r\nBase=Démo\r\n\r\n"
                                          "[Bases]\r\nDémo=base\r\nAncienne=vieille\r\nLongue=/%1\r\n")
                               .arg(QString(250, u'x'));
    writeIni(before);

    // Cancel keeps the current base.
    whenModal<QDialog>([](QDialog* w) { click(w, "annuler"); });
    // 0 reports that no base was chosen, and the settings file must not have been rewritten in any
    // way.
    EXPECT_EQ(AFFCHOIX(), 0);
    EXPECT_EQ(iniText(), before);

    // A base whose paths do not fit is refused with a message and the dialog stays open.
    QStringList listed;
    QString refusal;
    whenModal<QDialog>([&](QDialog* w) {
        auto* list = w->findChild<QListWidget*>(QStringLiteral("bases"));
        // An item shows more than the base's name: the part before the long dash is kept.
        for (int i = 0; i < list->count(); ++i)
            listed.append(list->item(i)->text().section(QStringLiteral(" — "), 0, 0));
        // Row 2 is Longue, which is refused; row 1, Ancienne, is then accepted and ends the
        // dialog.
        list->setCurrentRow(2);
        // Armed before the click, because the refusal opens inside it and click() returns only
        // once the message is closed.
        whenModal<QMessageBox>([&](QMessageBox* box) {
            refusal = box->text();
            box->buttons().first()->click();
        });
        click(w, "choisir");
        ASSERT_TRUE(w->isVisible());
        list->setCurrentRow(1);
        click(w, "choisir");
    });
    EXPECT_EQ(AFFCHOIX(), 1);
    EXPECT_EQ(listed, QStringList({QStringLiteral("Démo"), QStringLiteral("Ancienne"), QStringLiteral("Longue")}));
    EXPECT_TRUE(refusal.contains(QStringLiteral("255"))) << refusal.toStdString();
    EXPECT_EQ(out(NOMBASE), QStringLiteral("Ancienne"));
    EXPECT_EQ(out(BASEELEV), path("vieille/eleves.dbf"));
    QString expected = before;
    expected.replace(QStringLiteral("Base=Démo"), QStringLiteral("Base=Ancienne"));
    EXPECT_EQ(iniText(), expected) << "only the current base changed";
}

TEST_F(SuiteDir, ChoosingAnotherFolderHoldingABase)
{
    writeIni(QStringLiteral("[General]\r\nBase=Démo\r\n[Bases]\r\nDémo=base\r\n"));
    QDir().mkpath(path("vide"));
    // One table is enough for the folder to be taken as a base.
    testutil::writeFile(path("2027/eleves.dbf"), "x");

    auto pickFolder = [](const QString& folder) {
        whenModal<QFileDialog>([folder](QFileDialog* files) {
            files->setDirectory(folder);
            // QFileDialog makes accept() protected, so it is called through QDialog, where it is
            // public. The call is virtual and still runs the file dialog's own version.
            static_cast<QDialog*>(files)->accept();
        });
    };
    QString warning;
    whenModal<QDialog>([&](QDialog* choice) {
        pickFolder(path("vide"));
        // Armed together with the answer to the file dialog. Each waits for its own type of
        // widget, so the folder is picked first and the warning closed after it, all within the
        // click below.
        whenModal<QMessageBox>([&](QMessageBox* box) {
            warning = box->text();
            box->buttons().first()->click();
        });
        click(choice, "autreDossier");
        pickFolder(path("2027"));
        click(choice, "autreDossier");
    });
    EXPECT_EQ(AFFCHOIX(), 1);
    EXPECT_TRUE(warning.contains(QStringLiteral("ne contient pas de base"))) << warning.toStdString();
    // The new base takes the name of its folder, and the settings file keeps the folder's full
    // path, not one relative to the suite directory.
    EXPECT_EQ(out(NOMBASE), QStringLiteral("2027"));
    EXPECT_EQ(out(BASEELEV), path("2027/eleves.dbf"));
    EXPECT_EQ(zuk::IniFile(path("ZUK2.INI")).readString("Bases", "2027"), path("2027"));
}

TEST_F(SuiteDir, MessageShowsTheTitleAndBothLines)
{
    QString title, text;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        box->buttons().first()->click();
    });
    // Œ has a place in Windows 1252 but not in Latin-1, so this text also shows which of the two
    // the library decodes.
    AFFMESSA(In(QStringLiteral("Copie terminée")), In(QStringLiteral("12 fiches copiées")), In(QStringLiteral("Œuvres comprises")));
    EXPECT_EQ(title, QStringLiteral("Copie terminée"));
    EXPECT_EQ(text, QStringLiteral("12 fiches copiées\nŒuvres comprises"));
}

// A message is wide enough for its whole title, whatever its lines.
TEST_F(SuiteDir, MessageIsWideEnoughForItsTitle)
{
    const struct {
        const char* title;
        const char* line1;
        const char* line2;
    } messages[] = {{"Importer des fiches", "Le format de fichier", "n'est pas LIVRE"},
                    {"ZUK11-UTILITAIRES-IMPORTER DES ELEVES", "FIN DE LA COPIE", "3 fiches copiées"}};
    for (const auto& m : messages) {
        SCOPED_TRACE(m.title);
        int width = 0;
        whenModal<QMessageBox>([&](QMessageBox* box) {
            // Read while the box is still shown, since the click on the next line ends it.
            width = box->width();
            box->buttons().first()->click();
        });
        AFFMESSA(In(QString::fromUtf8(m.title)), In(QString::fromUtf8(m.line1)), In(QString::fromUtf8(m.line2)));
        EXPECT_GE(width, testutil::titleBarWidth(QString::fromUtf8(m.title)));
    }
}

TEST_F(SuiteDir, LogoShowsWithoutTakingTheFocusClicksOrWaiting)
{
    QWidget* logo = showLogo();
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    // Clicks go through it to the window beneath, on the window system's own window too.
    ASSERT_TRUE(logo->windowHandle());
    EXPECT_TRUE(logo->windowHandle()->flags() & Qt::WindowTransparentForInput);
    // Activation itself is the window system's: the offscreen platform activates every window.
    EXPECT_TRUE(logo->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Nothing else closes the logo here, and one left visible could be taken by a later showLogo()
    // for its own.
    logo->close();
}

// On a real X server, a click on the logo, pressed by the server's test extension, reaches the
// window beneath. Run under Xvfb (see CMakeLists.txt); skipped on other platforms.
TEST_F(SuiteDir, ClickOnTheLogoReachesTheWindowBeneath)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    // Loaded at run time, so the tests need neither library to link, and a machine without them
    // skips this test.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!x11 || !xtst)
        GTEST_SKIP() << "needs libX11 and libXtst";
    // The casts restate the C signatures with the display as a plain pointer, which spares the X11
    // headers.
    const auto openDisplay = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    const auto closeDisplay = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
    const auto flush = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XFlush"));
    const auto motion = reinterpret_cast<int (*)(void*, int, int, int, unsigned long)>(dlsym(xtst, "XTestFakeMotionEvent"));
    const auto button = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(xtst, "XTestFakeButtonEvent"));
    ASSERT_TRUE(openDisplay && closeDisplay && flush && motion && button);

    // A window filled by an edit, under the logo.
    QWidget window;
    // Covers the usable screen, so that the edit lies beneath the logo wherever it appears.
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(window.rect());
    // Counts the presses that reach the edit; returning false lets each event go on to it.
    struct Presses : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            count += e->type() == QEvent::MouseButtonPress;
            return false;
        }
    } presses;
    edit->installEventFilter(&presses);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget* logo = showLogo();
    ASSERT_TRUE(logo);
    // Both windows must be on the screen before the click is sent, or it could land elsewhere.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(logo));

    // A connection of the test's own beside Qt's; the null name means the server given by DISPLAY.
    void* display = openDisplay(nullptr);
    ASSERT_TRUE(display);
    const QPoint at = logo->geometry().center();
    // Moves the pointer to the middle of the logo (-1 stands for the screen it is on), then
    // presses and releases button 1, without delay.
    motion(display, -1, at.x(), at.y(), 0);
    button(display, 1, 1, 0);
    button(display, 1, 0, 0);
    // Xlib keeps requests in a buffer: without this, the click might not leave the process and the
    // wait below would run out.
    flush(display);
    EXPECT_TRUE(QTest::qWaitFor([&] { return presses.count > 0; }, 2000));
    closeDisplay(display);
    logo->close();
}

TEST(ZuksystLibrary, ExportsOnlyTheSuiteFunctions)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(ZUKSYST_FILE)});
    ASSERT_TRUE(nm.waitForFinished(-1));
    QStringList names;
    // A line of nm reads "address type name", so the third part is kept: "0000000000001139 T
    // NOMBASE" gives NOMBASE.
    for (const QString& line : QString::fromLatin1(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        names.append(line.section(u' ', 2));
    names.sort();
    // The comparison is exact: a helper that becomes visible fails it, and a new suite function
    // must be added here in alphabetical order.
    EXPECT_EQ(names, QStringList({"AFFCHOIX", "AFFILOGO", "AFFMESSA", "BASEDOC", "BASEELEV", "BASELECTEUR", "BASELIVR",
                                  "COULBOITE", "COULFOND", "COULGRILLE", "COULTEXTE", "LECODE", "NOMBASE", "QUELDIR",
                                  "VERSIONETNOM"}));
}
