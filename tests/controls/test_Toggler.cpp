/*
 * Tests the LED radio button through simulated mouse and keyboard input, direct setter calls, a
 * generated form and pixels of grabbed pictures. The fixture builds a small window in which
 * buttons share or differ in parent and group, and most behaviour tests compare the checked states
 * of the whole set after an action. The picture tests mainly use the button that is alone in its
 * group, so that checking it disturbs no other. They rely on the white window background and black
 * text set up by the fixture to tell ink from background.
 */
#include "controls/Toggler.h"

#include "common/TestUtil.h"
#include "controls/Drawutil.h"
#include "tests/controls/StatePictures.h"
#include "ui_LedForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TColor pixel(const QImage& image, int x, int y)
{
    return zuk::fromQColor(image.pixelColor(x, y));
}

// A window with two groups under one parent and a second parent with its own group 0.
class TogglerTest : public ::testing::Test {
protected:
    // Qt delivers focus and shortcuts properly only to an active window, so the setup waits for
    // activation. If that fails, the fatal assertion makes GoogleTest skip the test body. The
    // keyboard state is cleared last, so no key from an earlier test counts as held.
    void SetUp() override
    {
        InitDrawutil();
        QPalette p = window.palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::WindowText, Qt::black);
        window.setPalette(p);
        window.resize(400, 200);
        // The captions read "Choix &0" to "Choix &2", which gives the buttons the accelerators
        // Alt+0 to Alt+2.
        for (int i = 0; i < 3; ++i)
            a.append(make(&window, i, 0, QStringLiteral("Choix &%1").arg(i)));
        other = make(&window, 3, 1, QStringLiteral("Autre groupe"));
        panel = new QWidget(&window);
        panel->setGeometry(200, 0, 200, 100);
        // Has the same group number as the buttons in a, but another parent, so it must stay out
        // of their exclusion.
        elsewhere = make(panel, 0, 0, QStringLiteral("Ailleurs"));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        zuk::clearKeyboardState();
    }

    // The parent owns the button, so tests need not delete it. Creation order matters: the arrow
    // keys walk the siblings in that order. Rows are 20 pixels apart, which keeps buttons of the
    // default height 17 from overlapping.
    static TLEDRadioButton* make(QWidget* parent, int row, int group, const QString& caption)
    {
        auto* b = new TLEDRadioButton(parent);
        b->move(0, row * 20);
        b->SetGroupIndex(group);
        b->SetCaption(caption);
        return b;
    }

    // The order is a[0], a[1], a[2], other, elsewhere; the expected lists in the tests depend on
    // it.
    QList<bool> checks() const
    {
        QList<bool> out;
        for (auto* b : a)
            out.append(b->Checked());
        out.append(other->Checked());
        out.append(elsewhere->Checked());
        return out;
    }

    // A point on the middle row of a button of default height, so a click here lands on the LED.
    static QPoint inside() { return {5, 8}; }

    QWidget window;
    QList<TLEDRadioButton*> a;
    TLEDRadioButton* other = nullptr;
    QWidget* panel = nullptr;
    TLEDRadioButton* elsewhere = nullptr;
};

TEST_F(TogglerTest, ConstructedValues)
{
    TLEDRadioButton b;
    EXPECT_EQ(b.size(), QSize(113, 17));
    EXPECT_FALSE(b.Checked());
    EXPECT_EQ(b.GroupIndex(), 0);
    EXPECT_EQ(b.LitColor(), clRed);
    EXPECT_EQ(b.UnlitColor(), clMaroon);
    EXPECT_EQ(b.Shape(), shCircle);
    EXPECT_FALSE(b.IgnoreEnabled());
    EXPECT_TRUE(b.TabStop());
    EXPECT_TRUE(b.ParentColor());
}

