#pragma once
// A printer that keeps everything it is asked to print: every text with its canvas position,
// font and page, every rectangle, and the jobs with their titles, orientations and page counts.
// The device is described by its public fields; metrics and widths follow simple rules so that
// positions can be checked exactly.
#include "platform/print/Printer.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace zuk {

struct PrintedItem {
    enum Kind { Text, Rectangle };
    Kind kind = Text;
    int job = 0;  // 1 for the first job printed
    int page = 0; // 1 for a job's first page
    // Text: top-left corner of its cell. Rectangle: the two corners as given.
    QPoint pos;
    QPoint pos2;
    QString text;
    PrinterFont font;
    int penWidth = 0;
    TColor penColor = clBlack;
    TColor brushColor = clWhite;
};

struct PrintedJob {
    QString title;
    PrinterOrientation orientation = PrinterOrientation::Portrait;
    int pages = 0;
    bool ended = false;   // endDoc reached
    bool aborted = false;
};

class RecordingBackend : public PrintBackend {
public:
    // The device in portrait; landscape swaps the axes (offsets, sizes, resolutions).
    // Default: an A4 sheet at 300 dots per inch with a 50-pixel left and 40-pixel top gutter.
    DeviceCaps portrait{300, 300, QPoint(50, 40), QSize(2480, 3508), QSize(2380, 3400)};
    // A font's character height is size × logPixelsY / 72 rounded; its external leading this.
    int externalLeading = 0;
    // Width of one character in pixels; 0: size × logPixelsX / 144 rounded.
    int charWidth = 0;
    // When set, beginDoc, newPage or textOut throws InOutError with this message.
    QString failBeginDoc;
    QString failNewPage;
    QString failTextOut;
    // Answer of the setup dialog: the orientation chosen, or none for a cancel.
    std::optional<PrinterOrientation> setupAnswer;

    std::vector<PrintedItem> items;
    std::vector<PrintedJob> jobs;

    // The texts printed, optionally only those of one page of the last job.
    std::vector<PrintedItem> texts(int page = 0) const;
    std::vector<PrintedItem> rectangles(int page = 0) const;
    // The text strings of one page of the last job, in printing order.
    QStringList pageTexts(int page) const;
    void clear();

    DeviceCaps caps(PrinterOrientation orientation) const override;
    void beginDoc(const QString& title, PrinterOrientation orientation) override;
    void newPage() override;
    void endDoc() override;
    void abort() override;
    TextMetric textMetrics(const PrinterFont& font) const override;
    int textWidth(const PrinterFont& font, const QString& text) const override;
    void textOut(int x, int y, const QString& text, const PrinterFont& font) override;
    void rectangle(QPoint corner1, QPoint corner2, int penWidth, TColor pen, TColor brush) override;
    bool setupDialog(QWidget* parent, PrinterOrientation& orientation) override;

private:
    std::vector<PrintedItem> select(PrintedItem::Kind kind, int page) const;
    PrintedJob& current();
    // The device as the canvas of the last job sees it.
    DeviceCaps canvasCaps() const;
};

} // namespace zuk
