/*
 * Prints through one QPrinter, set either to a system printer or to a PDF file. beginDoc creates
 * the QPainter that the drawing calls need, and endDoc or abort drops it. Metrics and widths are
 * measured on the same QPrinter that receives the text, so a layout computed from them fits the
 * output, and they can be asked for without a job. The QPrinter also holds the orientation, which
 * caps, beginDoc and setupDialog each set from their argument.
 */
#include "platform/print/QtPrinterBackend.h"

#include "platform/core/Exception.h"
#include "platform/system/Canvas.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <algorithm>

namespace zuk {

namespace {

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t clamp16(int v) { return int16_t(std::clamp(v, int(INT16_MIN), int(INT16_MAX))); }

QPageLayout::Orientation toQt(PrinterOrientation o)
{
    return o == PrinterOrientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
}

} // namespace

QStringList QtPrinterBackend::systemPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

// The function is only stored here. hasDestination calls it each time it needs the list, so a
// printer installed later is seen.
QtPrinterBackend::QtPrinterBackend(std::function<QStringList()> installedPrinters)
    : m_installedPrinters(std::move(installedPrinters))
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

std::unique_ptr<QtPrinterBackend> QtPrinterBackend::toPdf(const QString& path)
{
    auto b = std::make_unique<QtPrinterBackend>();
    // Stating the format makes the output a PDF even when `path` has no .pdf suffix.
    b->m_printer->setOutputFormat(QPrinter::PdfFormat);
    b->m_printer->setOutputFileName(path);
    return b;
}

QtPrinterBackend::~QtPrinterBackend()
{
    // A painter must not outlive its device. m_painter is also declared after m_printer, so it is
    // destroyed first.
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

DeviceCaps QtPrinterBackend::caps(PrinterOrientation orientation) const
{
    // Asking for capabilities turns the shared QPrinter to the orientation asked about, although
    // the method is const. While a job is being painted the argument is ignored and the figures
    // are those of the job's own layout.
    if (!(m_painter && m_painter->isActive()))
        m_printer->setPageOrientation(toQt(orientation));
    const QRectF paper = m_printer->paperRect(QPrinter::DevicePixel);
    const QRectF page = m_printer->pageRect(QPrinter::DevicePixel);
    DeviceCaps c;
    c.logPixelsX = clamp16(m_printer->logicalDpiX());
    c.logPixelsY = clamp16(m_printer->logicalDpiY());
    // Margin between the sheet's corner and the printable area's corner: a sheet at 0 with a
    // printable area starting at 99.6 gives 100.
    c.printingOffset = QPoint(qRound(page.left() - paper.left()), qRound(page.top() - paper.top()));
    c.physicalPageSize = QSize(clamp16(qRound(paper.width())), clamp16(qRound(paper.height())));
    c.printableSize = QSize(clamp16(qRound(page.width())), clamp16(qRound(page.height())));
    return c;
}

void QtPrinterBackend::beginDoc(const QString& title, PrinterOrientation orientation)
{
    // The name and the orientation go in before begin, which opens the job with the settings the
    // printer then has.
    m_printer->setDocName(title);
    m_printer->setPageOrientation(toQt(orientation));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer.get())) {
        // Without this reset the drawing calls would find a painter and not report that no job is
        // open. The message names the file for a PDF and the printer otherwise.
        m_painter.reset();
        throw InOutError(QStringLiteral("Impossible d'ouvrir l'impression sur « %1 »")
                             .arg(m_printer->outputFormat() == QPrinter::PdfFormat ? m_printer->outputFileName()
                                                                                    : m_printer->printerName()));
    }
}

void QtPrinterBackend::newPage()
{
    // The painter stays active across pages, so drawing goes on with it on the new sheet.
    if (!m_printer->newPage())
        throw InOutError(QStringLiteral("L'imprimante refuse une nouvelle page"));
}

void QtPrinterBackend::endDoc()
{
    // Ending the painter completes the job, so a false result is where a failed print shows up.
    // Without a painter nothing happens.
    if (m_painter && !m_painter->end())
        throw InOutError(QStringLiteral("L'impression n'a pas pu être terminée"));
    m_painter.reset();
}

void QtPrinterBackend::abort()
{
    // Aborted before the painter ends, since ending it first would complete the job normally. The
    // PDF is removed last, when the painter has finished with the file.
    m_printer->abort();
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    // The PDF writer cannot drop a job: the file it ended is removed instead.
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty())
        QFile::remove(m_printer->outputFileName());
}