TEST_F(TogglerTest, ClickChecksOnceAndUnchecksTheGroup)
{
    // Both are lit beforehand to show that a click in group 0 leaves another group and another
    // parent alone.
    other->SetChecked(true);
    elsewhere->SetChecked(true);
    QSignalSpy clicks0(a[0], &TLEDRadioButton::OnClick);
    QSignalSpy clicks1(a[1], &TLEDRadioButton::OnClick);
    QTest::mouseClick(a[0], Qt::LeftButton, {}, inside());
    EXPECT_EQ(checks(), (QList<bool>{true, false, false, true, true}));
    EXPECT_EQ(clicks0.count(), 1);
    EXPECT_TRUE(a[0]->hasFocus());

    QTest::mouseClick(a[1], Qt::LeftButton, {}, inside());
    EXPECT_EQ(checks(), (QList<bool>{false, true, false, true, true}));
    EXPECT_EQ(clicks1.count(), 1);

    // A click on the checked button changes nothing.
    QTest::mouseClick(a[1], Qt::LeftButton, {}, inside());
    EXPECT_EQ(clicks1.count(), 1);
    EXPECT_EQ(clicks0.count(), 1);
}

TEST_F(TogglerTest, PressFollowsThePointerAndReleaseOutsideDoesNothing)
{
    QSignalSpy clicks(a[0], &TLEDRadioButton::OnClick);
    QTest::mousePress(a[0], Qt::LeftButton, {}, inside());
    EXPECT_TRUE(a[0]->Down());
    // Positions are relative to the button, which is 113 by 17: x 300 lies beyond its right edge,
    // and y 40 further down lies below it.
    QTest::mouseMove(a[0], QPoint(300, 8));
    EXPECT_FALSE(a[0]->Down());
    QTest::mouseMove(a[0], inside());
    EXPECT_TRUE(a[0]->Down());
    QTest::mouseMove(a[0], QPoint(5, 40));
    QTest::mouseRelease(a[0], Qt::LeftButton, {}, QPoint(5, 40));
    EXPECT_FALSE(a[0]->Down());
    EXPECT_FALSE(a[0]->Checked());
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(TogglerTest, SpaceBarTogglesUnlessAnotherKeyCameBetween)
{
    const struct {
        bool otherKey;
        bool checked;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        a[1]->SetChecked(false);
        a[0]->setFocus();
        QTest::keyPress(a[0], Qt::Key_Space);
        EXPECT_TRUE(a[0]->Down());
        if (c.otherKey) {
            // Another key while the space bar is held cancels the press, so the later release must
            // not check the button.
            QTest::keyClick(a[0], Qt::Key_X);
            EXPECT_FALSE(a[0]->Down());
        }
        QTest::keyRelease(a[0], Qt::Key_Space);
        EXPECT_FALSE(a[0]->Down());
        EXPECT_EQ(a[0]->Checked(), c.checked) << c.otherKey;
        // Unlights the button so that the next case starts from the same state; otherwise the
        // cancelled press would seem to have checked it.
        a[0]->SetChecked(false);
    }
}

TEST_F(TogglerTest, AcceleratorChecksAndFocuses)
{
    other->setFocus();
    QSignalSpy clicks(a[2], &TLEDRadioButton::OnClick);
    // The key goes to the window while another button has the focus, so the accelerator must both
    // find its button and move the focus there.
    QTest::keyClick(&window, Qt::Key_2, Qt::AltModifier);
    EXPECT_TRUE(a[2]->Checked());
    EXPECT_TRUE(a[2]->hasFocus());
    EXPECT_EQ(clicks.count(), 1);

    // A disabled button ignores its accelerator.
    a[1]->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_1, Qt::AltModifier);
    EXPECT_FALSE(a[1]->Checked());
}

