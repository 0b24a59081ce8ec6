/*
 * Paints the time to the minute, as text or as a dial, and turns a full left click into a signal.
 * tick() drives it: it stores the current minute, repaints if that changed and re-arms the
 * single-shot timer. Painting and text() read the stored time, not the system's, so they agree
 * between ticks.
 */
#include "platform/widgets/Clock.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace zuk {

Clock::Clock(QWidget* parent) : QWidget(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Clock::tick);
    tick();
}

void Clock::setShowMode(ShowMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    update();
}

QString Clock::text() const
{
    return m_time.toString(QStringLiteral("HH:mm"));
}

QSize Clock::sizeHint() const
{
    const QFontMetrics fm(font());
    const int side = std::max(fm.height() * 3, fm.horizontalAdvance(QStringLiteral("00:00")) + fm.height());
    return {side, side};
}

// Shows the current minute and waits for the next one.
void Clock::tick()
{
    const QTime now = QTime::currentTime();
    const QTime minute(now.hour(), now.minute());
    if (minute != m_time) {
        m_time = minute;
        update();
    }
    // Waits for the rest of the minute plus 50 ms, to land just past the change: at 59.900 s that
    // is 100 + 50 = 150 ms. A coarse timer may fire early; the same minute is then found and the
    // wait starts again.
    m_timer.start(std::max(1, 60'000 - (now.second() * 1000 + now.msec())) + 50);
}

void Clock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_mode == scDigital)
        paintDigital(painter);
    else
        paintAnalog(painter);
}

void Clock::paintDigital(QPainter& painter)
{
    QFont big = font();
    const QFontMetrics fm(big);
    // A text of 40 × 20 in a widget of 200 × 100 gives 0.8 × 5 = 4, so a 10 pt font grows to 40
    // pt. The font is never shrunk.
    const qreal fit = 0.8 * std::min(qreal(width()) / std::max(1, fm.horizontalAdvance(text())),
                                     qreal(height()) / std::max(1, fm.height()));
    if (fit > 1)
        big.setPointSizeF(big.pointSizeF() * fit);
    painter.setFont(big);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void Clock::paintAnalog(QPainter& painter)
{
    const qreal side = std::min(width(), height()) - 4;
    if (side <= 0)
        return;
    const QColor ink = palette().color(QPalette::WindowText);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(side / 200.0, side / 200.0);

    painter.setPen(QPen(ink, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), 98, 98);
    // Twelve turns of 30° make a full circle, which leaves the painter upright for the hands.
    for (int h = 0; h < 12; ++h) {
        painter.drawLine(QPointF(0, -88), QPointF(0, h % 3 == 0 ? -76 : -82));
        painter.rotate(30);
    }

    const qreal minutes = m_time.minute();
    // At 14:30 this gives 2.5, so the hour hand stands at 75° and the minute hand at 180°.
    const qreal hours = (m_time.hour() % 12) + minutes / 60.0;
    auto hand = [&](qreal angle, qreal length, qreal thickness) {
        painter.save();
        painter.rotate(angle);
        painter.setPen(QPen(ink, thickness, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, 8), QPointF(0, -length));
        painter.restore();
    };
    hand(hours * 30.0, 50, 8);
    hand(minutes * 6.0, 78, 5);
}

void Clock::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button while the left one is held clears the flag and so drops the click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void Clock::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

} // namespace zuk
