/*
 * Lays out printed pages in inches measured from the sheet's top-left corner and turns each
 * position into device pixels. Resolution, paper size, unprintable gutters and text metrics are
 * read from the printer when a job begins and again at each font change, so conversions and line
 * heights fit the current font. BeginPrinting clears header, footer, boxes and page format, so
 * these are defined after it; body texts then go through PlaceText, which moves CurrentY and may
 * turn the page. Header, footer and page number are drawn when a page is left, by StartNextPage or
 * FinishPrinting, not when it starts.
 */
#include "imprimer/Printobj.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kLineText = 240;
constexpr int kFontName = 80;
constexpr int kSavedFontName = 30;
constexpr int kText = 255;

// Integer part of a single-precision product, held in 16 bits.
int16_t truncated(float product)
{
    // Cuts toward zero, it does not round: 300 dpi × 0.255 in = 76.5 gives 76. Values beyond 16
    // bits stop at the limit, so 600 dpi × 60 in = 36000 gives 32767.
    const float t = std::trunc(product);
    // Only NaN differs from itself; it has to leave here because clamp would pass it on to the
    // integer cast.
    if (!(t == t))
        return 0;
    return int16_t(std::clamp(t, float(INT16_MIN), float(INT16_MAX)));
}

float ratio(int16_t pixels, int16_t perInch)
{
    // The resolution is 0 until ReadDeviceMetrics has run; a length is then 0 inches instead of a
    // division by zero.
    return perInch == 0 ? 0.0f : float(pixels) / float(perInch);
}

} // namespace

TPrintObject::TPrintObject(zuk::Printer& printer) : m_printer(printer) {}

TPrintObject::~TPrintObject()
{
    // m_jobOpen stays true until endDoc has returned, so an exception anywhere in the run ends up
    // here.
    if (m_jobOpen && m_printer.printing())
        m_printer.abort();
}

// ---------------------------------------------------------------- inches and pixels

int16_t TPrintObject::InchesToPixelsX(float Inches) const { return truncated(float(LogPixelsX) * Inches); }
int16_t TPrintObject::InchesToPixelsY(float Inches) const { return truncated(float(LogPixelsY) * Inches); }
float TPrintObject::PixelsToInchesX(int16_t Pixels) const { return ratio(Pixels, LogPixelsX); }
float TPrintObject::PixelsToInchesY(int16_t Pixels) const { return ratio(Pixels, LogPixelsY); }

int16_t TPrintObject::LineHeightPixels() const
{
    // The font's height plus the extra gap it asks for between rows; this is the step from one
    // line to the next.
    return int16_t(TextMetrics.tmHeight + TextMetrics.tmExternalLeading);
}

float TPrintObject::LineHeightInches() const { return PixelsToInchesY(LineHeightPixels()); }

// ---------------------------------------------------------------- device and margins

void TPrintObject::ReadDeviceMetrics()
{
    // The text metrics belong to the font now on the canvas, which is why SetPrintFont calls this
    // method after each change.
    TextMetrics = m_printer.canvas().textMetrics();
    LogPixelsY = m_printer.deviceCaps(zuk::LOGPIXELSY);
    LogPixelsX = m_printer.deviceCaps(zuk::LOGPIXELSX);
    QPoint p;
    // If the printer does not answer an escape, the values from the previous reading stay in
    // place.
    if (m_printer.escape(zuk::GETPRINTINGOFFSET, p)) {
        GutterLeft = int16_t(p.x());
        GutterTop = int16_t(p.y());
    }
    if (m_printer.escape(zuk::GETPHYSPAGESIZE, p)) {
        PaperWidthPixels = int16_t(p.x());
        PaperHeightPixels = int16_t(p.y());
    }
    // Needs the resolutions read above; with the old ones the paper size in inches would be wrong.
    PaperWidthInches = PixelsToInchesX(PaperWidthPixels);
    PaperHeightInches = PixelsToInchesY(PaperHeightPixels);
    // What remains of the sheet after the left gutter and the printable width: 2480 − 50 − 2380 =
    // 50 pixels.
    GutterRight = int16_t(PaperWidthPixels - GutterLeft - m_printer.pageWidth());
    GutterBottom = int16_t(PaperHeightPixels - GutterTop - m_printer.pageHeight());
    // Margins are only ever raised here, up to the gutter, so those set by DefineMargins survive
    // the re-reading at each font change.
    TopMargin = std::max(TopMargin, GutterTop);
    BottomMargin = std::max(BottomMargin, GutterBottom);
    LeftMargin = std::max(LeftMargin, GutterLeft);
    RightMargin = std::max(RightMargin, GutterRight);
}

