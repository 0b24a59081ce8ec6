/*
 * Gives the tests their file paths, answers modal boxes for them and checks window geometry. A
 * modal box blocks the test inside its own exec() loop, so the answer is set up beforehand: a
 * polling timer that fires in that nested loop finds the active box and hands it to a callback.
 * The single-answer form deletes itself, while the repeating form lives as long as the object its
 * caller holds. The file dialog helper is built on the first and the reader of message boxes on
 * the second.
 */
#include "common/TestUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QWindow>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <utility>

namespace testutil {

QString outputDir()
{
    QString dir = qEnvironmentVariable("ZUK_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/test-output");
    QDir().mkpath(dir);
    return dir;
}

QString sharedTestData(const QString& relative)
{
    const QString dir = qEnvironmentVariable("ZUK_SHARED_DIR", QStringLiteral(ZUK_SHARED_DIR)) + QStringLiteral("/testdata");
    if (!QFileInfo(dir).isDir())
        throw std::runtime_error(("this test needs the shared test data, and " + dir +
                                  " is not there: put the shared folder beside the repository, or name it in ZUK_SHARED_DIR")
                                     .toStdString());
    return dir + QLatin1Char('/') + relative;
}

QWidget* activeModal()
{
    return QApplication::activeModalWidget();
}

namespace {

// Polls the active modal widget from the event loops that run after its creation (their level is
// above the one it was created at) and hands each new box to `answer`. A dialog that its answer
// ended before its exec() loop ran waits hidden in that loop, where done() no longer ends it (a
// dialog ends its loop only when it hides): such a dialog, met hidden in a loop deeper than the
// one it was answered in, is shown and ended again.
class ModalAnswerer : public QObject {
public:
    // loopLevel() grows by one with each nested exec(). Created at level 0, this acts on a box
    // only from level 1 up, so a poll run by a plain processEvents() at the creation level leaves
    // boxes alone.
    ModalAnswerer(std::function<bool(QWidget*)> answer, bool once, int timeoutMs)
        : m_answer(std::move(answer)), m_once(once), m_timeoutMs(timeoutMs),
          m_level(QThread::currentThread()->loopLevel())
    {
        m_clock.start();
        m_timer.callOnTimeout(this, &ModalAnswerer::poll);
        m_timer.start(5);
    }

private:
    struct Answered {
        QPointer<QWidget> box;
        int level;
    };

    void poll()
    {
        const int level = QThread::currentThread()->loopLevel();
        // An entry is dropped when its box is destroyed or the loop it was answered in has ended.
        // A box answered at level 1 is forgotten by the first poll at level 0 and may then be
        // answered afresh.
        m_answered.removeIf([level](const Answered& a) { return !a.box || level < a.level; });
        for (const Answered& a : std::as_const(m_answered)) {
            auto d = qobject_cast<QDialog*>(a.box);
            // WA_ShowModal stays set while exec() runs, so it tells a dialog still waiting from
            // one merely hidden. Passing the result it already holds keeps the first answer.
            if (d && level > a.level && d->isHidden() && d->testAttribute(Qt::WA_ShowModal)) {
                d->show();
                d->done(d->result());
            }
        }
        QWidget* box = QApplication::activeModalWidget();
        const bool known = std::any_of(m_answered.cbegin(), m_answered.cend(), [box](const Answered& a) { return a.box == box; });
        if (m_done || level <= m_level || !box || known)
            return expireIfDone();
        // As a user would: once the box is the active window, its focus given (a file dialog reads
        // its name box differently before); a platform that activates nothing is waited for a while.
        m_waited = box == m_candidate ? m_waited + 1 : 0;
        m_candidate = box;
        if (!box->isActiveWindow() && m_waited < kActivationPolls)
            return;
        // A refused box is not recorded, so the next poll offers it again.
        if (m_answer(box)) {
            m_answered.append({box, level});
            m_done = m_once;
        }
        expireIfDone();
    }

    // A repeating answerer does not delete itself, because its caller's unique_ptr does. A single
    // one waits until its answered box is forgotten, so that a dialog left hidden in its loop can
    // still be ended; with no box answered it goes after the timeout, without recording a failure.
    void expireIfDone()
    {
        if (m_once && m_answered.isEmpty() && (m_done || m_clock.elapsed() > m_timeoutMs)) {
            m_timer.stop();
            deleteLater();
        }
    }

    static constexpr int kActivationPolls = 40;

