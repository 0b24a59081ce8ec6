/*
 * Shows tool tips in one replaceable hint window, driven by an event filter on the application.
 * setShowHints(true) creates the window and installs the filter. A ToolTip event then goes to
 * hintDue(), which records the owner and its text and calls activatePending(), at once or after
 * the pause; clicks, keys, the wheel and leaving the owner go to cancelHint(). All of it shares
 * one HintState, whose guarded pointers turn null when a widget is destroyed in the meantime.
 */
#include "platform/app/Hint.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace zuk {

namespace {

class HintFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// pendingFor and pendingText describe the hint waiting to be shown, shownFor the widget whose hint
// was last activated. The window, timer and filter have no parent and are deleted by
// freeHintWindow() and releaseAll().
struct HintState {
    HintWindowClass windowClass = &newHintWindow<HintWindow>;
    bool show = true;
    QPointer<HintWindow> window;
    TColor color = clInfoBk;
    int pause = 0;
    QTimer* timer = nullptr;
    QPointer<QWidget> pendingFor;
    QString pendingText;
    QPointer<QWidget> shownFor;
    Qt::MouseButtons buttons;
    HintFilter* filter = nullptr;
    bool postRoutine = false;
};

HintState& state()
{
    static HintState s;
    return s;
}

// Stops the timer first, so that no pending hint fires without a window. The filter is only
// detached; setShowHints() installs the same object again.
void freeHintWindow()
{
    HintState& s = state();
    if (s.timer)
        s.timer->stop();
    delete s.window.data();
    s.window = nullptr;
    if (s.filter && qApp)
        qApp->removeEventFilter(s.filter);
}

// Runs as a Qt post routine while the application object is being destroyed, since a widget must
// not outlive it.
void releaseAll()
{
    HintState& s = state();
    freeHintWindow();
    delete s.timer;
    s.timer = nullptr;
    delete s.filter;
    s.filter = nullptr;
    s.show = false;
}

void activatePending()
{
    HintState& s = state();
    // During the pause the window may have been freed or the widget destroyed.
    if (!s.window || !s.pendingFor)
        return;
    const QString text = s.pendingText;
    s.shownFor = s.pendingFor;
    // Below the cursor, as a plain hint goes; a descendant may place itself elsewhere.
    const QSize screen = screenSize();
    // calcHintRect() is not virtual, so this is the plain window's size even for a descendant,
    // which can change it in activateHint().
    QRect rect = s.window->calcHintRect(screen.width(), text);
    const QPoint at = QCursor::pos() + QPoint(0, 20);
    // Keeps the hint on the screen: 200 wide with the cursor at x 1800 on a 1920 screen, it moves
    // to 1720. The outer qMax puts a hint larger than the screen at 0, so its start stays visible.
    rect.moveTo(qMax(0, qMin(at.x(), screen.width() - rect.width())),
                qMax(0, qMin(at.y(), screen.height() - rect.height())));
    s.window->activateHint(rect, text);
}

// The hint of a widget: its own tool tip or that of the nearest parent in its window.
QWidget* hintOwner(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (!w->toolTip().isEmpty())
            return w;
        // Tested after the tool tip, so a window's own tip counts but that of its parent window
        // does not.
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// Returning true consumes the event, which keeps Qt from showing its own tool tip as well; false
// lets the event go on.
bool hintDue(QWidget* widget)
{
    HintState& s = state();
    QWidget* owner = hintOwner(widget);
    if (!owner || !s.window)
        return false;
    const QString text = owner->toolTip();
    // A repeated event for the hint already on show leaves it alone instead of hiding and
    // reopening it. The caption holds converted line breaks, so the tool tip is converted before
    // comparing.
    if (s.window->isVisible() && s.shownFor == owner && s.window->caption() == hintLines(text))
        return true;
    // Must come before the two assignments, because cancelHint() clears pendingFor.
    cancelHint();
    s.pendingFor = owner;
    s.pendingText = text;
    if (s.pause > 0) {
        if (!s.timer) {
            s.timer = new QTimer;
            s.timer->setSingleShot(true);
            QObject::connect(s.timer, &QTimer::timeout, &activatePending);
        }
        // Starting a running timer begins the pause again.
        s.timer->start(s.pause);
    } else {
        activatePending();
    }
    return true;
}

// Apart from tool tips, events are observed and passed on, so hints never swallow a click or a
// key.
bool HintFilter::eventFilter(QObject* watched, QEvent* event)
{
    HintState& s = state();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        s.buttons = static_cast<QMouseEvent*>(event)->buttons();
        cancelHint();
        break;
    // Moving the mouse refreshes the held buttons but does not hide the hint.
    case QEvent::MouseMove:
        s.buttons = static_cast<QMouseEvent*>(event)->buttons();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ApplicationDeactivate:
        cancelHint();
        break;
    case QEvent::Leave:
        // Leaving a child inside the owner does not count, as the hint belongs to the owner.
        if (watched == s.shownFor || watched == s.pendingFor)
            cancelHint();
        break;
    case QEvent::ToolTip:
        if (watched->isWidgetType())
            return hintDue(static_cast<QWidget*>(watched));
        break;
    default:
        break;
    }
    return false;
}

} // namespace