void TPrintObject::DefineMargins(float Top, float Bottom, float Left, float Right)
{
    bool leftBack = false, rightBack = false, topBack = false, bottomBack = false;
    // Margins that leave no width between them both fall back to the gutters: 5 + 4 inches on
    // paper 8.27 inches wide. The paper size must already have been read.
    if (Left + Right >= PaperWidthInches)
        leftBack = rightBack = true;
    // Written as a negation so that NaN also falls back, as do zero and negative values.
    if (!(Left > 0))
        leftBack = true;
    if (!(Right > 0))
        rightBack = true;
    if (Top + Bottom >= PaperHeightInches)
        topBack = bottomBack = true;
    if (!(Top > 0))
        topBack = true;
    if (!(Bottom > 0))
        bottomBack = true;
    TopMargin = topBack ? GutterTop : std::max(InchesToPixelsY(Top), GutterTop);
    BottomMargin = bottomBack ? GutterBottom : std::max(InchesToPixelsY(Bottom), GutterBottom);
    LeftMargin = leftBack ? GutterLeft : std::max(InchesToPixelsX(Left), GutterLeft);
    RightMargin = rightBack ? GutterRight : std::max(InchesToPixelsX(Right), GutterRight);
}

void TPrintObject::PrintableSizePixels(int16_t& Width, int16_t& Height) const
{
    Width = int16_t(PaperWidthPixels - GutterLeft - GutterRight);
    Height = int16_t(PaperHeightPixels - GutterTop - GutterBottom);
}

// ---------------------------------------------------------------- job

void TPrintObject::BeginPrinting()
{
    m_printer.beginDoc();
    // Set only after beginDoc has returned, so a job that failed to start is not aborted by the
    // destructor.
    m_jobOpen = true;
    AutoPageBreak = 1;
    ReadDeviceMetrics();
    PageNumberLine.Format.clear();
    // Brings the margins back to the gutters; ReadDeviceMetrics alone could not lower those of an
    // earlier job.
    DefineMargins(PixelsToInchesY(GutterTop), PixelsToInchesY(GutterBottom), PixelsToInchesX(GutterLeft),
                  PixelsToInchesX(GutterRight));
    for (TPageLine& l : HeaderLines)
        l.Text.clear();
    HeaderBox.Enabled = 0;
    HeaderBox.Shade = 0;
    for (TPageLine& l : FooterLines)
        l.Text.clear();
    FooterBox.Enabled = 0;
    FooterBox.Shade = 0;
    Indent = 0;
    CurrentY = 0;
}

void TPrintObject::FinishPrinting()
{
    // The last page is never left through StartNextPage, so its furniture is printed here, before
    // the document closes.
    PrintHeaderLines();
    PrintFooterLines();
    PrintPageNumber();
    m_printer.endDoc();
    m_jobOpen = false;
}

void TPrintObject::StartNextPage()
{
    // All three must come before newPage: they draw on the page being left and use its number.
    PrintHeaderLines();
    PrintFooterLines();
    PrintPageNumber();
    // One line above the body, so that the next Y of −1 lands exactly on BodyTop. It is set after
    // the furniture, whose placements also move CurrentY.
    CurrentY = BodyTop - LineHeightInches();
    m_printer.newPage();
}

// ---------------------------------------------------------------- body zone and lines

void TPrintObject::DefineBodyZone(float Top, float Bottom)
{
    BodyTop = Top;
    BodyBottom = Bottom;
    // Uses the line height of the current font, so the body font is set first. With Top 1.0 and
    // lines of 0.2 inch, CurrentY is 0.8 and the first next-line text falls at 1.0.
    CurrentY = Top - LineHeightInches();
}

// Moves down without testing BodyBottom; only a text placed with Y −1 can turn the page.
void TPrintObject::AdvanceLine() { CurrentY = CurrentY + LineHeightInches(); }