TEST_F(TogglerTest, ArrowKeysMoveAndCheckButTabDoesNot)
{
    a[0]->SetChecked(true);
    a[0]->setFocus();
    QTest::keyClick(a[0], Qt::Key_Right);
    EXPECT_TRUE(a[1]->hasFocus());
    EXPECT_EQ(checks(), (QList<bool>{false, true, false, false, false}));
    QTest::keyClick(a[1], Qt::Key_Up);
    EXPECT_TRUE(a[0]->hasFocus());
    EXPECT_EQ(checks(), (QList<bool>{true, false, false, false, false}));
    // The next sibling in order is the other group's button: the arrow checks it too.
    QTest::keyClick(a[0], Qt::Key_Down);
    // The focus goes a[0], a[1], a[2], other. The last step leaves a[2] lit, because other belongs
    // to group 1, hence two lit buttons in the expected list.
    QTest::keyClick(a[1], Qt::Key_Down);
    QTest::keyClick(a[2], Qt::Key_Down);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(checks(), (QList<bool>{false, false, true, true, false}));

    // Only checked buttons are tab stops, and the Tab key checks nothing.
    EXPECT_FALSE(a[0]->TabStop());
    EXPECT_TRUE(a[2]->TabStop());
    a[2]->setFocus();
    QTest::keyClick(a[2], Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(checks(), (QList<bool>{false, false, true, true, false}));
}

TEST_F(TogglerTest, CheckedFromCodeActsLikeAClickUncheckedDoesNot)
{
    QSignalSpy clicks(a[1], &TLEDRadioButton::OnClick);
    a[0]->SetChecked(true);
    a[1]->SetChecked(true);
    EXPECT_EQ(checks(), (QList<bool>{false, true, false, false, false}));
    EXPECT_EQ(clicks.count(), 1);
    // Unchecking emits no OnClick and lights no substitute, so a group may end up with nothing
    // checked.
    a[1]->SetChecked(false);
    EXPECT_EQ(checks(), (QList<bool>{false, false, false, false, false}));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(TogglerTest, GroupIndexChangeUnchecksTheNewGroup)
{
    other->SetChecked(true);
    a[0]->SetChecked(true);
    // A lit button that joins a group takes over there: other goes out and a[0] stays lit.
    a[0]->SetGroupIndex(1);
    EXPECT_EQ(checks(), (QList<bool>{true, false, false, false, false}));
    // A button without a parent unchecks nobody.
    TLEDRadioButton alone;
    alone.SetChecked(true);
    EXPECT_TRUE(alone.Checked());
}

TEST_F(TogglerTest, FormPropertiesAppliedInStoredOrder)
{
    // As a form loads a lit button of group 1: Checked first, then GroupIndex.
    a[0]->SetChecked(true);
    other->SetChecked(true);
    auto* loaded = new TLEDRadioButton(&window);
    // The new button is still in its default group 0 here, so lighting it puts out a[0]; the move
    // to group 1 then puts out other. Swapping the two calls would leave a[0] lit.
    EXPECT_TRUE(loaded->setProperty("Checked", true));
    EXPECT_FALSE(a[0]->Checked()) << "still in group 0 when Checked is applied";
    EXPECT_TRUE(loaded->setProperty("GroupIndex", 1));
    EXPECT_FALSE(other->Checked());
    // Qt's setProperty turns the key name into the enum value, and it returns true only for a
    // declared property that accepts the value.
    EXPECT_TRUE(loaded->setProperty("Shape", "shSquare"));
    EXPECT_TRUE(loaded->setProperty("LitColor", int(clBlue)));
    EXPECT_TRUE(loaded->setProperty("UnlitColor", int(clNavy)));
    EXPECT_TRUE(loaded->setProperty("IgnoreEnabled", true));
    EXPECT_TRUE(loaded->setProperty("Caption", "&Titre"));
    EXPECT_EQ(loaded->Shape(), shSquare);
    EXPECT_EQ(loaded->LitColor(), clBlue);
    EXPECT_EQ(loaded->UnlitColor(), clNavy);
    EXPECT_TRUE(loaded->IgnoreEnabled());
    EXPECT_EQ(loaded->Caption(), "&Titre");
}

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        // Lets the event through, so the button still paints as usual while it is counted.
        return false;
    }
};

