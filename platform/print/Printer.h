#pragma once
// The program's printer: device capabilities (resolution, printing offset, physical page size,
// printable size), a canvas in device pixels whose origin is the top-left corner of the
// printable area, and the job and page control. The drawing goes to a backend: a system
// printer or a PDF file (QtPrinterBackend), or a recording kept for tests (RecordingBackend).
#include "platform/system/Colors.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>

class QWidget;

namespace zuk {

enum class PrinterOrientation { Portrait, Landscape };

// Font styles, a set held in one byte.
using FontStyles = uint8_t;
inline constexpr FontStyles fsBold = 0x01;
inline constexpr FontStyles fsItalic = 0x02;
inline constexpr FontStyles fsUnderline = 0x04;
inline constexpr FontStyles fsStrikeOut = 0x08;

struct PrinterFont {
    QString name;
    int16_t size = 0; // points
    FontStyles style = 0;
    bool operator==(const PrinterFont&) const = default;
};

// Text metrics of a font on the device, in device pixels (the 16-bit metric record).
struct TextMetric {
    int16_t tmHeight = 0;
    int16_t tmAscent = 0;
    int16_t tmDescent = 0;
    int16_t tmInternalLeading = 0;
    int16_t tmExternalLeading = 0;
    int16_t tmAveCharWidth = 0;
    int16_t tmMaxCharWidth = 0;
    int16_t tmWeight = 0;
    uint8_t tmItalic = 0;
    uint8_t tmUnderlined = 0;
    uint8_t tmStruckOut = 0;
    uint8_t tmFirstChar = 0;
    uint8_t tmLastChar = 0;
    uint8_t tmDefaultChar = 0;
    uint8_t tmBreakChar = 0;
    uint8_t tmPitchAndFamily = 0;
    uint8_t tmCharSet = 0;
    int16_t tmOverhang = 0;
    int16_t tmDigitizedAspectX = 0;
    int16_t tmDigitizedAspectY = 0;
};

// Weight, italic, underline and strike-out of the metrics from a style; the character range.
void fillStyleMetrics(TextMetric& m, FontStyles style);

// What a device tells about itself for one orientation, in device pixels.
struct DeviceCaps {
    int16_t logPixelsX = 0;  // dots per inch
    int16_t logPixelsY = 0;
    QPoint printingOffset;   // top-left corner of the printable area on the sheet
    QSize physicalPageSize;  // the whole sheet
    QSize printableSize;     // the printable area
};

// Device capability indexes and escapes understood by Printer::deviceCaps and Printer::escape.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int GETPHYSPAGESIZE = 12;
inline constexpr int GETPRINTINGOFFSET = 13;

// Where the drawing goes. Coordinates are canvas pixels (origin at the printable area's
// top-left corner). Failures throw zuk::InOutError.
class PrintBackend {
public:
    virtual ~PrintBackend() = default;

    virtual DeviceCaps caps(PrinterOrientation orientation) const = 0;
    virtual void beginDoc(const QString& title, PrinterOrientation orientation) = 0;
    virtual void newPage() = 0;
    virtual void endDoc() = 0;
    virtual void abort() = 0;

    virtual TextMetric textMetrics(const PrinterFont& font) const = 0;
    virtual int textWidth(const PrinterFont& font, const QString& text) const = 0;
    // (x, y) is the top-left corner of the text's cell.
    virtual void textOut(int x, int y, const QString& text, const PrinterFont& font) = 0;
    // Outline of penWidth pixels (0: the thinnest line) with the pen colour, inside filled
    // with brush; the right and bottom edges lie outside.
    virtual void rectangle(QPoint corner1, QPoint corner2, int penWidth, TColor pen, TColor brush) = 0;

    // The device's setup dialog; true when the user accepted it, with the orientation chosen.
    virtual bool setupDialog(QWidget* parent, PrinterOrientation& orientation) = 0;

    // False when the output goes to the system's printers and none is installed, so that a
    // job cannot even be opened.
    virtual bool hasDestination() const { return true; }
};

class Printer;

// The printer's canvas: the font (name, size in points, style), the pen and the brush.
class PrinterCanvas {
public:
    explicit PrinterCanvas(Printer& printer) : m_printer(printer) {}

    PrinterFont font{QStringLiteral("Arial"), 10, 0};
    int penWidth = 1;
    TColor penColor = clBlack;
    TColor brushColor = clWhite;

    void textOut(int x, int y, const QString& text);
    int textWidth(const QString& text) const;
    void rectangle(int x1, int y1, int x2, int y2);
    // Metrics of the current font.
    TextMetric textMetrics() const;

private:
    Printer& m_printer;
};

class Printer {
public:
    explicit Printer(std::unique_ptr<PrintBackend> backend);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    PrintBackend& backend() { return *m_backend; }
    // Replaces the backend; refused (InOutError) while a job is open.
    void setBackend(std::unique_ptr<PrintBackend> backend);

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    PrinterOrientation orientation() const { return m_orientation; }
    // Refused (InOutError) while a job is open.
    void setOrientation(PrinterOrientation orientation);

    // Opens the job on its first page (page number 1); refused while a job is open.
    void beginDoc();
    // Ends the current page and starts the next one (page number + 1).
    void newPage();
    // Ends the last page and the job.
    void endDoc();
    // Drops the job under way; nothing when no job is open.
    void abort();
    bool printing() const { return m_printing; }
    bool aborted() const { return m_aborted; }
    int pageNumber() const { return m_pageNumber; }

    // Printable size in device pixels (HORZRES, VERTRES).
    int16_t pageWidth() const;
    int16_t pageHeight() const;
    // HORZRES, VERTRES, LOGPIXELSX, LOGPIXELSY; 0 for any other index.
    int16_t deviceCaps(int index) const;
    // GETPRINTINGOFFSET and GETPHYSPAGESIZE fill `out` and return true; other escapes false.
    bool escape(int escape, QPoint& out) const;

    PrinterCanvas& canvas() { return m_canvas; }

    // The setup dialog; on acceptance the orientation chosen becomes the printer's.
    bool setupDialog(QWidget* parent);

private:
    friend class PrinterCanvas;
    void requireOpen(const char* what) const;

    std::unique_ptr<PrintBackend> m_backend;
    PrinterCanvas m_canvas;
    QString m_title;
    PrinterOrientation m_orientation = PrinterOrientation::Portrait;
    bool m_printing = false;
    bool m_aborted = false;
    int m_pageNumber = 0;
};

// The program's printer, shared by its windows: created on first use on the system's default
// printer (QtPrinterBackend) and kept until the process ends.
Printer& printer();

} // namespace zuk