// Stands on the first line itself, unlike DefineBodyZone: Y −2 writes there, Y −1 one line lower.
void TPrintObject::ReturnToBodyTop() { CurrentY = BodyTop; }

int16_t TPrintObject::BodyLineCapacity() const
{
    const int16_t lh = LineHeightPixels();
    if (lh <= 0)
        return 0;
    // Whole lines only, in the current font: 9 inches at 300 dpi are 2700 pixels, which hold 54
    // lines of 50.
    return int16_t(InchesToPixelsY(BodyBottom - BodyTop) / lh);
}

// ---------------------------------------------------------------- fonts

void TPrintObject::SetPrintFont(const QString& Name, int16_t Size, TFontStyles Style)
{
    m_printer.canvas().font = {Name, Size, Style};
    ReadDeviceMetrics();
}

void TPrintObject::SaveFont()
{
    // There is one saved font, not a stack: printing the furniture overwrites whatever a caller
    // had saved.
    const zuk::PrinterFont& f = m_printer.canvas().font;
    SavedFontName = f.name.left(kSavedFontName);
    SavedFontSize = f.size;
    SavedFontStyle = f.style;
}

void TPrintObject::RestoreFont() { SetPrintFont(SavedFontName, SavedFontSize, SavedFontStyle); }

// ---------------------------------------------------------------- definitions

void TPrintObject::DefineColumn(int16_t Col, float X, float Width)
{
    if (Col < 1 || Col > int16_t(Columns.size()))
        return;
    Columns[Col - 1] = {X, Width};
}

// Shared by header and footer. The whole slot is replaced, so an empty Text switches a line off.
static void defineLine(std::array<TPrintObject::TPageLine, 5>& lines, int16_t Index, float Y, const QString& Text,
                       int16_t Alignment, const QString& FontName, int16_t FontSize, uint8_t FontStyle)
{
    if (Index < 1 || Index > 5)
        return;
    lines[Index - 1] = {Text.left(kLineText), Y, Alignment, FontName.left(kFontName), FontSize, FontStyle};
}

void TPrintObject::DefineHeaderLine(int16_t Index, float Y, const QString& Text, int16_t Alignment,
                                    const QString& FontName, int16_t FontSize, TFontStyles FontStyle)
{
    defineLine(HeaderLines, Index, Y, Text, Alignment, FontName, FontSize, FontStyle);
}

void TPrintObject::DefineFooterLine(int16_t Index, float Y, const QString& Text, int16_t Alignment,
                                    const QString& FontName, int16_t FontSize, TFontStyles FontStyle)
{
    defineLine(FooterLines, Index, Y, Text, Alignment, FontName, FontSize, FontStyle);
}

void TPrintObject::DefineHeaderBox(float X1, float Y1, float X2, float Y2, uint8_t Enabled, int16_t PenWidth,
                                   uint16_t Shade)
{
    // The structure holds Shade before PenWidth, the reverse of the parameters; both are integers,
    // so a swap would go unnoticed.
    HeaderBox = {X1, Y1, X2, Y2, Enabled, Shade, PenWidth};
}

void TPrintObject::DefineFooterBox(float X1, float Y1, float X2, float Y2, uint8_t Enabled, int16_t PenWidth,
                                   uint16_t Shade)
{
    FooterBox = {X1, Y1, X2, Y2, Enabled, Shade, PenWidth};
}

void TPrintObject::DefinePageNumber(float Y, const QString& Format, int16_t Alignment, const QString& FontName,
                                    int16_t FontSize, TFontStyles FontStyle)
{
    PageNumberLine = {Y, Format.left(kLineText), Alignment, FontName.left(kFontName), FontSize, FontStyle};
}

void TPrintObject::SetIndent(float Inches) { Indent = Inches; }

// ---------------------------------------------------------------- placing texts