TEST_F(TogglerTest, SettersRepaintOnlyWhenTheLookChanges)
{
    // A colour change counts as visible only if that colour is the one in use: the lit colour on a
    // checked button, the unlit colour on an unchecked one. Likewise IgnoreEnabled shows only on a
    // disabled button.
    const struct {
        const char* what;
        bool checked, enabled;
        std::function<void(TLEDRadioButton*)> set;
        bool repaints;
    } cases[] = {
        {"lit colour, checked", true, true, [](TLEDRadioButton* b) { b->SetLitColor(clBlue); }, true},
        {"lit colour, unchecked", false, true, [](TLEDRadioButton* b) { b->SetLitColor(clBlue); }, false},
        {"unlit colour, unchecked", false, true, [](TLEDRadioButton* b) { b->SetUnlitColor(clBlue); }, true},
        {"unlit colour, checked", true, true, [](TLEDRadioButton* b) { b->SetUnlitColor(clBlue); }, false},
        {"ignore enabled, disabled", false, false, [](TLEDRadioButton* b) { b->SetIgnoreEnabled(true); }, true},
        {"ignore enabled, enabled", false, true, [](TLEDRadioButton* b) { b->SetIgnoreEnabled(true); }, false},
        {"shape", false, true, [](TLEDRadioButton* b) { b->SetShape(shSquare); }, true},
        {"same shape", false, true, [](TLEDRadioButton* b) { b->SetShape(shCircle); }, false},
        {"group index", true, true, [](TLEDRadioButton* b) { b->SetGroupIndex(7); }, false},
        {"caption", false, true, [](TLEDRadioButton* b) { b->SetCaption("Autre"); }, true},
        {"checked again", true, true, [](TLEDRadioButton* b) { b->SetChecked(true); }, false},
    };
    for (const auto& c : cases) {
        auto* b = new TLEDRadioButton(&window);
        b->move(0, 150);
        b->SetChecked(c.checked);
        b->setEnabled(c.enabled);
        b->show();
        // Uses up the paint caused by showing the button before the counter is installed;
        // otherwise every case would count at least one.
        QCoreApplication::processEvents();
        PaintCounter counter;
        b->installEventFilter(&counter);
        c.set(b);
        // Qt posts and merges update requests, so the paint arrives only here and the test asks
        // whether there was one, not how many.
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.paints > 0, c.repaints) << c.what;
        delete b;
    }
}

TEST(TogglerForm, PropertiesComeFromTheForm)
{
    QWidget form;
    Ui::LedForm ui;
    ui.setupUi(&form);
    // Properties apply in the form's order: the second button's Checked comes while it is still
    // in group 0 and unchecks the first; the third takes its group before it is lit.
    EXPECT_FALSE(ui.Premier->Checked());
    EXPECT_TRUE(ui.Troisieme->Checked());
    EXPECT_EQ(ui.Premier->Caption(), "&Premier");
    EXPECT_TRUE(ui.Second->Checked());
    EXPECT_EQ(ui.Second->GroupIndex(), 1);
    EXPECT_EQ(ui.Second->LitColor(), clLime);
    EXPECT_EQ(ui.Second->Shape(), shSquare);
    EXPECT_EQ(ui.Second->objectName(), "Second");
}

// ---- pictures

struct LedPixels {
    TColor light, dark, fill;
};

// Samples the middle row, where the LED is centred whatever the button's height. The rim's right
// side is at x 13 for the circle and x 14 for the square; the left side and the fill share their
// positions.
LedPixels ledPixels(const QImage& image, TLEDShape shape)
{
    const int c = image.height() / 2;
    if (shape == shCircle)
        return {pixel(image, 1, c), pixel(image, 13, c), pixel(image, 7, c)};
    return {pixel(image, 1, c), pixel(image, 14, c), pixel(image, 7, c)};
}

TEST_F(TogglerTest, LedRimAndFill)
{
    // The rim is the fill shaded by 50 and -50. For maroon, red goes from 128 to 191 (0xBF) and to
    // 64 (0x40), and the zero channels go to 127 (0x7F) and 0, which gives 0x7F7FBF and 0x000040.
    const struct {
        TLEDShape shape;
        bool checked;
        TColor light, dark, fill;
    } cases[] = {
        {shCircle, false, 0x7F7FBF, 0x000040, clMaroon},
        {shCircle, true, 0x7F7FFF, 0x000080, clRed},
        {shSquare, false, 0x7F7FBF, 0x000040, clMaroon},
        {shSquare, true, 0x7F7FFF, 0x000080, clRed},
    };
    for (const auto& c : cases) {
        other->SetShape(c.shape);
        other->SetChecked(c.checked);
        const QImage image = other->grab().toImage();
        const LedPixels p = ledPixels(image, c.shape);
        EXPECT_EQ(p.light, c.light) << int(c.shape) << c.checked;
        EXPECT_EQ(p.dark, c.dark) << int(c.shape) << c.checked;
        EXPECT_EQ(p.fill, c.fill) << int(c.shape) << c.checked;
        EXPECT_EQ(pixel(image, 7, 2), c.light); // top of the rim
        EXPECT_EQ(pixel(image, 7, 14), c.dark); // bottom of the rim
        EXPECT_EQ(pixel(image, 0, 8), clWhite); // background
    }
}

