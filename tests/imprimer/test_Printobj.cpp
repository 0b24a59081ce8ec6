// The page-layout engine on a recorded printer: an A4 sheet at 300 dots per inch with gutters of
// 50 (left), 40 (top), 50 (right) and 68 (bottom) pixels; canvas = sheet − (50, 40).
#include "imprimer/Printobj.h"
#include "platform/core/Exception.h"
#include "platform/print/QtPrinterBackend.h"
#include "platform/print/RecordingBackend.h"

#include "common/TestUtil.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using zuk::PrintedItem;

namespace {

const QString kFont = QStringLiteral("Arial");

// Declaration order matters: members are built from top to bottom, so rec exists before printer
// takes it over, and engine is destroyed before the printer it refers to.
class PrintObjectTest : public ::testing::Test {
protected:
    // The unique_ptr gives printer ownership of the recorder. rec stays a plain observer, used to
    // script the device and read back what was drawn, and must not be deleted here.
    PrintObjectTest() : rec(new zuk::RecordingBackend), printer(std::unique_ptr<zuk::PrintBackend>(rec))
    {
        // A fixed advance of 10 pixels per character makes text widths exact: 28 characters
        // measure 280 pixels whatever the font, so right-aligned and centred positions can be
        // worked out by hand.
        rec->charWidth = 10;
    }

    // Starts the job with an 18-point font: lines of 75 pixels, a quarter of an inch.
    void begin()
    {
        engine.BeginPrinting();
        engine.SetPrintFont(kFont, 18, 0);
    }

    // Page 0, the default, returns the texts of the whole job; a page number from 1 restricts them
    // to that page.
    std::vector<PrintedItem> texts(int page = 0) const { return rec->texts(page); }
    const PrintedItem& onlyText() const
    {
        // ASSERT_EQ cannot be used in a function that returns a value, so a wrong count is
        // reported and execution goes on. The returned reference points into rec->items and lasts
        // only until that list changes.
        EXPECT_EQ(rec->texts().size(), 1u);
        return rec->items.back();
    }

    zuk::RecordingBackend* rec;
    zuk::Printer printer;
    TPrintObject engine{printer};
};

} // namespace

TEST_F(PrintObjectTest, InchesTruncateTowardZero)
{
    begin();
    struct Case {
        float inches;
        int16_t pixels;
    };
    // At 300 dots per inch, 0.393 inch is 117.9 pixels and gives 117, while −0.005 inch is −1.5
    // and gives −1, not −2. 200 inches would be 60000 pixels, beyond int16_t, so the result
    // saturates at 32767 instead of wrapping.
    const Case cases[] = {{0.393f, 117}, {1.0f, 300}, {-0.005f, -1}, {0.0f, 0}, {8.27f, 2481}, {200.0f, INT16_MAX}};
    for (const Case& c : cases) {
        EXPECT_EQ(engine.InchesToPixelsX(c.inches), c.pixels) << c.inches;
        EXPECT_EQ(engine.InchesToPixelsY(c.inches), c.pixels) << c.inches;
    }
    EXPECT_FLOAT_EQ(engine.PixelsToInchesX(150), 0.5f);
    EXPECT_FLOAT_EQ(engine.PixelsToInchesY(75), 0.25f);
    EXPECT_EQ(engine.LineHeightPixels(), 75);
    EXPECT_FLOAT_EQ(engine.LineHeightInches(), 0.25f);
}

