/*
 * Drives Printer through whole, refused, failed and aborted jobs, against two kinds of backend.
 * The recording backend keeps jobs and texts in memory, so exact positions, fonts and metrics can
 * be compared without a device. The Qt backend writes real PDF files, which are then read back, or
 * shows its dialog. In both cases a job goes from beginDoc through canvas calls and newPage to
 * endDoc or abort, and settings such as the orientation must come before beginDoc.
 */
#include "platform/core/Exception.h"
#include "platform/print/Printer.h"
#include "platform/print/QtPrinterBackend.h"
#include "platform/print/RecordingBackend.h"

#include "common/Printers.h"
#include "common/TestUtil.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

// Printer owns the backend; rec is a plain pointer kept to inspect it, usable as long as the
// printer holds that backend. rec must stay declared first, because members are initialised in
// declaration order and printer is built from it.
struct Recorded {
    RecordingBackend* rec;
    Printer printer;
    Recorded() : rec(new RecordingBackend), printer(std::unique_ptr<PrintBackend>(rec)) {}
};

int pdfPageCount(const QByteArray& pdf)
{
    // The lookahead leaves out "/Type /Pages", the page tree node: a file with one such node and
    // two "/Type /Page" objects counts 2.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int n = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
        ++n;
    return n;
}

} // namespace

TEST(Printer, JobRunsPageByPageWithTitleAndOrientation)
{
    Recorded r;
    r.printer.setTitle(QStringLiteral("Liste"));
    // Set before beginDoc, since the orientation is refused while a job is open.
    r.printer.setOrientation(PrinterOrientation::Landscape);
    EXPECT_FALSE(r.printer.printing());

    r.printer.beginDoc();
    EXPECT_TRUE(r.printer.printing());
    EXPECT_EQ(r.printer.pageNumber(), 1);
    // Set once on page 1; the check of the second text shows that the font carries over newPage.
    r.printer.canvas().font = {QStringLiteral("Arial"), 12, fsBold};
    r.printer.canvas().textOut(10, 20, QStringLiteral("un"));
    r.printer.newPage();
    EXPECT_EQ(r.printer.pageNumber(), 2);
    r.printer.canvas().textOut(30, 40, QStringLiteral("deux"));
    r.printer.canvas().textOut(0, 0, QString()); // nothing to write
    r.printer.endDoc();
    EXPECT_FALSE(r.printer.printing());

    ASSERT_EQ(r.rec->jobs.size(), 1u);
    const PrintedJob& job = r.rec->jobs[0];
    EXPECT_EQ(job.title, QStringLiteral("Liste"));
    EXPECT_EQ(job.orientation, PrinterOrientation::Landscape);
    EXPECT_EQ(job.pages, 2);
    EXPECT_TRUE(job.ended);
    EXPECT_FALSE(job.aborted);

    // Three textOut calls but two items: the empty string is not recorded. Pages are numbered from
    // 1 in texts(2) and pageTexts(1).
    ASSERT_EQ(r.rec->texts().size(), 2u);
    const PrintedItem second = r.rec->texts(2).at(0);
    EXPECT_EQ(second.text, QStringLiteral("deux"));
    EXPECT_EQ(second.pos, QPoint(30, 40));
    EXPECT_EQ(second.font, (PrinterFont{QStringLiteral("Arial"), 12, fsBold}));
    EXPECT_EQ(r.rec->pageTexts(1), QStringList{QStringLiteral("un")});
}

TEST(Printer, CallsOutOfTurnAreRefused)
{
    Recorded r;
    EXPECT_THROW(r.printer.newPage(), InOutError);
    EXPECT_THROW(r.printer.endDoc(), InOutError);
    EXPECT_THROW(r.printer.canvas().textOut(0, 0, QStringLiteral("x")), InOutError);
    EXPECT_THROW(r.printer.canvas().rectangle(0, 0, 1, 1), InOutError);
    // Unlike endDoc, abort is accepted with no job open, so clean-up code may call it
    // unconditionally.
    EXPECT_NO_THROW(r.printer.abort());

    r.printer.beginDoc();
    // These refusals must leave the open job as it was, since the abort below still has to end it.
    EXPECT_THROW(r.printer.beginDoc(), InOutError);
    EXPECT_THROW(r.printer.setOrientation(PrinterOrientation::Landscape), InOutError);
    EXPECT_THROW(r.printer.setBackend(std::make_unique<RecordingBackend>()), InOutError);
    r.printer.abort();
    EXPECT_FALSE(r.printer.printing());
    EXPECT_TRUE(r.printer.aborted());
    // The dropped job stays in the record, marked aborted and not ended.
    EXPECT_TRUE(r.rec->jobs.back().aborted);
    EXPECT_FALSE(r.rec->jobs.back().ended);
}

