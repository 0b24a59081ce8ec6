/*
 * Guards one print job at a time and forwards the drawing to a replaceable backend. beginDoc opens
 * the job, newPage and endDoc require it to be open, and abort does nothing without one. The
 * canvas checks the same m_printing flag before it draws, while measuring text and asking for
 * capabilities go straight to the backend and need no job. The backend and the orientation are
 * locked during a job, because the backend received the orientation when the job began.
 */
#include "platform/print/Printer.h"

#include "platform/core/Exception.h"
#include "platform/print/QtPrinterBackend.h"

namespace zuk {

// Styles are bits: fsBold with fsItalic (0x03) gives weight 700 and italic 1. The size fields are
// left alone, so a backend may call this after filling them.
void fillStyleMetrics(TextMetric& m, FontStyles style)
{
    m.tmWeight = (style & fsBold) ? 700 : 400;
    m.tmItalic = (style & fsItalic) ? 1 : 0;
    m.tmUnderlined = (style & fsUnderline) ? 1 : 0;
    m.tmStruckOut = (style & fsStrikeOut) ? 1 : 0;
    m.tmLastChar = 255;
}

void PrinterCanvas::textOut(int x, int y, const QString& text)
{
    m_printer.requireOpen("écrire");
    // Tested after requireOpen, so that even an empty text is refused outside a job.
    if (text.isEmpty())
        return;
    m_printer.backend().textOut(x, y, text, font);
}

int PrinterCanvas::textWidth(const QString& text) const
{
    return m_printer.backend().textWidth(font, text);
}

void PrinterCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    m_printer.requireOpen("dessiner");
    m_printer.backend().rectangle(QPoint(x1, y1), QPoint(x2, y2), penWidth, penColor, brushColor);
}

TextMetric PrinterCanvas::textMetrics() const
{
    return m_printer.backend().textMetrics(font);
}

Printer::Printer(std::unique_ptr<PrintBackend> backend) : m_backend(std::move(backend)), m_canvas(*this)
{
}

Printer::~Printer()
{
    // A job still open is dropped. The catch is needed because an exception leaving a destructor
    // would terminate the program.
    if (m_printing) {
        try {
            m_backend->abort();
        } catch (...) {
        }
    }
}

void Printer::setBackend(std::unique_ptr<PrintBackend> backend)
{
    if (m_printing)
        throw InOutError(QStringLiteral("Impression en cours : l'imprimante ne peut pas être changée"));
    m_backend = std::move(backend);
}

void Printer::setOrientation(PrinterOrientation orientation)
{
    if (m_printing)
        throw InOutError(QStringLiteral("Impression en cours : l'orientation ne peut pas être changée"));
    m_orientation = orientation;
}

void Printer::requireOpen(const char* what) const
{
    if (!m_printing)
        throw InOutError(QStringLiteral("Aucune impression en cours : impossible de ") + QString::fromUtf8(what));
}

void Printer::beginDoc()
{
    if (m_printing)
        throw InOutError(QStringLiteral("Impression déjà en cours"));
    m_aborted = false;
    m_backend->beginDoc(m_title, m_orientation);
    // Set only once the backend has opened the job: if it throws, the printer stays closed and
    // beginDoc can be tried again.
    m_printing = true;
    m_pageNumber = 1;
}

void Printer::newPage()
{
    requireOpen("changer de page");
    m_backend->newPage();
    // Counted after the backend accepts the page, so a refusal keeps the old number and leaves the
    // job open.
    ++m_pageNumber;
}

void Printer::endDoc()
{
    requireOpen("terminer");
    // Cleared before the backend call: if that throws, the job still counts as closed and the
    // destructor does not abort it.
    m_printing = false;
    m_backend->endDoc();
}

void Printer::abort()
{
    if (!m_printing)
        return;
    // Both flags change first, so they hold even when the backend throws.
    m_printing = false;
    m_aborted = true;
    m_backend->abort();
}

int16_t Printer::pageWidth() const
{
    return int16_t(m_backend->caps(m_orientation).printableSize.width());
}

int16_t Printer::pageHeight() const
{
    return int16_t(m_backend->caps(m_orientation).printableSize.height());
}

int16_t Printer::deviceCaps(int index) const
{
    const DeviceCaps c = m_backend->caps(m_orientation);
    switch (index) {
    case HORZRES: return int16_t(c.printableSize.width());
    case VERTRES: return int16_t(c.printableSize.height());
    case LOGPIXELSX: return c.logPixelsX;
    case LOGPIXELSY: return c.logPixelsY;
    default: return 0;
    }
}

bool Printer::escape(int escape, QPoint& out) const
{
    // For an unknown escape `out` keeps the caller's value.
    const DeviceCaps c = m_backend->caps(m_orientation);
    switch (escape) {
    case GETPRINTINGOFFSET: out = c.printingOffset; return true;
    case GETPHYSPAGESIZE: out = QPoint(c.physicalPageSize.width(), c.physicalPageSize.height()); return true;
    default: return false;
    }
}

bool Printer::setupDialog(QWidget* parent)
{
    // The dialog works on a copy. During a job an accepted choice still returns true, but the
    // orientation of the job is kept.
    PrinterOrientation chosen = m_orientation;
    if (!m_backend->setupDialog(parent, chosen))
        return false;
    if (!m_printing)
        m_orientation = chosen;
    return true;
}

Printer& printer()
{
    // Never destroyed: the device must not outlive the application object.
    static Printer* instance = new Printer(std::make_unique<QtPrinterBackend>());
    return *instance;
}

} // namespace zuk