TEST_F(PrintObjectTest, BeginPrintingOpensTheJobAndSetsTheDefaults)
{
    // These definitions are made before the job starts, to tell apart what BeginPrinting resets
    // from what it leaves alone.
    engine.DefineColumn(3, 2.5f, 1.0f);
    engine.DefineBodyZone(2.0f, 9.0f);
    engine.DefinePageNumber(10.0f, QStringLiteral("Page: %d"), 2, kFont, 10, 0);
    engine.DefineHeaderLine(1, 0.5f, QStringLiteral("Titre"), 1, kFont, 20, TPrintObject::fsBold);
    engine.DefineHeaderBox(1, 1, 2, 2, 1, 3, 128);
    engine.SetIndent(0.5f);
    printer.setTitle(QStringLiteral("Essai"));

    engine.BeginPrinting();
    ASSERT_EQ(rec->jobs.size(), 1u);
    EXPECT_EQ(rec->jobs[0].title, QStringLiteral("Essai"));
    EXPECT_EQ(printer.pageNumber(), 1);

    EXPECT_EQ(engine.LogPixelsX, 300);
    EXPECT_EQ(engine.PaperWidthPixels, 2480);
    EXPECT_EQ(engine.PaperHeightPixels, 3508);
    EXPECT_FLOAT_EQ(engine.PaperWidthInches, 2480.0f / 300.0f);
    EXPECT_EQ(engine.GutterLeft, 50);
    EXPECT_EQ(engine.GutterTop, 40);
    EXPECT_EQ(engine.GutterRight, 50);
    EXPECT_EQ(engine.GutterBottom, 68);
    EXPECT_EQ(engine.TopMargin, 40);
    EXPECT_EQ(engine.BottomMargin, 68);
    EXPECT_EQ(engine.LeftMargin, 50);
    EXPECT_EQ(engine.RightMargin, 50);
    int16_t w = 0, h = 0;
    // The printable size is the sheet less its gutters: 2480 − 50 − 50 = 2380 wide and 3508 − 40 −
    // 68 = 3400 high.
    engine.PrintableSizePixels(w, h);
    EXPECT_EQ(w, 2380);
    EXPECT_EQ(h, 3400);

    // 10 points are 10 × 300 / 72 = 41.67 pixels, so the line height comes out as 42: unlike
    // positions, it is not truncated.
    EXPECT_EQ(engine.LineHeightPixels(), 42); // the canvas's own font: 10 points
    EXPECT_EQ(engine.AutoPageBreak, 1);
    EXPECT_EQ(engine.Indent, 0.0f);
    EXPECT_EQ(engine.CurrentY, 0.0f);
    // The reset empties whatever would make an item print: the format, the header text, the box's
    // Enabled flag and its shade. Positions, sizes and columns survive, so a caller must set the
    // texts again after BeginPrinting but may keep the geometry.
    EXPECT_TRUE(engine.PageNumberLine.Format.isEmpty());
    EXPECT_TRUE(engine.HeaderLines[0].Text.isEmpty());
    EXPECT_EQ(engine.HeaderBox.Enabled, 0);
    EXPECT_EQ(engine.HeaderBox.Shade, 0);
    // What the defaults do not name keeps its value.
    EXPECT_FLOAT_EQ(engine.Columns[2].X, 2.5f);
    EXPECT_FLOAT_EQ(engine.BodyTop, 2.0f);
    EXPECT_FLOAT_EQ(engine.PageNumberLine.Y, 10.0f);
    EXPECT_EQ(engine.HeaderLines[0].FontSize, 20);
    EXPECT_EQ(engine.HeaderBox.PenWidth, 3);
}

TEST_F(PrintObjectTest, LandscapeSwapsTheSheet)
{
    // The orientation is set before the job starts, so the gutters the engine takes on are already
    // turned with the sheet: the portrait top gutter of 40 becomes the left one, and the portrait
    // bottom gutter of 68 the right one.
    printer.setOrientation(zuk::PrinterOrientation::Landscape);
    begin();
    int16_t w = 0, h = 0;
    engine.PrintableSizePixels(w, h);
    EXPECT_EQ(w, 3400);
    EXPECT_EQ(h, 2380);
    EXPECT_EQ(engine.GutterLeft, 40);
    EXPECT_EQ(engine.GutterTop, 50);
    EXPECT_EQ(engine.GutterRight, 68);
    EXPECT_EQ(engine.GutterBottom, 50);
}

