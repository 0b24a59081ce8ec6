#include "common/TestUtil.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>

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
    return QStringLiteral(ZUK_SHARED_DIR "/testdata/") + relative;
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
        m_answered.removeIf([level](const Answered& a) { return !a.box || level < a.level; });
        for (const Answered& a : std::as_const(m_answered)) {
            auto d = qobject_cast<QDialog*>(a.box);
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
        if (m_answer(box)) {
            m_answered.append({box, level});
            m_done = m_once;
        }
        expireIfDone();
    }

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