// Builds the QFont for a given device. QFont refuses point sizes of 0 or less, hence the minimum
// of 1. Binding the font to the device makes points follow its resolution: 10 points at 1200 dots
// per inch are about 167 pixels, far more than on a screen.
static QFont qfontOf(const PrinterFont& font, QPaintDevice* device)
{
    QFont f(font.name);
    f.setPointSize(std::max<int>(1, font.size));
    f.setBold(font.style & fsBold);
    f.setItalic(font.style & fsItalic);
    f.setUnderline(font.style & fsUnderline);
    f.setStrikeOut(font.style & fsStrikeOut);
    return QFont(f, device);
}

TextMetric QtPrinterBackend::textMetrics(const PrinterFont& font) const
{
    const QFontMetrics fm(qfontOf(font, m_printer.get()), m_printer.get());
    TextMetric m;
    m.tmHeight = clamp16(fm.height());
    m.tmAscent = clamp16(fm.ascent());
    m.tmDescent = clamp16(fm.descent());
    // A font may report a negative leading, which is brought to 0. Fields not set in this method,
    // such as tmInternalLeading, keep their 0.
    m.tmExternalLeading = clamp16(std::max(0, fm.leading()));
    m.tmAveCharWidth = clamp16(fm.averageCharWidth());
    m.tmMaxCharWidth = clamp16(fm.maxWidth());
    fillStyleMetrics(m, font.style);
    return m;
}

int QtPrinterBackend::textWidth(const PrinterFont& font, const QString& text) const
{
    // The advance is the distance to where the next text would start, not the width of the inked
    // area.
    return QFontMetrics(qfontOf(font, m_printer.get()), m_printer.get()).horizontalAdvance(text);
}

void QtPrinterBackend::textOut(int x, int y, const QString& text, const PrinterFont& font)
{
    if (!m_painter)
        throw InOutError(QStringLiteral("Aucune impression en cours"));
    const QFont f = qfontOf(font, m_printer.get());
    m_painter->setFont(f);
    // Text comes out black whatever the canvas's penColor, which is passed on for rectangles only.
    m_painter->setPen(Qt::black);
    // drawText expects the baseline while y is the top of the cell, so the ascent is added: y =
    // 100 with an ascent of 30 draws at 130.
    m_painter->drawText(QPoint(x, y + QFontMetrics(f, m_printer.get()).ascent()), text);
}

void QtPrinterBackend::rectangle(QPoint corner1, QPoint corner2, int penWidth, TColor pen, TColor brush)
{
    if (!m_painter)
        throw InOutError(QStringLiteral("Aucune impression en cours"));
    Canvas canvas(*m_painter);
    canvas.penWidth = penWidth;
    canvas.penColor = pen;
    canvas.brushColor = brush;
    // The corners may come in any order: (50, 80) and (10, 20) give left 10, top 20, right 50,
    // bottom 80.
    canvas.rectangle({std::min(corner1.x(), corner2.x()), std::min(corner1.y(), corner2.y()),
                      std::max(corner1.x(), corner2.x()), std::max(corner1.y(), corner2.y())});
}

bool QtPrinterBackend::hasDestination() const
{
    // Without a printer Qt falls back to a PDF file that has no name.
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty())
        return true;
    // Also reached for a PDF without a file name, which counts as a destination only if some
    // printer is installed.
    return !m_installedPrinters().isEmpty();
}

bool QtPrinterBackend::setupDialog(QWidget* parent, PrinterOrientation& orientation)
{
    // The dialog opens on the caller's orientation and edits m_printer itself.
    m_printer->setPageOrientation(toQt(orientation));
    QPrintDialog dialog(m_printer.get(), parent);
    // A set-up: it chooses the printer and its settings, and prints nothing.
    dialog.setWindowTitle(QStringLiteral("Configuration de l'impression"));
    // Renames the accepting button, which QPrintDialog labels for printing. Button boxes without
    // an Ok button are passed over.
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog has stored the choice in the printer's layout, so it is read back from there. A
    // cancel returns earlier and leaves the argument unchanged.
    orientation = m_printer->pageLayout().orientation() == QPageLayout::Landscape ? PrinterOrientation::Landscape
                                                                                  : PrinterOrientation::Portrait;
    return true;
}

} // namespace zuk