TEST_F(PrintObjectTest, MarginsFallBackToTheGutters)
{
    begin();
    struct Case {
        const char* name;
        float top, bottom, left, right;
        int16_t topPx, bottomPx, leftPx, rightPx;
    };
    // Two rules act here. A margin under its gutter falls back alone: 0.1 inch is 30 pixels, below
    // 40, 68 and 50. A pair that leaves no room falls back together: 5 + 5 inches are 3000 pixels
    // on a sheet of 2480, and 6 + 6 are 3600 on one of 3508. The other pair keeps its values.
    const Case cases[] = {
        {"all zero", 0, 0, 0, 0, 40, 68, 50, 50},
        {"one inch each", 1, 1, 1, 1, 300, 300, 300, 300},
        {"1 cm each", 0.393f, 0.393f, 0.393f, 0.393f, 117, 117, 117, 117},
        {"left and right fill the width", 1, 1, 5, 5, 300, 300, 50, 50},
        {"top and bottom fill the height", 6, 6, 1, 1, 40, 68, 300, 300},
        {"below the gutter", 0.1f, 0.1f, 0.1f, 0.1f, 40, 68, 50, 50},
        {"negative left only", 1, 1, -1, 2, 300, 300, 50, 600},
        {"zero bottom only", 1, 0, 1, 1, 300, 68, 300, 300},
    };
    for (const Case& c : cases) {
        engine.DefineMargins(c.top, c.bottom, c.left, c.right);
        EXPECT_EQ(engine.TopMargin, c.topPx) << c.name;
        EXPECT_EQ(engine.BottomMargin, c.bottomPx) << c.name;
        EXPECT_EQ(engine.LeftMargin, c.leftPx) << c.name;
        EXPECT_EQ(engine.RightMargin, c.rightPx) << c.name;
    }
}

TEST_F(PrintObjectTest, FontChangeRaisesMarginsToTheGutters)
{
    begin();
    // Writing the fields directly bypasses the checks of DefineMargins. SetPrintFont then lifts
    // the two margins that are below their gutters and leaves the right one, already larger, at
    // 400.
    engine.LeftMargin = 0;
    engine.TopMargin = 10;
    engine.RightMargin = 400;
    engine.SetPrintFont(kFont, 12, 0);
    EXPECT_EQ(engine.LeftMargin, 50);
    EXPECT_EQ(engine.TopMargin, 40);
    EXPECT_EQ(engine.RightMargin, 400);
    EXPECT_EQ(engine.LineHeightPixels(), 50);
    EXPECT_EQ(printer.canvas().font, (zuk::PrinterFont{kFont, 12, 0}));
}

TEST_F(PrintObjectTest, ExplicitPositionsAreFlooredAndClamped)
{
    struct Case {
        const char* name;
        float x, y;
        QPoint canvas;
        float currentY;
    };
    // One inch is sheet pixel 300, hence canvas (250, 260). A y of 11.6934 inches gives 3508,
    // exactly the sheet height, and is kept; 11.7 gives 3510 and is pulled back to the printable
    // bottom, 3508 − 68 − 40 = 3400. CurrentY records the height asked for, not the floored or
    // clamped one. The float nearest −0.01 lies slightly above the decimal −0.01.
    const Case cases[] = {
        {"origin: printable corner", 0, 0, QPoint(0, 0), 0},
        {"one inch in", 1, 1, QPoint(250, 260), 1},
        {"left margin", -1, 2, QPoint(250, 560), 2},
        {"inside the gutters", 0.1f, 0.1f, QPoint(0, 0), 0.1f},
        {"small negative Y is explicit", 1, -0.005f, QPoint(250, 0), -0.005f},
        {"single -0.01 is explicit", 1, -0.01f, QPoint(250, 0), -0.01f},
        {"sheet height kept", 1, 11.6934f, QPoint(250, 3468), 11.6934f},
        {"just beyond the sheet", 1, 11.7f, QPoint(250, 3400), 11.7f},
        {"beyond the sheet", 1, 20, QPoint(250, 3400), 20},
        {"no right limit", 9, 1, QPoint(2650, 260), 1},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh job, so the previous one is dropped and its record cleared
        // before begin() starts again; the first pass calls abort with no job open.
        printer.abort();
        rec->clear();
        begin();
        engine.DefineMargins(1, 1, 1, 1);
        engine.PlaceText(c.x, c.y, QStringLiteral("t"));
        EXPECT_EQ(onlyText().pos, c.canvas) << c.name;
        EXPECT_FLOAT_EQ(engine.CurrentY, c.currentY) << c.name;
    }
}