    std::function<bool(QWidget*)> m_answer;
    QPointer<QWidget> m_candidate;
    int m_waited = 0;
    const bool m_once;
    const int m_timeoutMs;
    const int m_level;
    bool m_done = false;
    QList<Answered> m_answered;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

} // namespace

void answerNextModal(std::function<void(QWidget*)> answer, int timeoutMs)
{
    new ModalAnswerer([answer = std::move(answer)](QWidget* w) { answer(w); return true; }, true, timeoutMs);
}

std::unique_ptr<QObject> answerModals(std::function<bool(QWidget*)> answer)
{
    return std::make_unique<ModalAnswerer>(std::move(answer), false, 0);
}

QString boxText(QWidget* box)
{
    auto m = qobject_cast<QMessageBox*>(box);
    if (!m)
        return box->windowTitle();
    if (m->objectName() == QLatin1String("messageZuk"))
        return m->windowTitle() + QLatin1Char('|') + m->text().replace(QLatin1Char('\n'), QLatin1Char('|'));
    return m->text();
}

// Depth-first fill from `start`, which must lie inside the image. A pixel's key in `seen` is its
// row times the image width plus its column: (5, 2) in a width of 100 gives 205, so no two pixels
// share one.
bool reachesEdge(const QImage& image, const QRect& box, const QPoint& start)
{
    const QRgb colour = image.pixel(start);
    QList<QPoint> todo{start};
    QSet<int> seen;
    while (!todo.isEmpty()) {
        const QPoint p = todo.takeLast();
        if (!box.contains(p) || image.pixel(p) != colour || seen.contains(p.y() * image.width() + p.x()))
            continue;
        if (p.x() == box.left() || p.x() == box.right() || p.y() == box.top() || p.y() == box.bottom())
            return true;
        seen.insert(p.y() * image.width() + p.x());
        todo << p + QPoint(1, 0) << p - QPoint(1, 0) << p + QPoint(0, 1) << p - QPoint(0, 1);
    }
    return false;
}

void closeBox(QMessageBox* box)
{
    QAbstractButton* b = box->button(QMessageBox::Yes);
    if (!b)
        b = box->button(QMessageBox::Ok);
    if (b)
        b->click();
    else
        box->accept();
}

std::shared_ptr<const QString> answerFileDialog(const QString& file)
{
    auto title = std::make_shared<QString>();
    answerNextModal([file, title](QWidget* w) {
        auto d = qobject_cast<QFileDialog*>(w);
        if (!d) {
            ADD_FAILURE() << "a file dialog was expected, not " << w->metaObject()->className() << " \""
                          << boxText(w).toStdString() << '"';
            // Closing the unexpected box lets the blocked exec() return, so the test reports the
            // failure instead of hanging.
            if (auto m = qobject_cast<QMessageBox*>(w))
                closeBox(m);
            else if (auto other = qobject_cast<QDialog*>(w))
                other->reject();
            return;
        }
        *title = d->windowTitle();
        if (file.isEmpty()) {
            d->reject();
            return;
        }
        d->selectFile(file);
        // selectFile() leaves the name box alone while it has the focus
        if (auto name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(file);
        // QFileDialog declares accept() protected; through the base class it can be called, and
        // being virtual it still runs the file dialog's own version.
        static_cast<QDialog*>(d)->accept(); // the dialog takes the name from its name box here
    }, 60000);
    return title;
}

BoxReader::BoxReader(std::function<QString(QMessageBox*)> describe)
{
    if (!describe)
        describe = [](QMessageBox* m) { return boxText(m); };
    // The text is taken before the box closes, since its owner may destroy it afterwards. Other
    // windows are refused and so left to another helper, such as the one for file dialogs.
    m_answerer = answerModals([this, describe = std::move(describe)](QWidget* w) {
        auto m = qobject_cast<QMessageBox*>(w);
        if (!m)
            return false;
        m_texts << describe(m);
        closeBox(m);
        return true;
    });
}

// Members are destroyed in reverse order, so the answerer and its timer are gone before the list
// its callback writes to.
BoxReader::~BoxReader() = default;

QStringList BoxReader::takeEach()
{
    QCoreApplication::processEvents();
    return std::exchange(m_texts, {});
}

QString BoxReader::take()
{
    return takeEach().join(QStringLiteral(" / "));
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace testutil

int testutil::titleBarWidth(const QString& title)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + 100;
}

void testutil::expectOnScreen(QWidget* window, const QSize& least, const QSize& designed, QWidget* quit)
{
    // A fatal assertion returns from this function only; the calling test goes on.
    ASSERT_TRUE(window->isVisible());
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QMargins margins = window->windowHandle()->frameMargins();
    const QSize room = area.size().shrunkBy(margins);
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    EXPECT_TRUE(area.contains(frame)) << "frame " << text(frame) << " in " << text(area);
    EXPECT_LE(window->minimumWidth(), room.width());
    EXPECT_LE(window->minimumHeight(), room.height());
    EXPECT_TRUE(window->rect().contains(QRect(quit->mapTo(window, QPoint(0, 0)), quit->size())))
        << "quit button at " << text(QRect(quit->mapTo(window, QPoint(0, 0)), quit->size()));
    // Direct children only, so that a scroll area within the window's own content isn't mistaken
    // for the one that wraps it.
    auto* scroll = window->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    if (least.width() > room.width() || least.height() > room.height()) {
        ASSERT_TRUE(scroll) << "content of " << least.width() << "x" << least.height() << " in "
                            << room.width() << "x" << room.height();
        EXPECT_EQ(window->size(), room);
        const QWidget* content = scroll->widget();
        EXPECT_EQ(content->size(), content->minimumSizeHint().expandedTo(scroll->viewport()->size()));
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), content->width() - scroll->viewport()->width());
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), content->height() - scroll->viewport()->height());
    } else {
        EXPECT_FALSE(scroll);
        // For example, designed 700 x 650, least 600 x 400 and room 800 x 570 give 700 x 570.
        EXPECT_EQ(window->size(), designed.expandedTo(least).boundedTo(room));
    }
}