TEST(Printer, FailingDeviceLeavesNoJobOpen)
{
    Recorded r;
    // Makes the recorder refuse the job; its text must reach the caller unchanged as the
    // exception's message.
    r.rec->failBeginDoc = QStringLiteral("Imprimante absente");
    try {
        r.printer.beginDoc();
        FAIL() << "beginDoc should throw";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Imprimante absente"));
    }
    EXPECT_FALSE(r.printer.printing());
    // Page number 0 means no page was started, where a successful beginDoc gives 1.
    EXPECT_EQ(r.printer.pageNumber(), 0);
}

TEST(Printer, CapabilitiesAndEscapesFollowTheOrientation)
{
    struct Case {
        PrinterOrientation orientation;
        int16_t horz, vert, dpiX, dpiY;
        QPoint offset, size;
    };
    // Turning the page swaps each pair: 2380 x 3400 becomes 3400 x 2380 and the offset (50, 40)
    // becomes (40, 50). Page width and height are the printable area, smaller than the physical
    // sheet of 2480 x 3508.
    const Case cases[] = {
        {PrinterOrientation::Portrait, 2380, 3400, 300, 600, QPoint(50, 40), QPoint(2480, 3508)},
        {PrinterOrientation::Landscape, 3400, 2380, 600, 300, QPoint(40, 50), QPoint(3508, 2480)},
    };
    for (const Case& c : cases) {
        Recorded r;
        // Gives the two axes different resolutions; with equal ones a forgotten swap would go
        // unnoticed.
        r.rec->portrait.logPixelsY = 600;
        r.printer.setOrientation(c.orientation);
        EXPECT_EQ(r.printer.deviceCaps(HORZRES), c.horz);
        EXPECT_EQ(r.printer.pageWidth(), c.horz);
        EXPECT_EQ(r.printer.deviceCaps(VERTRES), c.vert);
        EXPECT_EQ(r.printer.pageHeight(), c.vert);
        EXPECT_EQ(r.printer.deviceCaps(LOGPIXELSX), c.dpiX);
        EXPECT_EQ(r.printer.deviceCaps(LOGPIXELSY), c.dpiY);
        // An index that is not supported gives 0, and an unknown escape below returns false.
        EXPECT_EQ(r.printer.deviceCaps(1), 0);
        QPoint p;
        ASSERT_TRUE(r.printer.escape(GETPRINTINGOFFSET, p));
        EXPECT_EQ(p, c.offset);
        ASSERT_TRUE(r.printer.escape(GETPHYSPAGESIZE, p));
        EXPECT_EQ(p, c.size);
        EXPECT_FALSE(r.printer.escape(99, p));
    }
}

TEST(Printer, RecordingMetricsFollowTheFontSize)
{
    Recorded r;
    r.rec->externalLeading = 3;
    r.printer.canvas().font = {QStringLiteral("Arial"), 18, fsItalic};
    const TextMetric m = r.printer.canvas().textMetrics();
    EXPECT_EQ(m.tmHeight, 75); // 18 points at 300 dots per inch
    EXPECT_EQ(m.tmExternalLeading, 3);
    EXPECT_EQ(m.tmItalic, 1);
    // With no charWidth set, a character is half the height, rounded: 75 / 2 gives 38, so four
    // take 152. A set charWidth replaces this.
    EXPECT_EQ(r.printer.canvas().textWidth(QStringLiteral("abcd")), 4 * 38);
    r.rec->charWidth = 10;
    EXPECT_EQ(r.printer.canvas().textWidth(QStringLiteral("abcd")), 40);
}

TEST(Printer, SetupDialogAnswerBecomesTheOrientation)
{
    Recorded r;
    // No answer has been set, which stands for a cancelled dialog: false is returned and the
    // orientation is kept.
    EXPECT_FALSE(r.printer.setupDialog(nullptr));
    EXPECT_EQ(r.printer.orientation(), PrinterOrientation::Portrait);
    r.rec->setupAnswer = PrinterOrientation::Landscape;
    EXPECT_TRUE(r.printer.setupDialog(nullptr));
    EXPECT_EQ(r.printer.orientation(), PrinterOrientation::Landscape);
}