TEST_F(PrintObjectTest, OtherNegativeYWritesNothing)
{
    begin();
    engine.CurrentY = 3;
    // Negative heights act as codes: −1 asks for the next line and −2 for the current one. Other
    // values such as −0.02 or −1.5 are neither a code nor an explicit position, so nothing is
    // drawn and CurrentY stays put.
    engine.PlaceText(1, -0.02f, QStringLiteral("t"));
    engine.PlaceText(1, -1.5f, QStringLiteral("t"));
    EXPECT_TRUE(texts().empty());
    EXPECT_FLOAT_EQ(engine.CurrentY, 3);
}

TEST_F(PrintObjectTest, NextLinesFillTheBodyZoneThenBreakThePage)
{
    begin();
    engine.DefineBodyZone(2.0f, 3.0f);
    // The zone leaves CurrentY one line above its top, 2.0 − 0.25, because a height of −1 advances
    // before it writes; the first line then lands exactly on 2.0.
    EXPECT_FLOAT_EQ(engine.CurrentY, 1.75f);
    // The capacity is the zone height over the line height, 1.0 / 0.25 = 4. Automatic breaking
    // still lets a fifth line start exactly on the bottom at 3.0; only the sixth, which would
    // start at 3.25, moves to the next page.
    EXPECT_EQ(engine.BodyLineCapacity(), 4);
    for (int i = 0; i < 6; ++i)
        engine.PlaceText(1, -1, QString::number(i));
    const auto all = texts();
    ASSERT_EQ(all.size(), 6u);
    const int ys[] = {560, 635, 710, 785, 860, 560}; // 2.0 to 3.0, then 2.0 on the next page
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(all[i].pos.y(), ys[i]) << i;
        EXPECT_EQ(all[i].page, i < 5 ? 1 : 2) << i;
    }
    EXPECT_EQ(printer.pageNumber(), 2);
    EXPECT_FLOAT_EQ(engine.CurrentY, 2.0f);
}

TEST_F(PrintObjectTest, WithoutAutoPageBreakLinesRunPastTheBody)
{
    begin();
    engine.DefineBodyZone(2.0f, 3.0f);
    engine.AutoPageBreak = 0;
    for (int i = 0; i < 7; ++i)
        engine.PlaceText(1, -1, QStringLiteral("x"));
    EXPECT_EQ(printer.pageNumber(), 1);
    // The seventh line is six steps below the top: 2.0 + 6 × 0.25 = 3.5 inches, or 1050 − 40 =
    // 1010 on the canvas.
    EXPECT_EQ(texts().back().pos.y(), 1010);
}

TEST_F(PrintObjectTest, CurrentLineWritesThenTheCallerAdvances)
{
    begin();
    engine.DefineBodyZone(2.0f, 3.0f);
    engine.DefineColumn(1, 1.0f, 2.0f);
    engine.DefineColumn(2, 3.0f, 1.5f);
    // Needed because −2 writes at CurrentY without advancing: straight after DefineBodyZone the
    // first row would sit at 1.75 inches, one line above the body.
    engine.ReturnToBodyTop();
    for (int line = 0; line < 2; ++line) {
        engine.PlaceInColumn(1, -2, QStringLiteral("a"));
        engine.PlaceInColumn(2, -2, QStringLiteral("b"));
        // Column numbers run from 1 to 20; calls with 0 or 21 are ignored and leave the row
        // unchanged. Column n is stored in Columns[n − 1].
        engine.PlaceInColumn(21, -2, QStringLiteral("out of range"));
        engine.PlaceInColumn(0, -2, QStringLiteral("out of range"));
        engine.AdvanceLine();
    }
    const auto all = texts();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].pos, QPoint(250, 560));
    EXPECT_EQ(all[1].pos, QPoint(850, 560));
    EXPECT_EQ(all[2].pos, QPoint(250, 635));
    EXPECT_EQ(all[3].pos, QPoint(850, 635));
    EXPECT_FLOAT_EQ(engine.Columns[1].Width, 1.5f);
}

