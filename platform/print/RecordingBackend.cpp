/*
 * Keeps print jobs in memory instead of printing them. beginDoc appends a job, and the later calls
 * act on the last one through current, which throws when there is none. Each text or rectangle is
 * stored with the job number and page it was drawn on, and select filters on these. Metrics come
 * from the portrait description and the font size alone, so they do not depend on the fonts
 * installed.
 */
#include "platform/print/RecordingBackend.h"

#include "platform/core/Exception.h"

#include <cmath>

namespace zuk {

namespace {

QSize swapped(QSize s) { return QSize(s.height(), s.width()); }

} // namespace

DeviceCaps RecordingBackend::caps(PrinterOrientation orientation) const
{
    if (orientation == PrinterOrientation::Portrait)
        return portrait;
    // Landscape is portrait with its axes exchanged: the default 2480 × 3508 sheet with offset
    // (50, 40) becomes 3508 × 2480 with offset (40, 50).
    DeviceCaps c = portrait;
    std::swap(c.logPixelsX, c.logPixelsY);
    c.printingOffset = QPoint(portrait.printingOffset.y(), portrait.printingOffset.x());
    c.physicalPageSize = swapped(portrait.physicalPageSize);
    c.printableSize = swapped(portrait.printableSize);
    return c;
}

DeviceCaps RecordingBackend::canvasCaps() const
{
    // The canvas's orientation is that of the last job; metrics are asked while printing.
    return caps(jobs.empty() ? PrinterOrientation::Portrait : jobs.back().orientation);
}

// An ended or aborted job stays current until another begins; refusing calls after the end is left
// to Printer.
PrintedJob& RecordingBackend::current()
{
    if (jobs.empty())
        throw InOutError(QStringLiteral("Aucune impression en cours"));
    return jobs.back();
}

void RecordingBackend::beginDoc(const QString& title, PrinterOrientation orientation)
{
    // Thrown before anything is stored, so `jobs` holds only jobs that really opened.
    if (!failBeginDoc.isEmpty())
        throw InOutError(failBeginDoc);
    jobs.push_back({title, orientation, 1, false, false});
}

void RecordingBackend::newPage()
{
    if (!failNewPage.isEmpty())
        throw InOutError(failNewPage);
    ++current().pages;
}

void RecordingBackend::endDoc() { current().ended = true; }

void RecordingBackend::abort() { current().aborted = true; }

TextMetric RecordingBackend::textMetrics(const PrinterFont& font) const
{
    const DeviceCaps c = canvasCaps();
    TextMetric m;
    // 10 points at 300 dots per inch give 41.67, so 42 pixels. The ascent is then 33 and the
    // descent the remaining 9, so that the two always add up to the height.
    m.tmHeight = int16_t(std::lround(font.size * double(c.logPixelsY) / 72.0));
    m.tmExternalLeading = int16_t(externalLeading);
    m.tmAscent = int16_t(m.tmHeight * 4 / 5);
    m.tmDescent = int16_t(m.tmHeight - m.tmAscent);
    m.tmAveCharWidth = int16_t(textWidth(font, QStringLiteral("x")));
    m.tmMaxCharWidth = m.tmAveCharWidth;
    fillStyleMetrics(m, font.style);
    return m;
}

int RecordingBackend::textWidth(const PrinterFont& font, const QString& text) const
{
    // A positive charWidth overrides the computed one. Otherwise 10 points at 300 dots per inch
    // give 20.83, so 21 pixels a character and 63 for "abc".
    int w = charWidth;
    if (w <= 0)
        w = int(std::lround(font.size * double(canvasCaps().logPixelsX) / 144.0));
    return w * int(text.size());
}

void RecordingBackend::textOut(int x, int y, const QString& text, const PrinterFont& font)
{
    if (!failTextOut.isEmpty())
        throw InOutError(failTextOut);
    PrintedItem item;
    item.kind = PrintedItem::Text;
    // The size after beginDoc's append is the 1-based number of the last job. With no job, current
    // throws below before the item is stored.
    item.job = int(jobs.size());
    item.page = current().pages;
    item.pos = QPoint(x, y);
    item.text = text;
    item.font = font;
    items.push_back(item);
}

void RecordingBackend::rectangle(QPoint corner1, QPoint corner2, int penWidth, TColor pen, TColor brush)
{
    PrintedItem item;
    item.kind = PrintedItem::Rectangle;
    item.job = int(jobs.size());
    item.page = current().pages;
    // Kept unsorted, unlike in QtPrinterBackend, so the caller's own order can be checked.
    item.pos = corner1;
    item.pos2 = corner2;
    item.penWidth = penWidth;
    item.penColor = pen;
    item.brushColor = brush;
    items.push_back(item);
}

bool RecordingBackend::setupDialog(QWidget*, PrinterOrientation& orientation)
{
    if (!setupAnswer)
        return false;
    orientation = *setupAnswer;
    return true;
}

std::vector<PrintedItem> RecordingBackend::select(PrintedItem::Kind kind, int page) const
{
    std::vector<PrintedItem> out;
    const int job = int(jobs.size());
    // Page 0 takes the items of all jobs, while any other page looks at the last job only: after
    // two jobs, page 1 leaves out the first page of job 1.
    for (const PrintedItem& i : items)
        if (i.kind == kind && (page == 0 || (i.page == page && i.job == job)))
            out.push_back(i);
    return out;
}

std::vector<PrintedItem> RecordingBackend::texts(int page) const { return select(PrintedItem::Text, page); }

std::vector<PrintedItem> RecordingBackend::rectangles(int page) const
{
    return select(PrintedItem::Rectangle, page);
}

QStringList RecordingBackend::pageTexts(int page) const
{
    QStringList out;
    for (const PrintedItem& i : texts(page))
        out << i.text;
    return out;
}

void RecordingBackend::clear()
{
    // Both lists go together because items refer to jobs by number, which restarts at 1. The
    // device description, failure messages and dialog answer stay.
    items.clear();
    jobs.clear();
}

} // namespace zuk
