/*
 * Checks speech-balloon hints at two levels. The first tests work on a loose window with its own
 * settings and compare geometry, size, region and rendered pixels with worked numbers, without
 * showing it. The later ones send tool tip, mouse and paint events to a widget on a white
 * full-screen background and look at the hint window that results. That window, the current
 * settings, the hook and the simulated system libraries are shared by the whole process, so the
 * fixture resets the system before and after each test, and loops cancel one hint before the next
 * falls due.
 */
#include "controls/Balloon.h"

#include "common/TestUtil.h"
#include "platform/app/Hint.h"
#include "platform/system/SystemLibrary.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>
#include <memory>

namespace {

using zuk::Rect;

// Goes through TColor so that a pixel compares directly with the cl constants.
TColor pixel(const QImage& image, int x, int y)
{
    return zuk::fromQColor(image.pixelColor(x, y));
}

QImage whiteImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A balloon window on its own settings, not shown.
struct LooseBalloon {
    // Declared before `window` because members are destroyed in reverse order: the window keeps a
    // pointer to these settings and must go first.
    TBalloonSettings settings;
    TBalloonWindow window;

    explicit LooseBalloon(int depth, TBalloonPosition position = bpAboveLeft, TBalloonShape shape = bsRoundRect)
    {
        settings.ShadowDepth = TShadowDepth(depth);
        settings.Shape = shape;
        settings.MaxPixels = 200;
        window.settings = &settings;
        window.ActualPosition = position;
        window.FillColor = clYellow;
        window.FrameColor = clBlack;
    }
};

// Text size as the balloon measures it.
QSize measured(const QWidget& window, const QString& text, int width)
{
    // The width is raised to at least 1 because callers subtract margins from it, and the height
    // of 1 << 20 is large enough never to limit the text, so only the width decides where lines
    // wrap.
    return QFontMetrics(window.font(), &window)
        .boundingRect(QRect(0, 0, qMax(1, width), 1 << 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
        .size();
}

// InitDrawutil follows the change of libraries here and in withoutEntries(), so that it runs
// against the set now in force. Calling it first would leave it with the earlier one.
void resetSystem()
{
    zuk::systemlibrary::reset();
    InitDrawutil();
}

// The system without SetWindowRgn (and, with `registry` false, without RegQueryValueEx).
void withoutEntries(bool regions, bool registry)
{
    if (!regions)
        zuk::systemlibrary::setModule(QStringLiteral("user.exe"), {});
    if (!registry)
        zuk::systemlibrary::setModule(QStringLiteral("krnl386.exe"), {});
    InitDrawutil();
}

// The stem takes 15 pixels of width and 19 of height on the cursor's side, and the shadow takes
// `depth` on the right and at the bottom. Above left at depth 8, the body ends at 200 - 8 - 15 =
// 177 and 100 - 8 - 19 = 73, and the tip is at (192, 92). The stem's base starts 6 pixels in from
// the body's side and is 20 wide: 177 - 6 = 171, then 151.
TEST(BalloonWindow, GeometryForEachPosition)
{
    struct Case {
        TBalloonPosition position;
        int depth;
        Rect body;
        QPoint tip, base1, base2;
    };
    // Window 200 x 100.
    const Case cases[] = {
        {bpAboveLeft, 8, {0, 0, 177, 73}, {192, 92}, {171, 72}, {151, 72}},
        {bpAboveRight, 8, {15, 0, 192, 73}, {0, 92}, {21, 72}, {41, 72}},
        {bpBelowLeft, 8, {0, 19, 177, 92}, {192, 0}, {171, 19}, {151, 19}},
        {bpBelowRight, 8, {15, 19, 192, 92}, {0, 0}, {21, 19}, {41, 19}},
        {bpAboveLeft, 0, {0, 0, 185, 81}, {200, 100}, {179, 80}, {159, 80}},
        {bpBelowRight, 16, {15, 19, 184, 84}, {0, 0}, {21, 19}, {41, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << int(c.position) << " depth " << c.depth);
        LooseBalloon b(c.depth, c.position);
        b.window.resize(200, 100);
        const TBalloonGeometry g = b.window.CalcGeometry();
        EXPECT_EQ(g.body, c.body);
        EXPECT_EQ(g.stem[0], c.tip);
        EXPECT_EQ(g.stem[1], c.base1);
        EXPECT_EQ(g.stem[2], c.base2);
        // The text keeps 9 pixels from each side of the body: a body of 177 x 73 leaves 159 x 55.
        Rect text = c.body;
        text.inflate(-9);
        EXPECT_EQ(g.text, text);
    }
}

// Expected sizes are worked out from the text as measured() sees it, then a few outcomes are
// checked again without that formula. A narrow limit makes the text wrap, but a single word longer
// than the limit cannot be broken and widens the balloon past it.
TEST(BalloonWindow, SizeFollowsTextDepthAndLimit)
{
    const QString words = QStringLiteral("Numéro du livre à importer dans la base courante de la bibliothèque");
    const QString longWord = QStringLiteral("Anticonstitutionnellementettoutcequisuitencoreplus");
    struct Case {
        const char* name;
        QString text;
        int depth;
        int cursorX;
        int maxPixels;
    };
    const int screen = zuk::screenSize().width();
    const Case cases[] = {
        {"one letter", QStringLiteral("a"), 8, 100, 200},
        {"limited by MaxPixels", words, 8, 100, 150},
        {"no shadow", words, 0, 100, 150},
        {"room to the right", words, 8, 30, 2000},
        {"room to the left", words, 8, screen - 30, 2000},
        {"word longer than the limit", longWord, 8, 100, 80},
        {"line breaks", QStringLiteral("Première ligne\nSeconde"), 4, 100, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the caption, because the size is fixed when the caption is set and depends on
        // the room beside the cursor.
        QCursor::setPos(c.cursorX, 200);
        LooseBalloon b(c.depth);
        b.settings.MaxPixels = int16_t(c.maxPixels);
        b.window.setCaption(c.text);
        // The 33 is 15 for the stem plus 9 on both sides of the text. At depth 8 that makes 41, so
        // a limit of 150 wraps the text at 109.
        const int m = c.depth + 33;
        // The wider side of the cursor counts, since the balloon can open either way. With the
        // cursor at 30 on a screen 1024 wide the room is 994, which then replaces the limit of
        // 2000.
        const int room = qMax(c.cursorX, screen - c.cursorX);
        const QSize text = measured(b.window, c.text, qMin(c.maxPixels, room) - m);
        // No balloon is narrower than 59, whatever its depth. The 38 in the height is 19 for the
        // stem, 18 around the text and one pixel to spare.
        EXPECT_EQ(b.window.width(), qMax(59, text.width() + m));
        EXPECT_EQ(b.window.height(), text.height() + c.depth + 38);
    }

    QCursor::setPos(100, 200);
    LooseBalloon one(8);
    one.window.setCaption(QStringLiteral("a"));
    EXPECT_EQ(one.window.width(), 59);
    LooseBalloon wrapped(8);
    wrapped.settings.MaxPixels = 150;
    wrapped.window.setCaption(words);
    EXPECT_LE(wrapped.window.width(), 150);
    EXPECT_GT(wrapped.window.height(), 2 * QFontMetrics(wrapped.window.font()).height());
    LooseBalloon unbroken(8);
    unbroken.settings.MaxPixels = 80;
    unbroken.window.setCaption(longWord);
    EXPECT_GT(unbroken.window.width(), 80);
}

// The body covers 0 to 99 by 0 to 59, right and bottom edges excluded. In row 66 the stem runs
// from x = 80 to about 93, so (87, 66) is inside; in row 62 it ends near 86, so (110, 62) is not.
// The last argument moves body and stem together: with 5 the last body pixel goes from (99, 59) to
// (104, 64).
TEST(BalloonWindow, RegionOfEachShape)
{
    const Rect body{0, 0, 100, 60};
    const std::array<QPoint, 3> stem{QPoint(120, 80), QPoint(80, 59), QPoint(60, 59)};
    LooseBalloon round(8, bpAboveLeft, bsRoundRect);
    LooseBalloon square(8, bpAboveLeft, bsRectangle);
    const QRegion r = round.window.CreateBalloonRgn(body, stem, 0);
    const QRegion s = square.window.CreateBalloonRgn(body, stem, 0);
    const QRegion moved = square.window.CreateBalloonRgn(body, stem, 5);
    struct Case {
        const char* name;
        const QRegion& region;
        QPoint point;
        bool inside;
    };
    const Case cases[] = {
        {"round corner cut", r, {0, 0}, false},
        {"round edge middle", r, {50, 0}, true},
        {"round right edge excluded", r, {100, 30}, false},
        {"stem", r, {87, 66}, true},
        {"beside the stem", r, {110, 62}, false},
        {"square corner", s, {0, 0}, true},
        {"square last pixel", s, {99, 59}, true},
        {"moved leaves the corner", moved, {2, 2}, false},
        {"moved corner", moved, {5, 5}, true},
        {"moved last pixel", moved, {104, 64}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.region.contains(c.point), c.inside);
    }
}

// A pixel is black where x + y is even: 7 + 7 = 14 gives black and 7 + 6 = 13 gives white.
TEST(BalloonWindow, ShadowPatternIsHalfTone)
{
    InitBalloon();
    ASSERT_NE(ShadowPattern, nullptr);
    const struct {
        int x, y;
        TColor colour;
    } cases[] = {{0, 0, clBlack}, {1, 0, clWhite}, {7, 7, clBlack}, {7, 6, clWhite}, {3, 5, clBlack}};
    for (const auto& c : cases)
        EXPECT_EQ(pixel(*ShadowPattern, c.x, c.y), c.colour) << c.x << "," << c.y;
}

// Above left, 200 x 100, depth 8: body (0, 0, 177, 73), shadow body (8, 8, 185, 81).
TEST(BalloonWindow, PaintsBodyFrameAndShadow)
{
    InitBalloon();
    struct Case {
        const char* name;
        int depth;
        TBalloonShadowStyle style;
        QPoint evenShadow, oddShadow;
        TColor even, odd;
    };
    // The shadow probes lie outside the body but inside its shadow: x = 180 is between 177 and
    // 185, and y = 76 is between 73 and 81. In the shaded style the parity of x + y decides, so
    // 180 + 40 = 220 is black and 181 + 40 = 221 is white. With depth 0 the body reaches 185, so
    // the probes move to 190 and 191, where nothing is drawn.
    const Case cases[] = {
        {"shaded", 8, ssShaded, {180, 40}, {181, 40}, clBlack, clWhite},
        {"solid", 8, ssSolid, {180, 40}, {181, 40}, clBlack, clBlack},
        {"no shadow", 0, ssShaded, {190, 40}, {191, 40}, clWhite, clWhite},
        {"shaded below the body", 8, ssShaded, {40, 76}, {40, 77}, clBlack, clWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LooseBalloon b(c.depth);
        b.settings.ShadowStyle = c.style;
        b.window.resize(200, 100);
        // RenderBalloon takes a picture of what lies behind the window and returns it with the
        // balloon drawn over it, which is why the untouched pixels are expected to stay white.
        const QImage image = b.window.RenderBalloon(whiteImage(b.window.size()));
        EXPECT_EQ(pixel(image, c.evenShadow.x(), c.evenShadow.y()), c.even);
        EXPECT_EQ(pixel(image, c.oddShadow.x(), c.oddShadow.y()), c.odd);
        EXPECT_EQ(pixel(image, 0, 0), clWhite);      // rounded corner shows what lies behind
        EXPECT_EQ(pixel(image, 60, 0), clBlack);     // frame
        EXPECT_EQ(pixel(image, 60, 5), clYellow);    // body
        EXPECT_EQ(pixel(image, 199, 99), clWhite);   // beyond the stem's shadow
    }
}

TEST(BalloonWindow, DrawsTextAndAmpersandInsideTextRectangle)
{
    LooseBalloon b(8);
    b.window.FontColor = clRed;
    b.window.setCaption(QStringLiteral("&&&&&&&&"));
    const TBalloonGeometry g = b.window.CalcGeometry();
    const QImage image = b.window.RenderBalloon(whiteImage(b.window.size()));
    // Red text over the yellow body: glyph pixels lose their green.
    int red = 0;
    int redOutside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // White and yellow both have full green and the black frame has no red, so only text
            // passes this test, softened glyph edges included when they are more red than yellow.
            if (c.red() > 128 && c.green() < 128)
                (g.text.contains({x, y}) ? red : redOutside)++;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(redOutside, 0);
    // Eight ampersands, none taken as a mnemonic.
    EXPECT_EQ(g.text.width(), measured(b.window, b.window.caption(), 500).width());
}

// Rendering reports the shortage by throwing, but a paint of the window, here through grab(), must
// keep the exception to itself, since Qt does not support exceptions leaving an event handler.
// Once bitmaps are back the same window renders again.
TEST(BalloonWindow, PaintWithoutBitmapsKeepsTheWindow)
{
    LooseBalloon b(8);
    b.window.setCaption(QStringLiteral("Fiche"));
    zuk::setBitmapsAvailable(false);
    EXPECT_THROW(b.window.RenderBalloon(whiteImage(b.window.size())), zuk::OutOfResources);
    EXPECT_NO_THROW(b.window.grab());
    // The switch is global, so it goes back on before the last check and for the tests that
    // follow.
    zuk::setBitmapsAvailable(true);
    EXPECT_EQ(b.window.RenderBalloon(whiteImage(b.window.size())).size(), b.window.size());
}

// A position is two flags, below and right, which SplitPosition and JoinPosition convert both
// ways. PlaceAtCursor puts the corner with the stem at the cursor: above left, (300 - 100, 200 -
// 50) = (200, 150). Only below right is moved one pixel further each way, to (301, 201).
TEST(BalloonWindow, PlacementHelpers)
{
    struct Case {
        TBalloonPosition position;
        int below, right;
        QPoint topLeft;
    };
    // A 100 x 50 window with the cursor at (300, 200).
    const Case cases[] = {
        {bpAboveLeft, 0, 0, {200, 150}},
        {bpAboveRight, 0, 1, {300, 150}},
        {bpBelowLeft, 1, 0, {200, 200}},
        {bpBelowRight, 1, 1, {301, 201}},
    };
    for (const Case& c : cases) {
        // Starts at -1, which is no valid flag, so an output left unset shows up as a failure.
        int below = -1;
        int right = -1;
        SplitPosition(c.position, below, right);
        EXPECT_EQ(below, c.below);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(JoinPosition(below, right), c.position);
        Rect r{0, 0, 100, 50};
        PlaceAtCursor(r, c.position, {300, 200});
        EXPECT_EQ(r, (Rect{c.topLeft.x(), c.topLeft.y(), c.topLeft.x() + 100, c.topLeft.y() + 50}));
    }
}

// Gives each test a white window over the whole screen with one widget that has a tool tip, so
// that what lies behind a balloon is known and hints can be made due at any screen position.
class BalloonHintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSystem();
        InitBalloon();
        zuk::setShowHints(true);
        // Without a frame the window's contents start at screen (0, 0), so coordinates inside the
        // background are also screen coordinates.
        background.setWindowFlag(Qt::FramelessWindowHint);
        QPalette p = background.palette();
        p.setColor(QPalette::Window, Qt::white);
        background.setPalette(p);
        background.setAutoFillBackground(true);
        background.setGeometry(QRect(QPoint(0, 0), zuk::screenSize()));
        target = new QWidget(&background);
        target->setGeometry(100, 100, 200, 100);
        // Written with a carriage return and line feed; the captions checked later hold a line
        // feed alone.
        target->setToolTip(QStringLiteral("Numéro de la fiche\r\nà importer"));
        background.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&background));
    }

    void TearDown() override
    {
        // The hint is cancelled while its component and settings still exist, then the component
        // goes, and the system is restored last.
        zuk::cancelHint();
        hint.reset();
        resetSystem();
    }

    void makeHint(TBalloonPosition position, TBalloonBehaviors behavior)
    {
        // When a test calls this again, the new component is built before the assignment destroys
        // the old one. The old one's end must therefore leave the new settings in force, which
        // ActivationSwitchesTheHintWindowClass checks.
        hint = std::make_unique<TBalloonHint>();
        hint->SetPosition(position);
        hint->SetBehavior(behavior);
    }

    // The tool tip of `target` falls due with the cursor at `cursor` (screen coordinates).
    bool hintDue(QPoint cursor)
    {
        QCursor::setPos(cursor);
        // Sent straight to `target`, so there is no hover delay and the cursor may lie outside the
        // widget, as (400, 300) does in some tests.
        QHelpEvent event(QEvent::ToolTip, target->mapFromGlobal(cursor), cursor);
        return QApplication::sendEvent(target, &event);
    }

    // Null both when there is no hint window and when it is the plain kind, so the tests use it to
    // tell which class is in force.
    TBalloonHintWindow* balloon() const { return qobject_cast<TBalloonHintWindow*>(zuk::hintWindow()); }
    bool shown() const { return balloon() && balloon()->isVisible(); }

    void move(QPoint cursor)
    {
        QMouseEvent event(QEvent::MouseMove, target->mapFromGlobal(cursor), cursor, Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        // Grows by one per move, so that each event is later than the one before.
        event.setTimestamp(++timestamp);
        QApplication::sendEvent(target, &event);
    }

    QWidget background;
    QWidget* target = nullptr;
    std::unique_ptr<TBalloonHint> hint;
    quint64 timestamp = 1000;
};

// A negative MaxWidth is a share of the screen: -4 gives a quarter, 256 pixels on a screen 1024
// wide.
TEST_F(BalloonHintTest, DefaultsAndProperties)
{
    hint = std::make_unique<TBalloonHint>();
    const int screen = zuk::screenSize().width();
    EXPECT_EQ(hint->Position(), bpAboveRight);
    EXPECT_EQ(hint->ShadowDepth(), 8);
    EXPECT_EQ(hint->ShadowStyle(), ssShaded);
    EXPECT_EQ(hint->Shape(), bsRoundRect);
    EXPECT_EQ(hint->MaxWidth(), -4);
    EXPECT_EQ(hint->MaxPixels(), screen / 4);
    EXPECT_EQ(hint->Color(), zuk::hintColor());
    EXPECT_EQ(hint->Style(), hsDefault);
    EXPECT_EQ(hint->Behavior(), bbAll);
    EXPECT_EQ(hint->BorderColor(), clBlack);
    EXPECT_TRUE(hint->Active());

    // Settable by name, as a form would.
    EXPECT_TRUE(hint->setProperty("Position", QVariant::fromValue(bpBelowRight)));
    EXPECT_EQ(hint->Position(), bpBelowRight);
    // Depths are limited to 16, so 30 is stored as 16 rather than refused.
    EXPECT_TRUE(hint->setProperty("ShadowDepth", 30));
    EXPECT_EQ(hint->ShadowDepth(), 16);
    EXPECT_TRUE(hint->setProperty("Color", int(clYellow)));
    EXPECT_EQ(hint->property("Color").toInt(), clYellow);
}

// A value of -n means the screen's width divided by n and is stored as given. A positive value is
// pixels, cut to the screen when it is stored: on a screen 800 wide, 1000 becomes 800. Zero stays
// zero.
TEST_F(BalloonHintTest, MaxWidthRules)
{
    hint = std::make_unique<TBalloonHint>();
    const int screen = zuk::screenSize().width();
    const struct {
        int value, stored, pixels;
    } cases[] = {
        {-4, -4, screen / 4}, {1000, qMin(1000, screen), qMin(1000, screen)}, {-1, -1, screen}, {0, 0, 0},
        {300, 300, 300},
    };
    for (const auto& c : cases) {
        hint->SetMaxWidth(c.value);
        EXPECT_EQ(hint->MaxWidth(), c.stored) << c.value;
        EXPECT_EQ(hint->MaxPixels(), c.pixels) << c.value;
    }
}

// What is read back can differ from what was set. Without SetWindowRgn the regions bit is dropped,
// and without RegQueryValueEx the system style reads as the default one; the custom style depends
// on neither.
TEST_F(BalloonHintTest, BehaviorAndStyleFollowTheSystem)
{
    const struct {
        const char* name;
        bool regions, registry;
        int behaviorRead;
        int styleRead;
    } cases[] = {
        {"full system", true, true, bbAll, hsSystem},
        {"no SetWindowRgn", false, true, bbAll & ~behaviorBit(bbUseRegions), hsSystem},
        {"no RegQueryValueEx", true, false, bbAll, hsDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // withoutEntries() only takes libraries away, so each case starts again from the full
        // system.
        resetSystem();
        withoutEntries(c.regions, c.registry);
        TBalloonBase base;
        base.SetBehavior(bbAll);
        base.SetStyle(hsSystem);
        EXPECT_EQ(base.Behavior(), c.behaviorRead);
        EXPECT_EQ(base.Style(), c.styleRead);
        base.SetStyle(hsCustom);
        EXPECT_EQ(base.Style(), hsCustom);
    }
}

// Follows the shared hint window as components are activated, deactivated and destroyed. An active
// component installs the balloon class and its own settings; when the last one goes, the plain
// class returns and no settings remain.
TEST_F(BalloonHintTest, ActivationSwitchesTheHintWindowClass)
{
    hint = std::make_unique<TBalloonHint>();
    EXPECT_EQ(zuk::hintWindowClass(), &zuk::newHintWindow<TBalloonHintWindow>);
    ASSERT_NE(balloon(), nullptr);
    EXPECT_EQ(balloon()->settings, &hint->settings());
    EXPECT_EQ(BalloonSettings, &hint->settings());

    // A guarded pointer, to see that activating an already active component still destroys the
    // window and makes a new one.
    QPointer<zuk::HintWindow> first = zuk::hintWindow();
    hint->SetActive(true);
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(balloon(), nullptr);

    hint->SetActive(false);
    EXPECT_FALSE(hint->Active());
    EXPECT_EQ(balloon(), nullptr);
    ASSERT_NE(zuk::hintWindow(), nullptr);

    // With hints off only the class changes.
    zuk::setShowHints(false);
    hint->SetActive(true);
    // No window exists while hints are off. The class chosen meanwhile is used once they are
    // turned on again.
    EXPECT_EQ(zuk::hintWindow(), nullptr);
    EXPECT_EQ(zuk::hintWindowClass(), &zuk::newHintWindow<TBalloonHintWindow>);
    zuk::setShowHints(true);
    EXPECT_NE(balloon(), nullptr);

    // Destroying an older component leaves the newer one's balloons.
    auto older = std::make_unique<TBalloonHint>();
    hint = std::make_unique<TBalloonHint>();
    // The older component must compare the current settings with its own before clearing anything;
    // otherwise the newer balloon would lose the settings it points to.
    older.reset();
    EXPECT_EQ(BalloonSettings, &hint->settings());
    ASSERT_NE(balloon(), nullptr);
    EXPECT_EQ(balloon()->settings, &hint->settings());

    hint.reset();
    EXPECT_EQ(BalloonSettings, nullptr);
    EXPECT_EQ(zuk::hintWindowClass(), &zuk::newHintWindow<zuk::HintWindow>);
    ASSERT_NE(zuk::hintWindow(), nullptr);
    EXPECT_EQ(balloon(), nullptr);
    // Hints then show in the plain window.
    EXPECT_TRUE(hintDue({300, 200}));
    EXPECT_TRUE(zuk::hintWindow()->isVisible());
    EXPECT_EQ(zuk::hintWindow()->caption(), QStringLiteral("Numéro de la fiche\nà importer"));
}

// The event is answered by the balloon alone, so Qt's own tool tip must stay hidden. The position
// (301, 201) is the cursor plus the one pixel that below right adds.
TEST_F(BalloonHintTest, ToolTipShowsAsBalloonAtTheCursor)
{
    makeHint(bpBelowRight, 0);
    EXPECT_TRUE(hintDue({300, 200}));
    ASSERT_TRUE(shown());
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_EQ(balloon()->caption(), QStringLiteral("Numéro de la fiche\nà importer"));
    EXPECT_EQ(balloon()->pos(), QPoint(301, 201));
    EXPECT_EQ(balloon()->ActualPosition, bpBelowRight);
    EXPECT_EQ(balloon()->FillColor, zuk::hintColor());
    EXPECT_EQ(balloon()->FrameColor, clWindowFrame);
    EXPECT_EQ(balloon()->font().family(), DefaultHintFont->family());

    // A key cancels it.
    QTest::keyClick(target, Qt::Key_A);
    EXPECT_FALSE(shown());
    // A widget without a tool tip of its own shows its parent's.
    auto* child = new QWidget(target);
    child->setGeometry(0, 0, 50, 50);
    // Sent to the child, whose own tool tip is empty, so the text has to come from `target`.
    QHelpEvent event(QEvent::ToolTip, {5, 5}, child->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(child, &event);
    EXPECT_TRUE(shown());

    // With a hint pause the hint waits for it; a cancel drops it.
    zuk::cancelHint();
    // A minute is far longer than the test runs, so the hint stays pending. The event still counts
    // as handled, and the pause returns to 0 because the other tests expect hints at once.
    zuk::setHintPause(60000);
    EXPECT_TRUE(hintDue({300, 200}));
    EXPECT_FALSE(shown());
    zuk::cancelHint();
    zuk::setHintPause(0);
}

// Every case sets the same colours and font, but only the custom style may use them. The others
// must show the hint or system colours in spite of them.
TEST_F(BalloonHintTest, LookByStyle)
{
    const TColor infoBk = zuk::sysColor(zuk::ColorInfoBk);
    const TColor infoText = zuk::sysColor(zuk::ColorInfoText);
    const struct {
        const char* name;
        THintStyle style;
        TColor fill, frame, text;
    } cases[] = {
        {"default", hsDefault, zuk::hintColor(), clWindowFrame, clWindowText},
        {"custom", hsCustom, clAqua, clRed, clMaroon},
        {"system", hsSystem, infoBk, clWindowFrame, infoText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeHint(bpAboveRight, 0);
        hint->SetStyle(c.style);
        hint->SetColor(clAqua);
        hint->SetBorderColor(clRed);
        hint->SetFontColor(clMaroon);
        QFont arial(QStringLiteral("Arial"));
        arial.setPixelSize(11);
        hint->SetFont(arial);
        hintDue({300, 300});
        ASSERT_TRUE(shown());
        EXPECT_EQ(balloon()->FillColor, c.fill);
        EXPECT_EQ(balloon()->FrameColor, c.frame);
        EXPECT_EQ(balloon()->FontColor, c.text);
        const QImage image = balloon()->grab().toImage();
        const TBalloonGeometry g = balloon()->CalcGeometry();
        // Thirty pixels along the top edge is past the rounded corner, and four below it is still
        // within the 9 pixels kept free of text. Colours such as clWindowFrame name a system
        // colour, so they are turned into RGB before they can match a pixel.
        EXPECT_EQ(pixel(image, g.body.left + 30, g.body.top), zuk::colorToRGB(c.frame));
        EXPECT_EQ(pixel(image, g.body.left + 30, g.body.top + 4), zuk::colorToRGB(c.fill));
        if (c.style == hsCustom) {
            EXPECT_EQ(balloon()->font().pixelSize(), 11);
        }
        zuk::cancelHint();
    }
}

// The balloon takes the wanted side as long as it fits and flips each direction on its own when it
// does not. Below the cursor it starts one pixel lower: with a height of 80 on a screen of 768, a
// cursor at 687 gives 688 to 768, which fits, and 688 goes one over and flips above.
TEST_F(BalloonHintTest, FlipsAtScreenEdges)
{
    const QSize screen = zuk::screenSize();
    makeHint(bpBelowRight, 0);
    hintDue({300, 300});
    const int w = balloon()->width();
    const int h = balloon()->height();
    const struct {
        const char* name;
        QPoint cursor;
        TBalloonPosition actual;
    } cases[] = {
        {"room everywhere", {300, 300}, bpBelowRight},
        {"near the bottom", {300, screen.height() - 10}, bpAboveRight},
        {"near the right", {screen.width() - 10, 300}, bpBelowLeft},
        {"near both", {screen.width() - 10, screen.height() - 10}, bpAboveLeft},
        {"bottom exactly on the edge", {300, screen.height() - h - 1}, bpBelowRight},
        {"one pixel over", {300, screen.height() - h}, bpAboveRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each show is a new one, so the side is chosen from the wanted position and not from the
        // last flip.
        zuk::cancelHint();
        hintDue(c.cursor);
        ASSERT_TRUE(shown());
        EXPECT_EQ(balloon()->ActualPosition, c.actual);
        Rect r{0, 0, w, h};
        PlaceAtCursor(r, c.actual, c.cursor);
        EXPECT_EQ(balloon()->pos(), QPoint(r.left, r.top));
    }
}

// With the behaviour set, a hint that falls due while any of the three buttons is held is dropped,
// and the next one after the release shows again. Without it a held button makes no difference,
// though MouseButtonDown() still reports it.
TEST_F(BalloonHintTest, NoShowWhileAMouseButtonIsDown)
{
    const struct {
        TBalloonBehaviors behavior;
        Qt::MouseButton button;
        bool shows;
    } cases[] = {
        {behaviorBit(bbNoShowMouseDown), Qt::LeftButton, false},
        {behaviorBit(bbNoShowMouseDown), Qt::RightButton, false},
        {behaviorBit(bbNoShowMouseDown), Qt::MiddleButton, false},
        {0, Qt::LeftButton, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.button));
        makeHint(bpBelowRight, c.behavior);
        QTest::mousePress(target, c.button, {}, {10, 10});
        EXPECT_TRUE(MouseButtonDown());
        hintDue(target->mapToGlobal(QPoint(10, 10)));
        EXPECT_EQ(shown(), c.shows);
        QTest::mouseRelease(target, c.button, {}, {10, 10});
        EXPECT_FALSE(MouseButtonDown());
        hintDue(target->mapToGlobal(QPoint(10, 10)));
        EXPECT_TRUE(shown());
        zuk::cancelHint();
    }
}

// Here the window's mask gives the balloon its outline, so no hook is needed. The mask includes
// the shadow, which starts 8 pixels below the body's top; that is why the far right pixel of row 0
// is left out.
TEST_F(BalloonHintTest, RegionModeShapesTheWindowAndSetsNoHook)
{
    makeHint(bpAboveRight, behaviorBit(bbUseRegions));
    hintDue({300, 300});
    ASSERT_TRUE(shown());
    EXPECT_EQ(BalloonHook, nullptr);
    EXPECT_EQ(BalloonWindowHandle, nullptr);
    const TBalloonGeometry g = balloon()->CalcGeometry();
    const QRegion mask = balloon()->mask();
    EXPECT_FALSE(mask.contains(QPoint(g.body.left, g.body.top)));        // rounded corner
    EXPECT_TRUE(mask.contains(QPoint(g.body.left + 30, g.body.top + 5)));  // body
    EXPECT_TRUE(mask.contains(QPoint(g.body.right + 2, g.body.top + 30))); // shadow
    EXPECT_FALSE(mask.contains(QPoint(balloon()->width() - 1, 0)));        // beyond the shadow

    // A later show in hook mode removes the shape.
    zuk::cancelHint();
    hint->SetBehavior(0);
    hintDue({300, 300});
    EXPECT_TRUE(balloon()->mask().isEmpty());
    EXPECT_NE(BalloonHook, nullptr);
}

// In hook mode without SetWindowRgn the first mouse move is only noted and the second hides the
// balloon. Where SetWindowRgn exists, moves leave it shown even with regions turned off.
TEST_F(BalloonHintTest, HookModeMouseMoves)
{
    const struct {
        const char* name;
        bool setWindowRgn;
        bool shownAfterFirst, shownAfterSecond;
    } cases[] = {
        {"without SetWindowRgn", false, true, false},
        {"with SetWindowRgn, regions off", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSystem();
        withoutEntries(c.setWindowRgn, true);
        makeHint(bpBelowRight, bbAll);
        EXPECT_EQ(hint->Behavior() & behaviorBit(bbUseRegions), c.setWindowRgn ? behaviorBit(bbUseRegions) : 0);
        // Clears the bit in both cases, so that both run in hook mode and differ only in what the
        // system offers.
        hint->SetBehavior(hint->Behavior() & ~behaviorBit(bbUseRegions));
        // The second round shows that each show starts with MouseMoveSeen cleared; a flag left
        // from the first would hide the balloon one move too early.
        for (int show = 0; show < 2; ++show) {
            hintDue({150, 150});
            ASSERT_TRUE(shown());
            EXPECT_NE(BalloonHook, nullptr);
            EXPECT_EQ(BalloonWindowHandle, balloon());
            EXPECT_FALSE(MouseMoveSeen);
            move({151, 150});
            EXPECT_EQ(shown(), c.shownAfterFirst);
            move({152, 150});
            EXPECT_EQ(shown(), c.shownAfterSecond);
            zuk::cancelHint();
            // Holds also when the second move has already hidden the balloon before the cancel.
            EXPECT_EQ(BalloonHook, nullptr);
            EXPECT_EQ(BalloonWindowHandle, nullptr);
        }
    }
}

// The balloon opens at (321, 321), over `under` and clear of `away`. With bbHideOnPaint, a paint
// hides it only when it comes from another widget beneath it and its rectangle is not empty. A
// press on a title bar hides it without any behaviour set.
TEST_F(BalloonHintTest, HookModeButtonsAndPaint)
{
    auto* under = new QWidget(&background);
    under->setGeometry(300, 300, 200, 200);
    // Children added to a window that is already visible stay hidden until they are shown.
    under->show();
    auto* away = new QWidget(&background);
    away->setGeometry(0, 500, 50, 50);
    away->show();
    const struct {
        const char* name;
        TBalloonBehaviors behavior;
        std::function<void(TBalloonHintWindow*)> act;
        bool shownAfter;
    } cases[] = {
        {"paint under the balloon", behaviorBit(bbHideOnPaint), [&](auto*) { under->repaint(); }, false},
        {"paint under, without the behaviour", 0, [&](auto*) { under->repaint(); }, true},
        {"paint elsewhere", behaviorBit(bbHideOnPaint), [&](auto*) { away->repaint(); }, true},
        {"the balloon's own paint", behaviorBit(bbHideOnPaint), [](auto* b) { b->repaint(); }, true},
        {"empty update rectangle", behaviorBit(bbHideOnPaint),
         [&](auto*) {
             QPaintEvent event(QRect{});
             QApplication::sendEvent(under, &event);
         },
         true},
        {"title bar press", 0,
         [&](auto*) {
             QMouseEvent event(QEvent::NonClientAreaMouseButtonPress, {5, 5}, under->mapToGlobal(QPoint(5, 5)),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(under, &event);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeHint(bpBelowRight, c.behavior);
        hintDue({320, 320});
        ASSERT_TRUE(shown());
        // repaint() and sendEvent() finish before they return, so the balloon's state can be
        // checked at once.
        c.act(balloon());
        EXPECT_EQ(shown(), c.shownAfter);
        zuk::cancelHint();
    }
}

// Reads the half-tone, the cut corner and the fill from a balloon really on screen, where the
// white comes from the window behind it instead of a supplied image.
TEST_F(BalloonHintTest, ShownBalloonOverTheScreen)
{
    makeHint(bpAboveLeft, 0);
    hintDue({400, 300});
    ASSERT_TRUE(shown());
    const QImage image = balloon()->grab().toImage();
    const TBalloonGeometry g = balloon()->CalcGeometry();
    // Over the white window behind it: a half-tone shadow to the right of the body.
    const int x = g.body.right + 3;
    // Moves down one row when x + y would be odd, so that the probe lands on a black pixel
    // wherever the body ends: x = 180 keeps row 30, and x = 181 takes row 31.
    const int y = g.body.top + 30 + ((x + g.body.top + 30) % 2);
    EXPECT_EQ(pixel(image, x, y), clBlack);
    EXPECT_EQ(pixel(image, x + 1, y), clWhite);
    EXPECT_EQ(pixel(image, 0, 0), clWhite);
    EXPECT_EQ(pixel(image, g.body.left + 30, g.body.top + 5), zuk::colorToRGB(zuk::hintColor()));
}

// Writes one PNG per case for a person to look at; the test itself checks only that the balloon
// shows and the file is saved. The last case asks for a shaded shadow of depth 0, which leaves
// none to draw.
TEST_F(BalloonHintTest, PicturesForReview)
{
    const QString dir = testutil::outputDir() + QStringLiteral("/controls");
    QDir().mkpath(dir);
    const struct {
        const char* file;
        TBalloonPosition position;
        TBalloonShadowStyle shadow;
        TBalloonShape shape;
        int depth;
    } cases[] = {
        {"balloon-above-left-shaded", bpAboveLeft, ssShaded, bsRoundRect, 8},
        {"balloon-above-right-solid", bpAboveRight, ssSolid, bsRoundRect, 8},
        {"balloon-below-left-rectangle", bpBelowLeft, ssShaded, bsRectangle, 8},
        {"balloon-below-right-no-shadow", bpBelowRight, ssShaded, bsRoundRect, 0},
    };
    QImage behind(300, 140, QImage::Format_RGB32);
    // Squares of 10 pixels in two pale colours, so the pictures show which parts let the
    // background through.
    for (int y = 0; y < behind.height(); ++y)
        for (int x = 0; x < behind.width(); ++x)
            behind.setPixel(x, y, ((x / 10 + y / 10) % 2) ? qRgb(230, 230, 250) : qRgb(200, 220, 200));
    for (const auto& c : cases) {
        makeHint(c.position, 0);
        hint->SetShadowStyle(c.shadow);
        hint->SetShape(c.shape);
        hint->SetShadowDepth(c.depth);
        hintDue({400, 300});
        ASSERT_TRUE(shown());
        TBalloonHintWindow* b = balloon();
        const QImage image = b->RenderBalloon(behind.copy(0, 0, b->width(), b->height()));
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + QLatin1String(c.file) + QStringLiteral(".png")));
        zuk::cancelHint();
    }
}

} // namespace