TEST_F(PrintObjectTest, RightAndCentredTextsAndTheIndent)
{
    begin();
    // Half an inch is 150 pixels. It shifts left-placed texts only: "a" goes to 300 + 150 − 50 =
    // 400, and "b" is first raised to the gutter at 50, then shifted to 200, canvas 150.
    // Right-aligned and centred texts ignore it, and "d" shows that it applies again afterwards.
    engine.SetIndent(0.5f);
    engine.PlaceText(1.0f, 1, QStringLiteral("a"));
    engine.PlaceText(0.0f, 1, QStringLiteral("b"));        // indent added after the floor
    engine.PlaceRight(1, QString(28, QLatin1Char('r')));   // 280 pixels: starts at sheet x 2100
    engine.PlaceCentred(1, QString(8, QLatin1Char('c')));  // 80 pixels: starts at sheet x 1200
    engine.PlaceText(1.0f, 1, QStringLiteral("d"));
    // 250 characters measure 2500 pixels, so the start would be 2380 − 2500 = −120; it is held at
    // the left margin and the text runs off to the right.
    engine.PlaceRight(1, QString(250, QLatin1Char('w')));  // wider than the printable width
    const auto all = texts();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0].pos.x(), 400);
    EXPECT_EQ(all[1].pos.x(), 150);
    EXPECT_EQ(all[2].pos.x(), 2050);
    EXPECT_EQ(all[2].pos.x() + 280, 2380 - 50); // 50 pixels short of the printable right edge
    EXPECT_EQ(all[3].pos.x(), 1150);
    EXPECT_EQ(all[4].pos.x(), 400);
    EXPECT_EQ(all[5].pos.x(), 0); // at the left margin
    EXPECT_FLOAT_EQ(engine.Indent, 0.5f);
}

TEST_F(PrintObjectTest, RightTextsEndShortOfThePrintableEdgeByTheLeftGutter)
{
    begin();
    struct Case {
        int chars;
        int canvasX;
        int shortBy;
    };
    // 36 characters start at sheet x 2020, which comes back from inches as 2019.
    const Case cases[] = {{28, 2050, 50}, {36, 1969, 51}, {1, 2320, 50}};
    for (const Case& c : cases) {
        rec->items.clear();
        engine.PlaceRight(1, QString(c.chars, QLatin1Char('r')));
        ASSERT_EQ(texts().size(), 1u);
        EXPECT_EQ(texts()[0].pos.x(), c.canvasX) << c.chars;
        EXPECT_EQ(2380 - (c.canvasX + 10 * c.chars), c.shortBy) << c.chars;
    }
}

TEST_F(PrintObjectTest, DefinitionsCutTextsAndIgnoreBadSlots)
{
    const QString longText(300, QLatin1Char('x'));
    // No job has been started: definitions only fill fields. Text is cut to 240 characters and the
    // font name to 80.
    engine.DefineHeaderLine(2, 1.5f, longText, 1, QString(100, QLatin1Char('f')), 12, TPrintObject::fsItalic);
    EXPECT_EQ(engine.HeaderLines[1].Text, QString(240, QLatin1Char('x')));
    EXPECT_EQ(engine.HeaderLines[1].FontName.size(), 80);
    EXPECT_FLOAT_EQ(engine.HeaderLines[1].Y, 1.5f);
    EXPECT_EQ(engine.HeaderLines[1].FontStyle, TPrintObject::fsItalic);

    // Header slots run from 1 to 5. A number outside that range must leave every slot as it was,
    // which the copy taken before the call makes it possible to check.
    for (int16_t bad : {int16_t(0), int16_t(6), int16_t(-1)}) {
        const auto before = engine.HeaderLines;
        engine.DefineHeaderLine(bad, 1, QStringLiteral("x"), 0, kFont, 10, 0);
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(engine.HeaderLines[i].Text, before[i].Text) << bad;
    }
    engine.DefinePageNumber(10, longText, 2, kFont, 10, 0);
    EXPECT_EQ(engine.PageNumberLine.Format.size(), 240);
    engine.DefineHeaderBox(1, 2, 3, 4, 1, 5, 200);
    EXPECT_EQ(engine.HeaderBox.PenWidth, 5);
    EXPECT_EQ(engine.HeaderBox.Shade, 200);
}

