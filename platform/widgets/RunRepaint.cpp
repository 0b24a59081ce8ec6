/*
 * Holds a run's data controls still between repaints paced by a replaceable clock. Construction
 * holds them, cardDone() lets them catch up for one repaint and holds them again, and finish() or
 * the destructor releases them. Widgets and datasets are guarded pointers, so one destroyed during
 * the run is skipped.
 */
#include "platform/widgets/RunRepaint.h"

#include "platform/app/Application.h"
#include "platform/data/Table.h"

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

RunRepaint::RunRepaint(const QList<QWidget*>& widgets, const QList<Dataset*>& datasets) : m_last(clock()())
{
    for (QWidget* w : widgets)
        m_widgets.append(w);
    for (Dataset* d : datasets)
        m_datasets.append(d);
    hold(true);
}

RunRepaint::~RunRepaint()
{
    hold(false);
}

void RunRepaint::hold(bool held)
{
    // Keeps disable and enable calls paired: after finish(), the destructor enables nothing twice.
    if (held == m_held)
        return;
    m_held = held;
    for (Dataset* d : m_datasets)
        if (d)
            held ? d->disableControls() : d->enableControls();
}

void RunRepaint::cardDone()
{
    if (clock()() - m_last < kInterval)
        return;
    // The controls must follow their datasets before the repaint, or it would paint the old card.
    hold(false);
    repaint();
    hold(true);
}

void RunRepaint::finish()
{
    hold(false);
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

void runToDisk(Table* dest, const std::function<void()>& run)
{
    try {
        run();
    } catch (...) {
        if (dest->isOpen())
            guarded([dest] { dest->flush(); });
        // Rethrown after the flush, so the caller sees the run's own failure.
        throw;
    }
    if (dest->isOpen())
        dest->flush();
}

} // namespace zuk
