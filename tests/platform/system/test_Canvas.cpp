/*
 * Checks, pixel by pixel, what zuk::Canvas paints, and also its text measuring and buffered
 * painting. The fixture stacks a canvas on a QPainter and the painter on a small image; a test
 * sets pen and brush on the canvas, draws, then reads single pixels back through at(). Reading
 * ends the painter and begins it again, so drawing and reading can alternate within one test.
 * Rectangles are given as left, top, right, bottom, and many of the expected values pin down which
 * edge pixels belong to a shape.
 */
#include "platform/system/Canvas.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A white 20 x 20 image to draw on, read back as TColor values.
class CanvasTest : public ::testing::Test {
protected:
    CanvasTest() : image(20, 20, QImage::Format_RGB32)
    {
        // A new QImage of a given size holds uninitialised pixels, so without this fill the checks
        // for clWhite would read garbage.
        image.fill(Qt::white);
        painter.begin(&image);
        canvas = std::make_unique<zuk::Canvas>(painter);
    }

    // Ends the painter so that the image is read with no painting in progress, then begins it
    // again for further drawing. begin() puts QPainter's own settings back to their defaults, so
    // nothing set directly on the painter survives a read.
    TColor at(int x, int y)
    {
        painter.end();
        const TColor c = zuk::fromQColor(image.pixelColor(x, y));
        painter.begin(&image);
        return c;
    }

    // The order of these three members matters. They are destroyed from the last to the first, so
    // the canvas goes before the painter it was built on, and the painter, still active, ends
    // before its image disappears.
    QImage image;
    QPainter painter;
    std::unique_ptr<zuk::Canvas> canvas;
};