TEST_F(TogglerTest, RimClosesRoundTheLedWithNoGapInside)
{
    const TColor page = 0xE4FFFD;
    for (const int height : {17, 20, 24}) {
        for (const TLEDShape shape : {shCircle, shSquare}) {
            other->resize(113, height);
            other->SetShape(shape);
            // The LED's 16 by 16 box starts 7 rows above the middle row: at height 17 the top is 8
            // - 7 = 1, at height 24 it is 12 - 7 = 5.
            const QRect box(0, height / 2 - 7, 16, 16);
            // Unlit in the very colour it stands on, the LED shows only its rim, closed all round.
            other->SetColor(page);
            other->SetUnlitColor(page);
            QImage image = other->grab().toImage();
            EXPECT_FALSE(testutil::reachesEdge(image, box, QPoint(7, height / 2))) << height << int(shape);
            // In other colours no pixel of the background shows between the rim and the fill.
            other->SetColor(clWhite);
            other->SetUnlitColor(clMaroon);
            image = other->grab().toImage();
            // White outside the rim connects to the edge of the box; a white pixel that does not
            // is enclosed by the LED and therefore a gap.
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    if (pixel(image, x, y) == clWhite)
                        EXPECT_TRUE(testutil::reachesEdge(image, box, {x, y})) << height << int(shape) << " " << x << "," << y;
        }
    }
}

// The set of colours that the caption area (from x 18) holds besides the background.
QSet<TColor> captionColours(const QImage& image)
{
    QSet<TColor> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 18; x < image.width(); ++x)
            if (pixel(image, x, y) != clWhite)
                out.insert(pixel(image, x, y));
    return out;
}

TEST_F(TogglerTest, DisabledCaptionIsShadedUnlessIgnoreEnabled)
{
    // Antialiasing would blend text and background into many shades, and the set of caption
    // colours could not be compared with a single one.
    QFont font = other->font();
    font.setStyleStrategy(QFont::NoAntialias);
    other->setFont(font);
    const struct {
        bool enabled, ignore;
        // The disabled caption is black shaded by 50: 0 + 255 * 50 / 100 = 127, or 0x7F in each
        // channel.
        TColor colour;
    } cases[] = {{true, false, clBlack}, {false, false, 0x7F7F7F}, {false, true, clBlack}};
    for (const auto& c : cases) {
        other->setEnabled(c.enabled);
        other->SetIgnoreEnabled(c.ignore);
        EXPECT_EQ(captionColours(other->grab().toImage()), QSet<TColor>{c.colour}) << c.enabled << c.ignore;
    }
}

// A wrapped caption stays centred on the LED's middle row, also when one of its words is wider
// than the caption area: the rows of ink leave as much room above as below.
TEST_F(TogglerTest, WrappedCaptionIsCentred)
{
    QFont font = other->font();
    font.setPointSize(9);
    font.setStyleStrategy(QFont::NoAntialias);
    other->setFont(font);
    const int line = QFontMetrics(font).lineSpacing();
    const struct {
        int width;
        const char* caption;
    } cases[] = {
        {113, "Une légende qui passe à la ligne"},
        {60, "Une légende qui passe à la ligne"},
        {45, "Extraordinairement long"},
        {90, "Un mot extraordinairement long au milieu"},
    };
    for (const auto& c : cases) {
        // Twelve lines of height leave the wrapped text room on both sides, so its distance from
        // top and bottom can be measured.
        other->resize(c.width, 12 * line);
        other->SetCaption(QString::fromUtf8(c.caption));
        const QImage image = other->grab().toImage();
        // The first and last rows with ink; -1 means none was found, and the assertion below then
        // ends the test.
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 18; x < image.width(); ++x)
                if (pixel(image, x, y) != clWhite) {
                    if (first < 0)
                        first = y;
                    last = y;
                    break;
                }
        ASSERT_GE(first, 0) << c.caption;
        EXPECT_GT(last - first, line) << c.caption; // wrapped
        // Compares the empty rows above and below: in a height of 200, ink in rows 80 to 119
        // leaves 80 on each side. Half a line of tolerance allows for letters that do not fill
        // their line evenly.
        EXPECT_LT(std::abs(first - (image.height() - 1 - last)), line / 2) << c.caption << " " << first << ".." << last;
    }
}

