#include "platform/widgets/RunRepaint.h"

#include <QElapsedTimer>

namespace zuk {
namespace {

qint64 steadyMs()
{
    static const QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return since.elapsed();
}

RunRepaint::Clock& clock()
{
    static RunRepaint::Clock c = steadyMs;
    return c;
}

} // namespace

RunRepaint::RunRepaint(const QList<QWidget*>& widgets) : m_last(clock()())
{
    for (QWidget* w : widgets)
        m_widgets.append(w);
}

void RunRepaint::cardDone()
{
    if (clock()() - m_last >= kInterval)
        repaint();
}

void RunRepaint::finish()
{
    repaint();
}

void RunRepaint::repaint()
{
    for (QWidget* w : m_widgets)
        if (w)
            w->repaint();
    m_last = clock()();
}

RunRepaint::Clock RunRepaint::setClock(Clock c)
{
    Clock old = std::move(clock());
    clock() = c ? std::move(c) : Clock(steadyMs);
    return old;
}

} // namespace zuk
