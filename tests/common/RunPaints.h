#pragma once
// Watches how a run (an import or a copy inside one click) repaints the widgets that show its
// cards: while it lives, every run reads a clock that steps 4 ms at each reading, and each paint
// of a watched widget made while no modal box is up is logged with the text it showed.
#include "platform/widgets/RunRepaint.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

namespace testutil {

class RunPaints : public QObject {
public:
    explicit RunPaints(const QList<QWidget*>& watched)
    {
        m_old = zuk::RunRepaint::setClock([this] { return m_now += 4; });
        for (QWidget* w : watched)
            w->installEventFilter(this);
        QCoreApplication::processEvents(); // what was pending before the run is not the run's
        m_log.clear();
    }
    ~RunPaints() override { zuk::RunRepaint::setClock(m_old); }

    // The texts `w` showed at each of its paints, in order.
    QStringList of(QWidget* w) const { return m_log.value(w); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !QApplication::activeModalWidget()) {
            QString text;
            if (auto* e = qobject_cast<QLineEdit*>(watched))
                text = e->text();
            else if (auto* l = qobject_cast<QLabel*>(watched))
                text = l->text();
            m_log[watched].append(text);
        }
        return false;
    }

private:
    qint64 m_now = 0;
    zuk::RunRepaint::Clock m_old;
    QHash<QObject*, QStringList> m_log;
};

} // namespace testutil