TEST_F(CanvasTest, RectangleLeavesOutItsRightAndBottomEdges)
{
    canvas->penColor = clBlack;
    canvas->brushColor = clRed;
    // Columns 2 to 7 and rows 3 to 8 are painted: right 8 and bottom 9 are the first column and
    // row left out.
    canvas->rectangle({2, 3, 8, 9});
    const struct {
        int x, y;
        TColor colour;
    } pixels[] = {
        {2, 3, clBlack}, {7, 3, clBlack}, {2, 8, clBlack}, {7, 8, clBlack}, // outline
        {3, 4, clRed},   {6, 7, clRed},                                     // inside
        {8, 5, clWhite}, {5, 9, clWhite}, {1, 3, clWhite},                  // outside
    };
    for (const auto& p : pixels)
        EXPECT_EQ(at(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(CanvasTest, RectangleWithClearPenFillsOnePixelLess)
{
    canvas->penStyle = zuk::PenStyle::Clear;
    canvas->brushColor = clRed;
    // With a pen this box would cover columns and rows 2 to 5. Without one the fill ends at 4, so
    // 5 is already white.
    canvas->rectangle({2, 2, 6, 6});
    EXPECT_EQ(at(2, 2), clRed);
    EXPECT_EQ(at(4, 4), clRed);
    EXPECT_EQ(at(5, 4), clWhite);
    EXPECT_EQ(at(4, 5), clWhite);
}

TEST_F(CanvasTest, LineStopsBeforeItsEndPoint)
{
    canvas->penColor = clBlue;
    canvas->moveTo(10, 2);
    // Paints rows 2 to 5 of column 10 and leaves the current position at (10, 6). The next line
    // starts there and paints that pixel, then runs left to column 5 and leaves out (4, 6).
    canvas->lineTo(10, 6);
    canvas->lineTo(4, 6);
    EXPECT_EQ(at(10, 2), clBlue);
    EXPECT_EQ(at(10, 5), clBlue);
    EXPECT_EQ(at(10, 6), clBlue); // start of the second line
    EXPECT_EQ(at(5, 6), clBlue);
    EXPECT_EQ(at(4, 6), clWhite);
}

TEST_F(CanvasTest, ArcRunsCounterClockwiseFromStartToEnd)
{
    // From the lower-left corner to the upper-right one: the lower-right half.
    canvas->penColor = clBlack;
    const zuk::Rect box{2, 2, 18, 18};
    // The two points are corners of the box, off the curve itself, so they only give directions
    // from the centre (10, 10). Counter-clockwise from the lower left the arc passes the bottom
    // and then the right side. Swapping the points would draw the other half.
    canvas->arc(box, {box.left, box.bottom}, {box.right, box.top});
    EXPECT_EQ(at(17, 10), clBlack); // right
    EXPECT_EQ(at(10, 17), clBlack); // bottom
    EXPECT_EQ(at(2, 10), clWhite);  // left
    EXPECT_EQ(at(10, 2), clWhite);  // top
    EXPECT_EQ(at(18, 10), clWhite); // right edge left out
}

TEST_F(CanvasTest, EllipseWithClearPenFillsOnePixelLess)
{
    // Like a rectangle without a pen: the right and bottom pixels of the box stay out.
    canvas->penStyle = zuk::PenStyle::Clear;
    canvas->brushColor = clRed;
    // The box is 11 pixels wide, but without a pen the fill covers only columns and rows 2 to 11.
    // The pixel (2, 2) is in the box yet outside the curve.
    canvas->ellipse({2, 2, 13, 13});
    EXPECT_EQ(at(7, 7), clRed);
    EXPECT_EQ(at(2, 7), clRed);
    EXPECT_EQ(at(11, 7), clRed);
    EXPECT_EQ(at(12, 7), clWhite);
    EXPECT_EQ(at(7, 12), clWhite);
    EXPECT_EQ(at(2, 2), clWhite); // corner
}

TEST_F(CanvasTest, WideArcsRingTheirBoxAndMeetAFillInside)
{
    // Two halves two pixels wide, then a fill without a pen in the box shrunk by one.
    const zuk::Rect box{2, 2, 18, 18};
    canvas->penWidth = 2;
    canvas->penColor = clBlack;
    canvas->arc(box, {box.left, box.bottom}, {box.right, box.top});
    canvas->penColor = clBlue;
    // The same two points in the opposite order give the remaining half, so the two colours show
    // which arc painted a pixel.
    canvas->arc(box, {box.right, box.top}, {box.left, box.bottom});
    canvas->penStyle = zuk::PenStyle::Clear;
    canvas->brushColor = clRed;
    // Without a pen this fills columns and rows 3 to 15 at the widest. It therefore covers the
    // inner pixel of the ring at the left and top, where 3 turns red, and stops short of it at the
    // right and bottom, where 16 stays black.
    canvas->ellipse({3, 3, 17, 17});
    const struct {
        int x, y;
        TColor colour;
    } pixels[] = {
        {17, 10, clBlack}, {16, 10, clBlack}, {15, 10, clRed}, {18, 10, clWhite}, // right
        {10, 17, clBlack}, {10, 16, clBlack}, {10, 15, clRed}, {10, 18, clWhite}, // bottom
        {2, 10, clBlue},   {3, 10, clRed},    {1, 10, clWhite},                   // left
        {10, 2, clBlue},   {10, 3, clRed},    {10, 1, clWhite},                   // top
        {15, 15, clBlack}, {16, 16, clWhite}, {4, 4, clBlue},   {3, 3, clWhite},  // diagonal
    };
    for (const auto& p : pixels)
        EXPECT_EQ(at(p.x, p.y), p.colour) << p.x << "," << p.y;
    // Nothing of the background shows inside the ring.
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            // Distance of the pixel's centre from the middle of the box, in units of the radius 8,
            // so a sum of squares up to 1 lies inside the circle. Pixel (17, 10) gives 0.9375 and
            // 0.0625, about 0.88, and is checked; (2, 2) gives about 1.76 and is skipped.
            const qreal dx = (x + 0.5 - 10) / 8, dy = (y + 0.5 - 10) / 8;
            if (dx * dx + dy * dy <= 1)
                EXPECT_NE(at(x, y), clWhite) << x << "," << y;
        }
}

TEST_F(CanvasTest, FocusRectangleInvertsAndTwiceRestores)
{
    canvas->brushColor = clRed;
    canvas->fillRect({0, 0, 20, 20});
    // Inverting turns red (255, 0, 0) into aqua (0, 255, 255). Only every other pixel of the
    // outline changes: among those checked, (2, 2) and (9, 7) have an even x + y and are inverted,
    // while (3, 2) and (8, 7) have an odd one and stay red.
    canvas->drawFocusRect({2, 2, 10, 8});
    EXPECT_EQ(at(2, 2), clAqua); // red inverted
    EXPECT_EQ(at(3, 2), clRed);  // dotted
    EXPECT_EQ(at(9, 7), clAqua); // bottom-right corner
    EXPECT_EQ(at(8, 7), clRed);
    EXPECT_EQ(at(5, 5), clRed);  // inside untouched
    EXPECT_EQ(at(10, 2), clRed);
    // The second call has to hit exactly the same dots, since inverting a pixel twice gives its
    // first colour back.
    canvas->drawFocusRect({2, 2, 10, 8});
    EXPECT_EQ(at(2, 2), clRed);
}

TEST_F(CanvasTest, AmpersandIsLeftOutWhenMeasuring)
{
    zuk::Rect withAmp{0, 0, 200, 0};
    zuk::Rect without{0, 0, 200, 0};
    canvas->drawText("&Nom", withAmp, zuk::TextCalcRect);
    canvas->drawText("Nom", without, zuk::TextCalcRect);
    EXPECT_EQ(withAmp, without);
    EXPECT_GT(without.right, 0);
    // Both rectangles would also be equal if nothing had been measured. The bottom started at 0,
    // so a positive value proves that the text height was written back.
    EXPECT_GT(without.bottom, 0);
}

TEST_F(CanvasTest, WordBreakWrapsToTheWidth)
{
    zuk::Rect one{0, 0, 200, 0};
    canvas->drawText("un deux trois", one, zuk::TextCalcRect | zuk::TextWordBreak);
    // Half the width of the one-line text cannot hold all three words, which forces at least two
    // lines, yet it leaves room for the longest single word.
    zuk::Rect narrow{0, 0, one.width() / 2, 0};
    canvas->drawText("un deux trois", narrow, zuk::TextCalcRect | zuk::TextWordBreak);
    EXPECT_GE(narrow.height(), 2 * one.height());
    EXPECT_LE(narrow.width(), one.width() / 2);
}

TEST_F(CanvasTest, CopyOfAnEmptyRectangleDrawsNothing)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The second case has no width and the third no height, in both rectangles; the first shows
    // that a normal copy does reach (1, 1).
    const struct {
        zuk::Rect dest, source;
        bool drawn;
    } cases[] = {
        {{1, 1, 3, 3}, {0, 0, 2, 2}, true},
        {{1, 1, 1, 3}, {0, 0, 0, 2}, false},
        {{1, 1, 3, 1}, {0, 0, 2, 0}, false},
    };
    for (const auto& c : cases) {
        canvas->brushColor = clWhite;
        // Wipes out what the case before has drawn; otherwise the red of the first copy would
        // still be found at (1, 1).
        canvas->fillRect({0, 0, 20, 20});
        canvas->copyRect(c.dest, red, c.source);
        EXPECT_EQ(at(1, 1) == clRed, c.drawn);
        EXPECT_EQ(at(10, 10), clWhite);
    }
}

TEST_F(CanvasTest, BufferedPaintFallsBackToDirectDrawing)
{
    for (const bool available : {true, false}) {
        // This switch is not part of the fixture and would stay off for later tests, which is why
        // it is set back to true after the loop.
        zuk::setBitmapsAvailable(available);
        canvas->brushColor = clWhite;
        canvas->fillRect({0, 0, 20, 20});
        canvas->brushColor = clBlue; // handed to the off-screen canvas
        bool offscreen = false;
        // The callback sets no brush of its own, so blue pixels prove that the brush reached the
        // canvas it is given. Comparing addresses tells whether that canvas is the caller's own or
        // a separate one.
        zuk::paintBuffered(*canvas, {20, 20}, [&](zuk::Canvas& c) {
            offscreen = &c != canvas.get();
            c.fillRect({0, 0, 5, 5});
        });
        EXPECT_EQ(offscreen, available);
        EXPECT_EQ(at(2, 2), clBlue);
    }
    zuk::setBitmapsAvailable(true);
}

} // namespace
