#include "platform/app/MainWindow.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

namespace zuk {

namespace {

// The frame that the window system draws around the window: what it reports, or, before a
// window manager has told it, room for a title bar and a border.
QMargins frameOf(QWidget* window)
{
    QMargins m = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    const int border = 4;
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + border;
    if (m.isNull())
        m = QMargins(border, title, border, border);
    return m;
}

// The frame's place: its size, centred in `area` and never above or left of it.
QPoint centred(const QSize& frame, const QRect& area)
{
    return {area.left() + std::max(0, (area.width() - frame.width()) / 2),
            area.top() + std::max(0, (area.height() - frame.height()) / 2)};
}

// Once the window manager has told the real frame, brings a frame that it pushed out of the
// area back inside, once.
class FrameCheck : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && window->windowHandle()
            && !window->windowHandle()->frameMargins().isNull()) {
            deleteLater();
            window->removeEventFilter(this);
            const QScreen* screen = window->screen();
            const QRect area = screen ? screen->availableGeometry() : QRect();
            const QRect frame = window->frameGeometry();
            if (screen && !area.contains(frame)) {
                const QMargins m = window->windowHandle()->frameMargins();
                window->resize(window->size().boundedTo(area.size().shrunkBy(m)));
                window->move(centred(window->frameGeometry().size(), area));
            }
        }
        return false;
    }
};

} // namespace

void scrollContent(QWidget* window)
{
    QLayout* layout = window->layout();
    if (!layout)
        return;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("contenu"));
    content->setLayout(layout); // takes the layout and its widgets from the window
    auto* area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("defilement"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
}

void showMainWindow(QWidget* window)
{
    window->ensurePolished();
    window->winId();
    const QScreen* screen = window->screen();
    if (!screen) {
        window->show();
        return;
    }
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(window);
    const QSize room = area.size().shrunkBy(frame);
    const QSize least = window->minimumSizeHint();
    QSize size = window->size().expandedTo(least);
    if (least.width() > room.width() || least.height() > room.height()) {
        scrollContent(window);
        size = room;
    }
    window->resize(size.boundedTo(room));
    window->move(centred(window->size().grownBy(frame), area));
    window->installEventFilter(new FrameCheck(window));
    window->show();
}

} // namespace zuk
