#pragma once
// Printing through QPrinter at high resolution: to a system printer (CUPS) or to a PDF file.
// The canvas origin is the top-left corner of the printable area; the PDF device has no
// unprintable bands unless page margins are set on it.
#include "platform/print/Printer.h"

#include <QStringList>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace zuk {

class QtPrinterBackend : public PrintBackend {
public:
    // The names of the printers installed on the system.
    static QStringList systemPrinters();

    // The system's default printer; `installedPrinters` tells which printers the system has.
    explicit QtPrinterBackend(std::function<QStringList()> installedPrinters = systemPrinters);
    // A PDF file at `path`.
    static std::unique_ptr<QtPrinterBackend> toPdf(const QString& path);
    ~QtPrinterBackend() override;

    QPrinter& qprinter() { return *m_printer; }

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
    bool hasDestination() const override;

private:
    std::function<QStringList()> m_installedPrinters;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
};

} // namespace zuk
