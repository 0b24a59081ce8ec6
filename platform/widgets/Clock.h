#pragma once
// A clock without seconds, digital ("14:05") or analogue, refreshed at each new minute.
// A click emits clicked(); the window decides what it does (switching the display, usually).
#include <QTime>
#include <QTimer>
#include <QWidget>

namespace zuk {

class Clock : public QWidget {
    Q_OBJECT
    Q_PROPERTY(ShowMode ShowMode READ showMode WRITE setShowMode)
public:
    enum ShowMode { scDigital, scAnalog };
    Q_ENUM(ShowMode)

    explicit Clock(QWidget* parent = nullptr);

    ShowMode showMode() const { return m_mode; }
    void setShowMode(ShowMode mode);

    // The time shown, to the minute, and its digital text.
    QTime time() const { return m_time; }
    QString text() const;

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void tick();
    void paintDigital(QPainter& painter);
    void paintAnalog(QPainter& painter);

    ShowMode m_mode = scDigital;
    QTime m_time;
    QTimer m_timer;
    bool m_pressed = false;
};

} // namespace zuk