TEST_F(PrintObjectTest, SavedFontNameKeepsThirtyCharacters)
{
    begin();
    const QString name = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"); // 31
    engine.SetPrintFont(name, 14, TPrintObject::fsBold | TPrintObject::fsUnderline);
    engine.SaveFont();
    // Another font is selected in between, so the final check can only pass if RestoreFont really
    // brings the saved one back, with its size and style and the name cut from 31 to 30
    // characters.
    engine.SetPrintFont(kFont, 10, 0);
    engine.RestoreFont();
    EXPECT_EQ(printer.canvas().font, (zuk::PrinterFont{name.left(30), 14, 0x05}));
}

TEST_F(PrintObjectTest, HeaderLinesAreAlignedOverTheBoxAndTheFontComesBack)
{
    begin();
    engine.DefineMargins(1, 1, 1, 1);
    engine.DefineHeaderBox(1.0f, 1.0f, 7.0f, 2.0f, 1, 0, 0);
    engine.DefineHeaderLine(1, 1.0f, QStringLiteral("gauche"), 0, kFont, 24, TPrintObject::fsBold);
    engine.DefineHeaderLine(2, 1.5f, QStringLiteral("centre"), 1, kFont, 10, 0); // 60 px wide
    engine.DefineHeaderLine(3, 2.0f, QStringLiteral("droite"), 2, kFont, 10, 0);
    // Alignments are 0 for left, 1 for centred and 2 for right. With 3 the slot prints nothing and
    // does not move CurrentY, which therefore ends at 2.0, the height of slot 3.
    engine.DefineHeaderLine(4, 2.5f, QStringLiteral("rien"), 3, kFont, 10, 0);
    engine.PrintHeaderLines();

    ASSERT_EQ(rec->items.size(), 4u);
    // The box has to be drawn first: its fill would otherwise cover the header texts.
    EXPECT_EQ(rec->items[0].kind, PrintedItem::Rectangle); // beneath the lines
    const auto t = texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].pos, QPoint(250, 260));
    EXPECT_EQ(t[0].font, (zuk::PrinterFont{kFont, 24, TPrintObject::fsBold}));
    EXPECT_EQ(t[1].pos.y(), 410);
    EXPECT_EQ(t[1].pos.x(), 1160); // sheet centre 1240 − 30
    EXPECT_EQ(t[2].pos.y(), 560);
    EXPECT_EQ(printer.canvas().font, (zuk::PrinterFont{kFont, 18, 0}));
    EXPECT_EQ(engine.LineHeightPixels(), 75);
    EXPECT_FLOAT_EQ(engine.CurrentY, 2.5f - 0.5f); // the last slot written
}

TEST_F(PrintObjectTest, BoxesFillWithTheirGreyLevel)
{
    begin();
    struct Case {
        uint16_t shade;
        TColor fill;
    };
    // The shade is a grey level repeated over the three colour channels, and only its low byte
    // counts: 0x140 gives 0x40. A shade of 0 means no shading, so the box is filled white like
    // 255, not black.
    const Case cases[] = {{0, 0xFFFFFF}, {128, 0x808080}, {255, 0xFFFFFF}, {0x140, 0x404040}};
    for (const Case& c : cases) {
        rec->items.clear();
        engine.DefineHeaderBox(1.0f, 0.5f, 2.0f, 1.0f, 1, 2, c.shade);
        engine.PrintHeaderLines();
        ASSERT_EQ(rec->items.size(), 1u) << c.shade;
        const PrintedItem& box = rec->items[0];
        EXPECT_EQ(box.brushColor, c.fill) << c.shade;
        EXPECT_EQ(box.penWidth, 2);
        EXPECT_EQ(box.pos, QPoint(250, 110));
        EXPECT_EQ(box.pos2, QPoint(550, 260));
    }
    rec->items.clear();
    // Enabled is not a plain truth test: 2 is non-zero, yet the box is not drawn.
    engine.HeaderBox.Enabled = 2;
    engine.PrintHeaderLines();
    EXPECT_TRUE(rec->items.empty());
}