void TPrintObject::PlaceText(float X, float Y, const QString& Text)
{
    int16_t px = X >= 0 ? InchesToPixelsX(X) : LeftMargin;
    if (px < GutterLeft)
        px = GutterLeft;
    // Added after the gutter test and only when positive; a negative indent has no effect.
    if (Indent > 0)
        px = int16_t(px + InchesToPixelsX(Indent));

    int16_t py = 0;
    // The small tolerance lets a computed position just below zero, such as −0.001, count as the
    // top of the sheet and not as a special code.
    if (double(Y) > -0.01) {
        py = InchesToPixelsY(Y);
        if (py < GutterTop)
            py = GutterTop;
        if (py > PaperHeightPixels)
            py = int16_t(PaperHeightPixels - GutterBottom);
        // Keeps the requested Y, not the one moved into the printable area, so following lines
        // count from the request.
        CurrentY = Y;
    } else if (Y == -1.0f) {
        const float lh = LineHeightInches();
        // Compares the top of the coming line with BodyBottom. With CurrentY 9.9, lines of 0.2 and
        // BodyBottom 10, 10.1 is too low: the page turns and CurrentY becomes BodyTop less one
        // line.
        if (AutoPageBreak == 1 && CurrentY + lh > BodyBottom)
            StartNextPage();
        // Computed after the possible page turn, which changes CurrentY.
        const float next = CurrentY + lh;
        py = InchesToPixelsY(next);
        CurrentY = next;
    } else if (Y == -2.0f) {
        // Leaves CurrentY alone, so several columns can share a row: the first is placed with −1,
        // the others with −2.
        py = InchesToPixelsY(CurrentY);
    } else {
        return; // no vertical position
    }
    // Positions count from the sheet's corner, canvas coordinates from the corner of the printable
    // area, hence the subtraction.
    m_printer.canvas().textOut(px - GutterLeft, py - GutterTop, Text.left(kText));
}

void TPrintObject::PlaceInColumn(int16_t Col, float Y, const QString& Text)
{
    if (Col < 1 || Col > int16_t(Columns.size()))
        return;
    PlaceText(Columns[Col - 1].X, Y, Text);
}

void TPrintObject::placeWithoutIndent(int16_t x, float Y, const QString& Text)
{
    // The x received is already final, and PlaceText would shift it by the indent. A negative x,
    // from a text too wide to fit, makes PlaceText start at the left margin.
    const float saved = Indent;
    Indent = 0;
    try {
        PlaceText(PixelsToInchesX(x), Y, Text);
    } catch (...) {
        Indent = saved;
        throw;
    }
    Indent = saved;
}

void TPrintObject::PlaceRight(float Y, const QString& Text)
{
    const int w = m_printer.canvas().textWidth(Text.left(kText));
    placeWithoutIndent(int16_t(PaperWidthPixels - GutterLeft - GutterRight - w), Y, Text);
}

void TPrintObject::PlaceCentred(float Y, const QString& Text)
{
    // Measured in the current font and on the same 255 characters that PlaceText writes.
    const int w = m_printer.canvas().textWidth(Text.left(kText));
    // Centres in the printable area, not between the margins: paper 2480, gutters 60 left and 40
    // right give a centre of 1250, and a text 500 wide starts at 1000.
    placeWithoutIndent(int16_t((PaperWidthPixels - GutterRight + GutterLeft) / 2 - w / 2), Y, Text);
}

void TPrintObject::placeAligned(int16_t Alignment, float Y, const QString& Text)
{
    switch (Alignment) {
    // Only this case follows the indent; the other two suspend it.
    case 0: PlaceText(-1, Y, Text); break;
    case 1: PlaceCentred(Y, Text); break;
    case 2: PlaceRight(Y, Text); break;
    default: break;
    }
}

// ---------------------------------------------------------------- page furniture

void TPrintObject::drawBox(const TPageBox& box)
{
    if (box.Enabled != 1)
        return;
    if (box.Shade > 0)
        ShadeRectInches(box.X1, box.Y1, box.X2, box.Y2, box.PenWidth, box.Shade);
    else
        FrameRectInches(box.X1, box.Y1, box.X2, box.Y2, box.PenWidth);
}

