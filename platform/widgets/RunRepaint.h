#pragma once
// Shows a run's progress (an import or a copy that runs to its end inside one click) as the
// display can follow it. The run's datasets keep their data controls still while the cards go;
// after a card, when at least the interval has passed since the last repaint, the controls catch up
// with the current cards and the run's widgets are repainted at once; when the run ends, always,
// so that the window ends on the last card. A screen shows no more than its refresh rate: showing
// every card would cost more than the card itself.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace zuk {

class Dataset;
class Table;

class RunRepaint {
public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<qint64()>;
    static constexpr int kInterval = 40;

    // The run starts now: its widgets were last painted before it.
    explicit RunRepaint(const QList<QWidget*>& widgets, const QList<Dataset*>& datasets = {});
    ~RunRepaint(); // the controls follow their datasets again, also when the run failed
    RunRepaint(const RunRepaint&) = delete;
    RunRepaint& operator=(const RunRepaint&) = delete;

    void cardDone(); // shows the cards when kInterval ms have passed since the last repaint
    void finish();   // shows them now; the controls follow their datasets again

    // The clock every run reads from (a test drives its own); an empty clock gives the steady
    // clock back. Returns the clock it replaces.
    static Clock setClock(Clock clock);

private:
    void hold(bool held);
    void repaint();

    QList<QPointer<QWidget>> m_widgets;
    QList<QPointer<Dataset>> m_datasets;
    bool m_held = false;
    qint64 m_last;
};

// Runs `run`; it ends with the destination's cards on disk, also when a failing card stops it (the
// failure is then the one reported, a failed flush going to the error box).
void runToDisk(Table* dest, const std::function<void()>& run);

} // namespace zuk
