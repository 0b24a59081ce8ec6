#include "platform/system/Keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace zuk {

int virtualKey(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 0x41 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return 0x30 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VkReturn;
    case Qt::Key_Shift: return VkShift;
    case Qt::Key_Control: return VkControl;
    case Qt::Key_Alt: return VkMenu;
    case Qt::Key_Escape: return VkEscape;
    case Qt::Key_Space: return VkSpace;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return VkLeft;
    case Qt::Key_Up: return VkUp;
    case Qt::Key_Right: return VkRight;
    case Qt::Key_Down: return VkDown;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return 0;
    }
}

namespace {

KeyboardState& state()
{
    static KeyboardState s{};
    return s;
}

class KeyTracker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const int vk = virtualKey(key->key());
            if (vk == 0 || key->isAutoRepeat())
                break;
            if (event->type() == QEvent::KeyPress)
                state()[size_t(vk)] |= 0x80;
            else
                state()[size_t(vk)] &= 0x7F;
            break;
        }
        case QEvent::ApplicationDeactivate:
            clearKeyboardState();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void trackKeyboard()
{
    static QObject* tracker = nullptr;
    if (tracker || !qApp)
        return;
    tracker = new KeyTracker(qApp);
    qApp->installEventFilter(tracker);
}

KeyboardState keyboardState()
{
    return state();
}

void clearKeyboardState()
{
    state().fill(0);
}

QChar accelChar(const QString& caption)
{
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    if (amp < 0 || amp + 1 >= caption.size())
        return {};
    return caption.at(amp + 1);
}

bool isAccel(QChar key, const QString& caption)
{
    const QChar accel = accelChar(caption);
    return !accel.isNull() && accel.toUpper() == key.toUpper();
}

bool canFocus(const QWidget* widget)
{
    return widget && widget->isVisible() && widget->isEnabled();
}

bool focusSibling(QWidget* from, bool forward)
{
    QWidget* parent = from ? from->parentWidget() : nullptr;
    if (!parent)
        return false;
    // Walks the window's focus chain from `from`, keeping the parent's direct children.
    QWidget* w = from;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return false;
        if (w->parentWidget() == parent && w->focusPolicy() != Qt::NoFocus && canFocus(w)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
}

bool handleArrowFocus(QWidget* from, const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down: return focusSibling(from, true);
    case Qt::Key_Left:
    case Qt::Key_Up: return focusSibling(from, false);
    default: return false;
    }
}

} // namespace zuk
