/*
 * Checks a push button that paints its own face, outline and shadow: its properties, its clicks
 * and keys, and above all its looks, read as exact colours at fixed coordinates. The fixture
 * builds a fresh window for each test, with a set palette, text without antialiasing and the focus
 * parked on a second button, so that a state shows only when a test asks for it. Most looks are
 * checked by changing the button, grabbing a picture and comparing pixels. The last test only
 * hands over pictures to be looked at.
 */
#include "cardtransfer/Custbtn.h"

#include "common/TestUtil.h"
#include "controls/Drawutil.h"
#include "tests/controls/StatePictures.h"
#include "ui_ShadowForm.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr TColor kBackground = 0xC0C0C0; // the button's own colour, around the face
constexpr TColor kShadow = clBlue;

TColor pixel(const QImage& image, int x, int y)
{
    return zuk::fromQColor(image.pixelColor(x, y));
}

// Pixels of `image` inside `area` that differ from `plain`.
QRect marks(const QImage& image, const QRect& area, TColor plain)
{
    // A null rectangle united with another gives the other, so the first differing pixel starts
    // the box and no difference at all leaves it empty.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pixel(image, x, y) != plain)
                box |= QRect(x, y, 1, 1);
    return box;
}

int count(const QImage& image, TColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += pixel(image, x, y) == colour;
    return n;
}

// An 89 x 33 button, as the copy window's, with a blue shadow on a grey window.
class ShadowButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitDrawutil();
        QPalette p = window.palette();
        p.setColor(QPalette::Button, zuk::toQColor(kBackground));
        p.setColor(QPalette::ButtonText, Qt::black);
        window.setPalette(p);
        QFont font = window.font();
        // Antialiased glyphs would blend caption and face into in-between shades, and the test of
        // the disabled look expects exactly two colours there.
        font.setStyleStrategy(QFont::NoAntialias);
        window.setFont(font);
        window.resize(300, 100);
        // No size is set, so the coordinates used by the tests rest on the 89 x 33 the button
        // takes by itself; a change of that size moves them.
        button = new TShadowButton(&window);
        button->SetShadowColor(kShadow);
        focusElsewhere = new QPushButton("x", &window);
        focusElsewhere->move(200, 0);
        window.show();
        window.activateWindow();
        // setFocus() takes effect only in the active window. If the wait fails, this fatal
        // assertion ends SetUp() and GoogleTest skips the test's body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        focusElsewhere->setFocus();
    }

    // grab() paints the widget in its present state, with no need to wait for a paint event. The
    // tests' coordinates match the image's pixels only at a device pixel ratio of 1.
    QImage picture() const { return button->grab().toImage(); }

    QWidget window;
    TShadowButton* button = nullptr;
    QPushButton* focusElsewhere = nullptr;
};

TEST_F(ShadowButtonTest, ConstructedValuesAndOffsetClamp)
{
    TShadowButton b;
    EXPECT_EQ(b.BorderColor(), clBlack);
    EXPECT_EQ(b.FaceColor(), clWhite);
    EXPECT_EQ(b.ShadowColor(), clBtnShadow);
    EXPECT_EQ(b.ShadowOffset(), 4);
    EXPECT_EQ(b.TextAlignment(), taCenter);
    EXPECT_TRUE(b.Bitmap().isNull());
    b.SetShadowOffset(-5);
    EXPECT_EQ(b.ShadowOffset(), 0);
}

TEST_F(ShadowButtonTest, FormProperties)
{
    QPixmap tile(4, 4);
    tile.fill(Qt::green);
    // setProperty() returns true only for a property the class declares; an unknown name would
    // become a dynamic property and give false. The alignment goes in by its enumerator's name, so
    // the enum must be known to Qt's meta-object system.
    EXPECT_TRUE(button->setProperty("FaceColor", int(clYellow)));
    EXPECT_TRUE(button->setProperty("BorderColor", int(clNavy)));
    EXPECT_TRUE(button->setProperty("ShadowOffset", 2));
    EXPECT_TRUE(button->setProperty("TextAlignment", "taRightJustify"));
    EXPECT_TRUE(button->setProperty("Bitmap", tile));
    EXPECT_EQ(button->FaceColor(), clYellow);
    EXPECT_EQ(button->BorderColor(), clNavy);
    EXPECT_EQ(button->ShadowOffset(), 2);
    EXPECT_EQ(button->TextAlignment(), taRightJustify);
    EXPECT_EQ(button->Bitmap().size(), QSize(4, 4));
}