TEST_F(PrintObjectTest, EveryPageCarriesItsFurnitureAndNumber)
{
    begin();
    engine.DefineBodyZone(2.0f, 3.0f);
    engine.DefineHeaderLine(1, 0.5f, QStringLiteral("Liste"), 0, kFont, 12, 0);
    engine.DefinePageNumber(10.0f, QStringLiteral("Page: %d"), 2, kFont, 10, 0);
    // With five lines to a page, 12 lines give pages of 5, 5 and 2.
    for (int i = 0; i < 12; ++i)
        engine.PlaceText(1, -1, QStringLiteral("l"));
    engine.FinishPrinting();

    ASSERT_EQ(rec->jobs.size(), 1u);
    EXPECT_EQ(rec->jobs[0].pages, 3);
    EXPECT_TRUE(rec->jobs[0].ended);
    // Header and page number follow the body lines because they are written when a page is closed,
    // by a page break or by FinishPrinting. The number is therefore that of the page being closed,
    // and the last page gets its own without an extra break.
    const QStringList expected[] = {
        {"l", "l", "l", "l", "l", "Liste", "Page: 1"},
        {"l", "l", "l", "l", "l", "Liste", "Page: 2"},
        {"l", "l", "Liste", "Page: 3"},
    };
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(rec->pageTexts(page), expected[page - 1]) << page;
    const PrintedItem number = texts(3).back();
    EXPECT_EQ(number.pos, QPoint(2380 - 50 - 70, 2960)); // 7 characters of 10 pixels, at 10 inches
    EXPECT_EQ(number.font, (zuk::PrinterFont{kFont, 10, 0}));
}

TEST_F(PrintObjectTest, FooterAndPageNumberNeverBreakThePage)
{
    begin();
    engine.DefineBodyZone(2.0f, 3.0f);
    // CurrentY is put below the body bottom, where an ordinary text at −1 would start a new page.
    // The header, footer and number also use −1 here, yet they must stay on the page being closed;
    // AutoPageBreak is back at 1 afterwards.
    engine.CurrentY = 5.0f;
    engine.DefineFooterLine(1, -1, QStringLiteral("pied"), 0, kFont, 10, 0);
    engine.DefineHeaderLine(1, -1, QStringLiteral("tête"), 0, kFont, 10, 0);
    engine.DefinePageNumber(-1, QStringLiteral("%d"), 0, kFont, 10, 0);
    engine.FinishPrinting();
    EXPECT_EQ(rec->jobs[0].pages, 1);
    EXPECT_EQ(rec->pageTexts(1), (QStringList{"tête", "pied", "1"}));
    EXPECT_EQ(engine.AutoPageBreak, 1);
}

TEST_F(PrintObjectTest, EmptyFormatPrintsNoPageNumber)
{
    begin();
    engine.DefinePageNumber(10.0f, QString(), 2, kFont, 10, 0);
    // One explicit page change and one finish close two pages, so both places that could write a
    // number are covered.
    engine.StartNextPage();
    engine.FinishPrinting();
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(rec->jobs[0].pages, 2);
}

