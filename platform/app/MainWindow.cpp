#include "platform/app/MainWindow.h"

#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace zuk {

namespace {

// Moves the window's layout, with the widgets it holds, into a scroll area that fills the window.
// The window's own painting (colour, background picture) shows through.
void scrollContent(QWidget* window)
{
    QLayout* layout = window->layout();
    if (!layout || window->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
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

// Sizes the window to `size` within the room that `area` leaves inside a frame of `frame`, its
// content scrolling when even its minimum does not fit, and centres the frame in `area`.
void fit(QWidget* window, QSize size, const QRect& area, const QMargins& frame)
{
    const QSize room = area.size().shrunkBy(frame);
    const QSize least = window->minimumSizeHint();
    if (least.width() > room.width() || least.height() > room.height()) {
        scrollContent(window);
        size = room;
    }
    window->resize(size.expandedTo(window->minimumSizeHint()).boundedTo(room));
    const QSize outer = window->size().grownBy(frame);
    window->move(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                 area.top() + std::max(0, (area.height() - outer.height()) / 2));
}

// Once the window system has told the real frame, brings a window whose frame it found outside
// the area back inside, once.
class FrameCheck : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() != QEvent::Move && event->type() != QEvent::Resize)
            return false;
        const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
        if (frame.isNull())
            return false;
        window->removeEventFilter(this);
        deleteLater();
        if (const QScreen* screen = window->screen(); screen && !screen->availableGeometry().contains(window->frameGeometry()))
            fit(window, window->size(), screen->availableGeometry(), frame);
        return false;
    }
};

} // namespace

void showMainWindow(QWidget* window)
{
    window->ensurePolished();
    window->winId();
    if (const QScreen* screen = window->screen()) {
        // Until a window manager has framed the window, room for a title bar and a border.
        QMargins frame = window->windowHandle()->frameMargins();
        if (frame.isNull()) {
            const int border = 4;
            frame = QMargins(border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + border,
                             border, border);
        }
        fit(window, window->size(), screen->availableGeometry(), frame);
        window->installEventFilter(new FrameCheck(window));
    }
    window->show();
}

} // namespace zuk