TEST(ShadowButtonForm, PropertiesComeFromTheForm)
{
    QWidget form;
    Ui::ShadowForm ui;
    ui.setupUi(&form);
    EXPECT_EQ(ui.Selection1->FaceColor(), 0x80FFFF);
    EXPECT_EQ(ui.Selection1->ShadowOffset(), 3);
    EXPECT_EQ(ui.Selection1->TextAlignment(), taLeftJustify);
    EXPECT_EQ(ui.Selection1->ShadowColor(), clBtnShadow);
    EXPECT_EQ(ui.Selection1->size(), QSize(89, 33));
}

TEST_F(ShadowButtonTest, ClicksAndDoubleClickPressesTwice)
{
    QSignalSpy clicks(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(80, 30)); // on the shadow: still the button
    EXPECT_EQ(clicks.count(), 1);
    // A double click as the system delivers it: press, release, double click, release.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    // For a widget this sends the double-click event alone, which has to press the button again,
    // so the release is sent separately. The total is one click on the shadow, one from the plain
    // click and one from this release: 3.
    QTest::mouseDClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(button->isDown());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 3);
}

// The push button's keys: Space presses it and its release clicks; Enter and the keypad's Enter
// click it at once. Keys reach only the focused button.
TEST_F(ShadowButtonTest, KeysClickTheFocusedButton)
{
    QSignalSpy clicks(button, &QPushButton::clicked);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Space, {}}, {Qt::Key_Return, {}}, {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(QTest::toString(k.key));
        focusElsewhere->setFocus();
        QTest::keyClick(focusElsewhere, k.key, k.modifiers);
        EXPECT_EQ(clicks.count(), 0);
        button->setFocus();
        QTest::keyClick(button, k.key, k.modifiers);
        EXPECT_EQ(clicks.count(), 1);
        clicks.clear();
    }
}

TEST_F(ShadowButtonTest, ReleasedAndPressedLooks)
{
    button->setText("");
    // The offset of 4 is taken from both sizes: 89 - 4 = 85 and 33 - 4 = 29, so the released
    // outline ends on column 84 and row 28. Pixels (1, 30) and (86, 2) lie in the two corners that
    // neither face nor shadow covers.
    const struct {
        bool down;
        int x, y;
        TColor colour;
    } pixels[] = {
        // released: face at (0, 0, 85, 29), shadow at (4, 4, 89, 33)
        {false, 0, 0, clBlack},      {false, 84, 28, clBlack},      {false, 1, 1, clWhite},
        {false, 85, 10, kShadow},    {false, 88, 32, kShadow},      {false, 10, 30, kShadow},
        {false, 1, 30, kBackground}, {false, 86, 2, kBackground},
        // pressed: the face moves onto the shadow, which is gone
        {true, 3, 3, kBackground},   {true, 4, 4, clBlack},         {true, 88, 32, clBlack},
        {true, 5, 5, clWhite},       {true, 87, 31, clWhite},       {true, 86, 2, kBackground},
    };
    for (const auto& p : pixels) {
        button->setDown(p.down);
        EXPECT_EQ(pixel(picture(), p.x, p.y), p.colour) << p.down << " " << p.x << "," << p.y;
    }
    button->setDown(true);
    EXPECT_EQ(count(picture(), kShadow), 0);

    button->SetShadowOffset(0);
    const QImage pressed = picture();
    button->setDown(false);
    EXPECT_EQ(picture(), pressed);
}

