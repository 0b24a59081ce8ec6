#pragma once
// Repaints the widgets that show a run's progress (an import or a copy that runs to its end
// inside one click) as the display can follow it: after a card, at once when at least the
// interval has passed since the last repaint, and always when the run ends, so that the window
// ends on the last card. A screen shows no more than its refresh rate; painting every card would
// cost more than the card itself.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace zuk {

class RunRepaint {
public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<qint64()>;
    static constexpr int kInterval = 40;

    // The run starts now: its widgets were last painted before it.
    explicit RunRepaint(const QList<QWidget*>& widgets);

    void cardDone(); // repaints when kInterval ms have passed since the last repaint
    void finish();   // repaints now

    // The clock every run reads from (a test drives its own); an empty clock gives the steady
    // clock back. Returns the clock it replaces.
    static Clock setClock(Clock clock);

private:
    void repaint();

    QList<QPointer<QWidget>> m_widgets;
    qint64 m_last;
};

} // namespace zuk