// Bounding box of the pixels that differ between two pictures.
QRect changed(const QImage& before, const QImage& after)
{
    QRect box;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(TogglerTest, FocusRectangleSurroundsTheCaptionOnly)
{
    other->setFocus();
    a[0]->setFocus();
    const QImage before = other->grab().toImage();
    other->setFocus();
    const QImage after = other->grab().toImage();
    const QRect box = changed(before, after);
    ASSERT_FALSE(box.isNull());
    // The rectangle starts one pixel left of the caption area at x 18, so the LED itself stays
    // unchanged.
    EXPECT_EQ(box.left(), 17);
    EXPECT_GT(box.right(), 18 + 20);
    EXPECT_LE(box.top(), 8);
    EXPECT_GE(box.bottom(), 8);
    // Inverted, not painted: white becomes black.
    EXPECT_EQ(pixel(after, box.left(), box.top() + (box.left() + box.top()) % 2), clBlack);
}

TEST_F(TogglerTest, NarrowButtonShowsOnlyTheLed)
{
    // At width 17 nothing is left of the caption area from x 18, so neither the text nor the focus
    // rectangle may appear.
    other->resize(17, 17);
    other->SetCaption("Une légende assez longue");
    a[0]->setFocus();
    const QImage unfocused = other->grab().toImage();
    other->setFocus();
    const QImage focused = other->grab().toImage();
    EXPECT_TRUE(changed(unfocused, focused).isNull());
    EXPECT_EQ(ledPixels(focused, shCircle).fill, clMaroon);
    EXPECT_EQ(pixel(focused, 16, 8), clWhite);
}

TEST_F(TogglerTest, FallsBackToDirectPaintingWithoutBitmaps)
{
    other->SetChecked(true);
    const QImage buffered = other->grab().toImage();
    // The switch is global, so it is set back right after the grab; later tests would otherwise
    // paint without a buffer.
    zuk::setBitmapsAvailable(false);
    const QImage direct = other->grab().toImage();
    zuk::setBitmapsAvailable(true);
    EXPECT_TRUE(changed(buffered, direct).isNull());
}

TEST_F(TogglerTest, PicturesForReview)
{
    QFont font = window.font();
    font.setPointSize(9);
    window.setFont(font);
    // Each function turns a plain button into the named state; the first does nothing and so
    // records the default look. This test makes no comparison of its own and only produces
    // pictures.
    const testutil::PictureState<TLEDRadioButton> states[] = {
        {"unchecked", [](TLEDRadioButton*) {}},
        {"checked", [](TLEDRadioButton* b) { b->SetChecked(true); }},
        {"square-unchecked", [](TLEDRadioButton* b) { b->SetShape(shSquare); }},
        {"square-checked", [](TLEDRadioButton* b) { b->SetShape(shSquare); b->SetChecked(true); }},
        {"focused", [](TLEDRadioButton* b) { b->setFocus(); }},
        {"disabled", [](TLEDRadioButton* b) { b->setEnabled(false); }},
        {"wrapped", [](TLEDRadioButton* b) { b->resize(113, 40); b->SetCaption("Une légende qui passe à la ligne"); }},
        {"wrapped-narrow", [](TLEDRadioButton* b) { b->resize(60, 44); b->SetCaption("Une légende qui passe à la ligne"); }},
        {"narrow", [](TLEDRadioButton* b) { b->resize(17, 17); b->SetChecked(true); }},
        {"scheme-colours", [](TLEDRadioButton* b) { b->SetLitColor(clLime); b->SetUnlitColor(clGreen); b->SetChecked(true); }},
    };
    testutil::saveStatePictures<TLEDRadioButton>(testutil::outputDir() + "/controls", "led", {140, 44}, states, [&] {
        // As a child of the window, the button takes over the 9 point font and the white
        // background set on it.
        auto* b = new TLEDRadioButton(&window);
        b->move(0, 120);
        b->SetCaption("&Titre du livre");
        b->show();
        return b;
    });
}

} // namespace