TEST(PageNumberFormat, OneIntegerDirective)
{
    struct Case {
        const char* format;
        int page;
        const char* text;
    };
    // Only the first integer directive is replaced, with its width and flags honoured: 12 through
    // "%-4d|" becomes "12  |". A second %d and a %s stay as literal text, and %% becomes a single
    // percent sign.
    const Case cases[] = {
        {"Page: %d", 3, "Page: 3"}, {"%03d", 7, "007"}, {"%-4d|", 12, "12  |"}, {"%d%%", 5, "5%"},
        {"Page", 2, "Page"},        {"%s", 2, "%s"},    {"%d / %d", 4, "4 / %d"}, {"", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TPrintObject::formatPageNumber(QString::fromUtf8(c.format), c.page), QString::fromUtf8(c.text))
            << c.format;
    // The finished text is cut to 255 characters, a separate limit from the 240 kept by
    // DefinePageNumber.
    EXPECT_EQ(TPrintObject::formatPageNumber(QString(300, QLatin1Char('p')), 1).size(), 255);
}

TEST_F(PrintObjectTest, PrinterFailureReachesTheCallerAndTheJobIsDropped)
{
    {
        // A local engine is used so that it goes out of scope before the checks: by then the job
        // must be aborted and the printer idle, without the caller having called FinishPrinting.
        TPrintObject run(printer);
        run.BeginPrinting();
        rec->failNewPage = QStringLiteral("Plus de papier");
        EXPECT_THROW(run.StartNextPage(), zuk::InOutError);
    }
    EXPECT_FALSE(printer.printing());
    ASSERT_EQ(rec->jobs.size(), 1u);
    EXPECT_TRUE(rec->jobs[0].aborted);
    rec->failNewPage.clear();
    EXPECT_NO_THROW(engine.BeginPrinting()); // the printer can start another job
}

TEST(PrintObjectPdf, TwoPagesOnAPdfFile)
{
    const QString path = testutil::outputDir() + QStringLiteral("/printobj-two-pages.pdf");
    // A file left by an earlier run could otherwise satisfy the checks below even if nothing were
    // printed.
    QFile::remove(path);
    zuk::Printer printer(zuk::QtPrinterBackend::toPdf(path));
    TPrintObject engine(printer);
    engine.BeginPrinting();
    engine.DefineMargins(0.393f, 0.393f, 0.393f, 0.393f);
    engine.SetPrintFont(QStringLiteral("DejaVu Sans"), 12, 0);
    engine.DefineBodyZone(1.643f, 11.147f);
    engine.DefineHeaderBox(0.393f, 0.393f, 7.61f, 1.393f, 1, 0, 255);
    engine.DefineHeaderLine(1, 0.643f, QStringLiteral("ZUK11 - École"), 1, QStringLiteral("DejaVu Sans"), 20,
                            TPrintObject::fsBold);
    engine.DefinePageNumber(11.197f, QStringLiteral("Page: %d"), 2, QStringLiteral("DejaVu Sans"), 12, 0);
    engine.DefineColumn(1, 0.393f, 1.0f);
    engine.DefineColumn(2, 1.393f, 4.0f);
    const int16_t lines = engine.BodyLineCapacity();
    // With a capacity of 0 the loop would never meet i == lines, and the second page would not be
    // started.
    ASSERT_GT(lines, 0);
    engine.ReturnToBodyTop();
    for (int i = 1; i <= lines + 3; ++i) {
        engine.PlaceInColumn(1, -2, QString::number(i));
        engine.PlaceInColumn(2, -2, QStringLiteral("Titre du livre %1").arg(i));
        // Rows are written at −2, so the loop changes page itself once the capacity is used up.
        // ReturnToBodyTop then puts the three remaining rows at the top of the second page's body.
        if (i == lines) {
            engine.StartNextPage();
            engine.ReturnToBodyTop();
        } else {
            engine.AdvanceLine();
        }
    }
    engine.FinishPrinting();

    // Latin-1 maps each byte to one character, so the binary parts of the PDF survive the
    // conversion and the text can be searched.
    const QString pdf = QString::fromLatin1(testutil::readFile(path));
    ASSERT_TRUE(pdf.startsWith(QLatin1String("%PDF")));
    // The lookahead rejects a letter after /Page, so the /Pages node of the page tree is not
    // counted as a page.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int pages = 0;
    for (auto it = page.globalMatch(pdf); it.hasNext(); it.next())
        ++pages;
    EXPECT_EQ(pages, 2);
}