// The second outline lies just inside the first: (1, 1) and the opposite corner (83, 27) turn
// black, while (2, 2) stays white and so limits the thickness to two pixels.
TEST_F(ShadowButtonTest, DefaultButtonHasTwoOutlines)
{
    button->setText("");
    for (const bool isDefault : {false, true}) {
        button->setDefault(isDefault);
        const QImage image = picture();
        EXPECT_EQ(pixel(image, 0, 0), clBlack);
        EXPECT_EQ(pixel(image, 1, 1), isDefault ? clBlack : clWhite);
        EXPECT_EQ(pixel(image, 83, 27), isDefault ? clBlack : clWhite);
        EXPECT_EQ(pixel(image, 2, 2), clWhite);
    }
}

TEST_F(ShadowButtonTest, DisabledShadesOutlineFaceAndCaptionButNotTheShadow)
{
    button->setText("Sélection");
    button->SetFaceColor(clRed);
    button->setEnabled(false);
    const QImage image = picture();
    // Disabled colours are halfway to white: black gives 255 / 2 = 127, or 0x7F, in each channel.
    // Red keeps its full red, the low byte of a TColor, and gets 0x7F in green and blue: 0x7F7FFF.
    EXPECT_EQ(pixel(image, 0, 0), 0x7F7F7F);
    EXPECT_EQ(pixel(image, 2, 2), 0x7F7FFF);
    EXPECT_EQ(pixel(image, 85, 10), kShadow);
    QSet<TColor> caption;
    for (int y = 5; y < 24; ++y)
        for (int x = 5; x < 80; ++x)
            caption.insert(pixel(image, x, y));
    // Comparing sets fails both on an extra shade and on a missing caption, since each colour must
    // occur at least once.
    EXPECT_EQ(caption, (QSet<TColor>{0x7F7FFF, 0x7F7F7F}));
}

TEST_F(ShadowButtonTest, FocusFrameInsideTheOutline)
{
    button->setText("");
    const QImage unfocused = picture();
    button->setFocus();
    const QImage focused = picture();
    QRect box;
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 89; ++x)
            if (unfocused.pixel(x, y) != focused.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    // Three pixels in from the outer edge of the face on every side: 84 - 3 = 81 and 28 - 3 = 25.
    EXPECT_EQ(box, QRect(QPoint(3, 3), QPoint(81, 25)));
    EXPECT_EQ(pixel(focused, 3, 3), clBlack); // white inverted
}

TEST_F(ShadowButtonTest, CaptionAlignedAndCentredInsideTheFrame)
{
    // Released, not default, no focus: the caption's space is (5, 5, 80, 24).
    const QRect space(QPoint(5, 5), QPoint(79, 23));
    button->setText("&Sel");
    const struct {
        TAlignment alignment;
        int edge; // expected left for left, right for right, centre for centre
    } cases[] = {{taLeftJustify, 5}, {taRightJustify, 79}, {taCenter, 42}};
    for (const auto& c : cases) {
        button->SetTextAlignment(c.alignment);
        const QRect text = marks(picture(), space, clWhite);
        ASSERT_FALSE(text.isEmpty());
        if (c.alignment == taLeftJustify)
            EXPECT_LE(std::abs(text.left() - c.edge), 2);
        else if (c.alignment == taRightJustify)
            EXPECT_LE(std::abs(text.right() - c.edge), 2);
        else
            EXPECT_LE(std::abs(text.center().x() - c.edge), 2);
        EXPECT_LE(std::abs(text.center().y() - space.center().y()), 3);
        EXPECT_TRUE(marks(picture(), QRect(1, 1, 83, 4), clWhite).isEmpty()); // above the space
    }

    // Taller than the space: cut at top and bottom, nothing drawn on the frame's margin.
    button->setText("un deux trois quatre cinq six sept huit neuf dix onze douze treize");
    const QImage image = picture();
    EXPECT_LE(marks(image, space, clWhite).top(), 7);
    EXPECT_GE(marks(image, space, clWhite).bottom(), 21);
    EXPECT_TRUE(marks(image, QRect(1, 1, 83, 4), clWhite).isEmpty());
    EXPECT_TRUE(marks(image, QRect(1, 24, 83, 4), clWhite).isEmpty());
}

// Marks two opposite corners so that a test can tell where a tile starts and ends. Both sizes must
// be at least 1; Qt's green and magenta are the same colours as clLime and clFuchsia.
QPixmap tilePicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    image.setPixelColor(0, 0, Qt::green);
    image.setPixelColor(w - 1, h - 1, Qt::magenta);
    return QPixmap::fromImage(image);
}