HintWindow::HintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void HintWindow::setCaption(const QString& text)
{
    if (text == m_caption)
        return;
    m_caption = text;
    captionChanged();
}

void HintWindow::setColor(TColor value)
{
    if (value == m_color)
        return;
    m_color = value;
    update();
}

QRect HintWindow::calcHintRect(int maxWidth, const QString& hint) const
{
    // The 6 and 4 are the 3 and 2 pixel margins that paintEvent() leaves on both sides; change
    // them together, with the same wrap flags. With maxWidth 800 the text wraps at 794, and text
    // measuring 120 by 15 gives 126 by 19. The huge height leaves wrapping limited by width alone.
    const QFontMetrics metrics(font(), this);
    const QRect text = metrics.boundingRect(QRect(0, 0, qMax(1, maxWidth - 6), 1 << 20),
                                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, hintLines(hint));
    return QRect(0, 0, text.width() + 6, text.height() + 4);
}

void HintWindow::activateHint(const QRect& rect, const QString& hint)
{
    setCaption(hintLines(hint));
    setGeometry(rect);
    show();
    // Asks for a repaint because setCaption() does not, and show() does nothing on a window
    // already visible.
    update();
}

void HintWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), toQColor(m_color));
    p.setPen(toQColor(clWindowFrame));
    // A one pixel pen draws the right and bottom edges just outside the rectangle, hence the -1.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(toQColor(clInfoText));
    p.drawText(rect().adjusted(3, 2, -3, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_caption);
}

HintWindowClass hintWindowClass()
{
    return state().windowClass;
}

void setHintWindowClass(HintWindowClass windowClass)
{
    // Null restores the plain class. An existing window stays until setShowHints() is called
    // again.
    state().windowClass = windowClass ? windowClass : &newHintWindow<HintWindow>;
}

bool showHints()
{
    return state().show;
}

// Frees the old window whatever the value, so a second true replaces it. Switching on needs an
// application object.
void setShowHints(bool value)
{
    HintState& s = state();
    s.show = value;
    freeHintWindow();
    if (!value)
        return;
    if (!s.postRoutine) {
        s.postRoutine = true;
        qAddPostRoutine(&releaseAll);
    }
    if (!s.filter)
        s.filter = new HintFilter;
    qApp->installEventFilter(s.filter);
    s.window = s.windowClass();
    s.window->setColor(s.color);
}

HintWindow* hintWindow()
{
    return state().window;
}

TColor hintColor()
{
    return state().color;
}

void setHintColor(TColor value)
{
    HintState& s = state();
    s.color = value;
    if (s.window)
        s.window->setColor(value);
}

int hintPause()
{
    return state().pause;
}

void setHintPause(int ms)
{
    // Negative values become 0, which shows the hint without the timer.
    state().pause = qMax(0, ms);
}

void cancelHint()
{
    HintState& s = state();
    if (s.timer)
        s.timer->stop();
    s.pendingFor = nullptr;
    s.shownFor = nullptr;
    if (s.window && s.window->isVisible())
        s.window->hide();
}

QString hintLines(const QString& text)
{
    QString out = text;
    // The pair goes first; otherwise "a\r\nb" would end up with two line breaks.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

Qt::MouseButtons mouseButtonsHeld()
{
    return state().buttons | QGuiApplication::mouseButtons();
}

QSize screenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(640, 480);
}

bool applicationClosing()
{
    // Also true when no application object exists at all.
    return QCoreApplication::closingDown() || !QCoreApplication::instance();
}

} // namespace zuk
