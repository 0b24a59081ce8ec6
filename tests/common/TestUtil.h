#pragma once
// Small helpers for tests: scratch folders, output folder for pictures, answering modal boxes.
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <QStringList>
#include <memory>

class QImage;
class QMessageBox;
class QPoint;
class QRect;
class QSize;
class QWidget;

namespace testutil {

// Folder where tests leave pictures for a reviewer (build/test-output), created on demand.
QString outputDir();

// Path of a file of the shared test data: ../shared/testdata beside the source tree, or the
// testdata folder of $ZUK_SHARED_DIR. Throws std::runtime_error saying what is missing when that
// folder is not there, so a test that needs it fails with that message (test programs that
// use it carry the CTest label "shared").
QString sharedTestData(const QString& relative);

// Runs `answer` on the next modal widget that becomes active (polled from the event loop),
// then returns. Use before the call that opens the box; `answer` typically clicks a button.
// A box open already when this is called is left alone; a box is answered once it is the active
// window, from inside an event loop that runs after this call (its own exec() loop), and a dialog
// ended before that loop runs is ended again once it does, so it never waits in it forever.
void answerNextModal(std::function<void(QWidget*)> answer, int timeoutMs = 5000);

// The same for every modal widget that becomes active until the returned object is deleted;
// `answer` returns false for a box it leaves to another helper (asked again on the next poll).
std::unique_ptr<QObject> answerModals(std::function<bool(QWidget*)> answer);

// The widget that is modal and active now, or null.
QWidget* activeModal();

// What a box says: the suite's message as "title|line 1|line 2", another message box as its
// text, any other window as its title.
QString boxText(QWidget* box);

// The narrowest a window can be for a window manager's title bar to show `title` whole: the
// title in a bold face of the application's font, and 100 pixels for the bar's icon and buttons.
int titleBarWidth(const QString& title);

// Checks a main window that zuk::showMainWindow opened, whose minimum size was `least` and whose
// designed size `designed` before: its frame lies inside the screen's available area, its quit
// button `quit` shows in it, and either it keeps its size (at least `least`, at most the room) or,
// when `least` does not fit, it takes the whole area and its content scrolls at its minimum size.
void expectOnScreen(QWidget* window, const QSize& least, const QSize& designed, QWidget* quit);

// Whether the pixels of `start`'s colour reached from it through their four neighbours reach the
// edge of `box`: false when a drawn outline closes round it.
bool reachesEdge(const QImage& image, const QRect& box, const QPoint& start);

// Closes a message box as a user would: "Oui" when it asks, "OK" otherwise.
void closeBox(QMessageBox* box);

// Answers the next file dialog as a user typing `file` in its name box and accepting; an empty
// name cancels it. The returned title is the dialog's, once it has been answered.
std::shared_ptr<const QString> answerFileDialog(const QString& file);

// From its creation until it is deleted, reads every message box that becomes active and closes
// it with closeBox(); `describe` gives the text kept for a box (boxText() when empty).
class BoxReader {
public:
    explicit BoxReader(std::function<QString(QMessageBox*)> describe = {});
    ~BoxReader();

    // What the boxes said since the last call, once the pending events have run.
    QStringList takeEach();
    // The same joined by " / ".
    QString take();

private:
    QStringList m_texts;
    std::unique_ptr<QObject> m_answerer;
};

// Writes bytes to a file, creating folders; returns the path.
QString writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

} // namespace testutil