TEST_F(ShadowButtonTest, PictureTiledFromTheFaceCornerAndCutAtItsEdges)
{
    button->setText("");
    button->SetBitmap(tilePicture(10, 7));
    const QImage image = picture();
    // Inside the outline: (1, 1, 84, 28), 83 x 27, so 9 columns and 4 rows, the last cut.
    const struct {
        int x, y;
        TColor colour;
    } pixels[] = {
        {1, 1, clLime},     {11, 1, clLime},   {1, 8, clLime},  {81, 22, clLime}, {10, 7, clFuchsia},
        {83, 27, clYellow}, {84, 10, clBlack}, {10, 28, clBlack}, // the outline stays
    };
    for (const auto& p : pixels)
        EXPECT_EQ(pixel(image, p.x, p.y), p.colour) << p.x << "," << p.y;

    // A larger picture shows its top-left part; an empty one leaves the face plain.
    button->SetBitmap(tilePicture(200, 100));
    // A picture scaled to the face would have its magenta corner at (83, 27); the cut one has it
    // far outside.
    EXPECT_EQ(pixel(picture(), 1, 1), clLime);
    EXPECT_EQ(pixel(picture(), 83, 27), clYellow);
    button->SetBitmap(QPixmap());
    EXPECT_EQ(pixel(picture(), 1, 1), clWhite);
}

TEST(TileBitmap, EmptyRectangleGetsNoTiles)
{
    const QImage tile = tilePicture(3, 3).toImage();
    for (const zuk::Rect r : {zuk::Rect{2, 2, 2, 9}, zuk::Rect{2, 2, 9, 2}, zuk::Rect{5, 5, 2, 2}}) {
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block destroys the canvas and then the painter, so painting is finished
            // before the image is read.
            QPainter painter(&image);
            zuk::Canvas canvas(painter);
            TileBitmap(canvas, tile, r);
        }
        EXPECT_TRUE(marks(image, image.rect(), clWhite).isEmpty()) << r.left << "," << r.top << "," << r.right;
    }
}

TEST_F(ShadowButtonTest, FallsBackToDirectPaintingWithoutBitmaps)
{
    button->setText("Sélection");
    const QImage buffered = picture();
    zuk::setBitmapsAvailable(false);
    const QImage direct = picture();
    // The switch is not part of the fixture, so it is turned back on here; otherwise the tests
    // that follow would run without bitmaps too.
    zuk::setBitmapsAvailable(true);
    EXPECT_EQ(buffered, direct);
}

TEST_F(ShadowButtonTest, PicturesForReview)
{
    QFont font = window.font();
    font.setStyleStrategy(QFont::PreferDefault);
    window.setFont(font);
    const testutil::PictureState<TShadowButton> states[] = {
        {"released", [](TShadowButton*) {}},
        {"pressed", [](TShadowButton* b) { b->setDown(true); }},
        {"default", [](TShadowButton* b) { b->setDefault(true); }},
        {"focused", [](TShadowButton* b) { b->setFocus(); }},
        {"disabled", [](TShadowButton* b) { b->setEnabled(false); }},
        {"left", [](TShadowButton* b) { b->SetTextAlignment(taLeftJustify); }},
        {"wrapped", [](TShadowButton* b) { b->setText("Sélection des fiches à copier"); }},
        {"tiled", [](TShadowButton* b) { b->SetBitmap(tilePicture(10, 7)); }},
        {"scheme-colours", [](TShadowButton* b) { b->SetFaceColor(0x80FFFF); b->SetShadowColor(clTeal); }},
    };
    const auto make = [&] {
        // The window owns each new button, placed at y = 50 to clear the fixture's own, which is
        // 33 high.
        auto* b = new TShadowButton(&window);
        b->move(0, 50);
        b->setText("&Sélection");
        b->show();
        return b;
    };
    testutil::saveStatePictures<TShadowButton>(testutil::outputDir() + "/cardtransfer", "shadowbutton", {100, 40},
                                               states, make);
}

} // namespace