TEST(QtPrinter, TwoPageJobToPdf)
{
    const QString path = testutil::outputDir() + QStringLiteral("/printer-two-pages.pdf");
    // Removes the result of an earlier run, so the checks below can only see this one.
    QFile::remove(path);
    Printer printer(QtPrinterBackend::toPdf(path));
    printer.setTitle(QStringLiteral("Essai"));
    printer.beginDoc();

    const DeviceCaps caps = printer.backend().caps(PrinterOrientation::Portrait);
    EXPECT_GT(caps.logPixelsX, 0);
    EXPECT_GT(caps.logPixelsY, 0);
    // The printable area, moved by its offset, must fit on the physical sheet.
    EXPECT_GE(caps.physicalPageSize.width(), caps.printingOffset.x() + caps.printableSize.width());
    EXPECT_GE(caps.physicalPageSize.height(), caps.printingOffset.y() + caps.printableSize.height());

    PrinterCanvas& canvas = printer.canvas();
    canvas.font = {QStringLiteral("DejaVu Sans"), 12, 0};
    const TextMetric m = canvas.textMetrics();
    // Only a loose lower bound, as real font metrics vary: at 600 dots per inch 12 points are 100
    // pixels, so the height must exceed 50.
    EXPECT_GT(m.tmHeight, 12 * caps.logPixelsY / 72 / 2);
    EXPECT_GT(canvas.textWidth(QStringLiteral("Page un")), canvas.textWidth(QStringLiteral("un")));
    canvas.penWidth = 4;
    canvas.brushColor = 0x808080;
    canvas.rectangle(100, 100, 2000, 600);
    canvas.textOut(200, 200, QStringLiteral("Page un"));
    printer.newPage();
    // The canvas reference taken on the first page is still the one to draw on after newPage.
    canvas.textOut(200, 200, QStringLiteral("Page deux"));
    printer.endDoc();

    const QByteArray pdf = testutil::readFile(path);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdfPageCount(pdf), 2);
}

// The set-up only chooses the printer and its settings: its title says so and its confirm button
// does not offer to print.
TEST(QtPrinter, SetupDialogReadsAsASetUp)
{
    Printer printer(QtPrinterBackend::toPdf(testutil::outputDir() + QStringLiteral("/printer-setup.pdf")));
    QString title;
    QStringList buttons;
    // Registered before setupDialog is called, since that call returns only once the dialog is
    // closed.
    testutil::answerNextModal([&](QWidget* w) {
        auto* d = qobject_cast<QPrintDialog*>(w);
        // A fatal assertion here leaves the lambda only, not the test.
        ASSERT_NE(d, nullptr);
        title = d->windowTitle();
        for (const QDialogButtonBox* box : d->findChildren<QDialogButtonBox*>())
            if (const QPushButton* ok = box->button(QDialogButtonBox::Ok))
                buttons << ok->text();
        // Rejecting closes the dialog, which is why setupDialog returns false below.
        d->reject();
    }, 60000);
    EXPECT_FALSE(printer.setupDialog(nullptr));
    EXPECT_EQ(title, QStringLiteral("Configuration de l'impression"));
    EXPECT_EQ(buttons, QStringList{QStringLiteral("OK")});
}

TEST(QtPrinter, PdfThatCannotBeWrittenIsAnError)
{
    Printer printer(QtPrinterBackend::toPdf(QStringLiteral("/nonexistent-folder/x.pdf")));
    // An output file that cannot be created must fail at beginDoc, before anything is drawn, and
    // leave no job open.
    EXPECT_THROW(printer.beginDoc(), InOutError);
    EXPECT_FALSE(printer.printing());
}

// Whether a job can be opened follows the printers the system has, whatever this machine's own.
TEST(QtPrinter, DestinationNeedsAnInstalledPrinterOrAFile)
{
    const struct {
        QStringList installed;
        bool pdf, destination;
    } cases[] = {
        {{}, false, false},
        {{QStringLiteral("Bureau")}, false, true},
        {{}, true, true},
    };
    for (const auto& c : cases) {
        // The backend asks this function for the installed printers instead of the system. It
        // captures c by reference, which holds because the backend dies within the same iteration.
        QtPrinterBackend backend([&c] { return c.installed; });
        if (c.pdf) {
            backend.qprinter().setOutputFormat(QPrinter::PdfFormat);
            backend.qprinter().setOutputFileName(testutil::outputDir() + QStringLiteral("/printer-destination.pdf"));
        }
        EXPECT_EQ(backend.hasDestination(), c.destination) << c.installed.size() << c.pdf;
    }
}

// A dropped job leaves no file behind, neither a blank page nor an empty document.
TEST(QtPrinter, AbortedPdfJobLeavesNoFile)
{
    const QString path = testutil::outputDir() + QStringLiteral("/printer-aborted.pdf");
    // A file left by an earlier run would make the final check fail.
    QFile::remove(path);
    Printer printer(QtPrinterBackend::toPdf(path));
    printer.beginDoc();
    printer.canvas().textOut(200, 200, QStringLiteral("Page un"));
    printer.abort();
    EXPECT_FALSE(printer.printing());
    EXPECT_FALSE(QFile::exists(path));
}