// Furniture never breaks the page it is printed on.
void TPrintObject::printLines(const std::array<TPageLine, 5>& lines, const TPageBox& box)
{
    // The box is filled, so it has to be drawn before the lines that stand on it.
    drawBox(box);
    SaveFont();
    const uint8_t saved = AutoPageBreak;
    // A line defined with Y −1 could otherwise call StartNextPage, which prints the furniture
    // again and would come back here.
    AutoPageBreak = 0;
    try {
        for (const TPageLine& l : lines) {
            if (!l.Text.isEmpty()) {
                SetPrintFont(l.FontName, l.FontSize, l.FontStyle);
                placeAligned(l.Alignment, l.Y, l.Text);
            }
            // Each line thus starts from the body font, and the body font is back when the loop
            // ends.
            RestoreFont();
        }
    } catch (...) {
        AutoPageBreak = saved;
        throw;
    }
    AutoPageBreak = saved;
}

void TPrintObject::PrintHeaderLines() { printLines(HeaderLines, HeaderBox); }

void TPrintObject::PrintFooterLines() { printLines(FooterLines, FooterBox); }

void TPrintObject::PrintPageNumber()
{
    const QString text = formatPageNumber(PageNumberLine.Format, m_printer.pageNumber());
    SaveFont();
    SetPrintFont(PageNumberLine.FontName, PageNumberLine.FontSize, PageNumberLine.FontStyle);
    const uint8_t saved = AutoPageBreak;
    AutoPageBreak = 0;
    try {
        placeAligned(PageNumberLine.Alignment, PageNumberLine.Y, text);
    } catch (...) {
        AutoPageBreak = saved;
        throw;
    }
    AutoPageBreak = saved;
    RestoreFont();
}

QString TPrintObject::formatPageNumber(const QString& Format, int Page)
{
    // One integer directive (flags, width, precision, then d, i, u, x, X or o); "%%" is a percent
    // sign; any other directive stays as written.
    static const QRegularExpression directive(QStringLiteral("%(%|[-+ 0#]*[0-9]{0,3}(?:\\.[0-9]{0,3})?[diuxXo])"));
    QString out;
    // End of the last directive handled; the plain text from there to the next one is copied
    // unchanged.
    int from = 0;
    bool used = false;
    for (auto it = directive.globalMatch(Format); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += Format.mid(from, m.capturedStart() - from);
        const QString spec = m.captured(0);
        if (spec == QLatin1String("%%")) {
            out += QLatin1Char('%');
        } else if (!used) {
            char buf[64];
            // The pattern admits only directives that take one int, which is what is passed.
            // "Page: %03d" with page 7 gives "Page: 007"; a very wide field is cut to the 63
            // characters the buffer holds.
            std::snprintf(buf, sizeof buf, spec.toLatin1().constData(), Page);
            out += QString::fromLatin1(buf);
            used = true;
        } else {
            // There is only one number to print, so "%d of %d" on page 3 gives "3 of %d".
            out += spec;
        }
        from = int(m.capturedEnd());
    }
    out += Format.mid(from);
    return out.left(kText);
}

// ---------------------------------------------------------------- boxes

void TPrintObject::FrameRectPixels(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, int16_t PenWidth, uint8_t Shade)
{
    zuk::PrinterCanvas& c = m_printer.canvas();
    c.penWidth = PenWidth;
    // The same level in all three colour bytes makes a grey: 200 (0xC8) becomes 0xC8C8C8. Pen and
    // brush stay set on the canvas afterwards.
    c.brushColor = TColor(Shade) | TColor(Shade) << 8 | TColor(Shade) << 16;
    c.rectangle(X1, Y1, X2, Y2);
}

void TPrintObject::FrameRectInches(float X1, float Y1, float X2, float Y2, int16_t PenWidth)
{
    // 255 is white, so the frame is filled and not hollow.
    ShadeRectInches(X1, Y1, X2, Y2, PenWidth, 255);
}

void TPrintObject::ShadeRectInches(float X1, float Y1, float X2, float Y2, int16_t PenWidth, uint16_t Shade)
{
    // Moves the corners to canvas coordinates as PlaceText does, but without holding them inside
    // the gutters. Only the low byte of Shade counts: 300 gives 44.
    FrameRectPixels(int16_t(InchesToPixelsX(X1) - GutterLeft), int16_t(InchesToPixelsY(Y1) - GutterTop),
                    int16_t(InchesToPixelsX(X2) - GutterLeft), int16_t(InchesToPixelsY(Y2) - GutterTop), PenWidth,
                    uint8_t(Shade & 0xFF));
}
