/*
 * Turns mouse, space bar and accelerator input into Toggle calls, keeps one radio button per group
 * checked, and paints the LED with its caption. Input handlers in TTogglerBase track the pressed
 * state and call Toggle when the gesture completes; for radio buttons that leads to SetChecked,
 * which clears the siblings and then emits OnClick. Setters return early on an unchanged value,
 * which spares repaints and, in SetChecked, also ends the recursion between siblings. Painting
 * reads the current state and goes through a buffer.
 */
#include "controls/Toggler.h"

#include "controls/Drawutil.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>

// ---- TTogglerBase

TTogglerBase::TTogglerBase(QWidget* parent) : QWidget(parent)
{
    zuk::trackKeyboard();
    resize(113, 17);
    // The paint covers the whole client area: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
}

void TTogglerBase::SetCaption(const QString& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    // The accelerator letter comes from the caption, so the shortcut has to be replaced with it.
    grabAccelerator();
    update();
}

bool TTogglerBase::TabStop() const
{
    return focusPolicy() == Qt::StrongFocus;
}

void TTogglerBase::SetTabStop(bool value)
{
    // Without a tab stop the control still takes the focus from a click or an arrow key.
    setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TTogglerBase::SetIsDown(bool value)
{
    if (value == IsDown)
        return;
    IsDown = value;
    update();
}

void TTogglerBase::grabAccelerator()
{
    // The old shortcut goes first; otherwise the letter of the previous caption would still reach
    // this control.
    if (FShortcutId != 0) {
        releaseShortcut(FShortcutId);
        FShortcutId = 0;
    }
    const QChar accel = zuk::accelChar(FCaption);
    // Key codes of letters are those of the upper case, so 'a' is grabbed as Alt+A. Without a
    // usable letter FShortcutId stays 0.
    if (!accel.isNull() && !accel.isSpace())
        FShortcutId = grabShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(accel.toUpper().unicode()))));
}

bool TTogglerBase::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        const QKeyCombination key = shortcut->key()[0];
        // A shortcut that fails one of these tests goes on to QWidget, neither toggling nor taking
        // the focus.
        if (shortcut->shortcutId() == FShortcutId && zuk::isAccel(QChar(int(key.key())), FCaption) &&
            zuk::canFocus(this)) {
            Toggle();
            setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return QWidget::event(event);
}

void TTogglerBase::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (zuk::canFocus(this)) {
        setFocus(Qt::MouseFocusReason);
        SetIsDown(rect().contains(event->position().toPoint()));
    }
    // Set even when the control cannot take the focus; the release then still toggles if it falls
    // inside.
    FClicking = true;
}

void TTogglerBase::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click only starts a click; the release ends it.
    if (event->button() == Qt::LeftButton)
        FClicking = true;
    else
        QWidget::mouseDoubleClickEvent(event);
}

void TTogglerBase::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging out of the control raises it and dragging back presses it again. FClicking stays
    // set meanwhile, so the place of the release decides.
    if (FClicking && hasFocus())
        SetIsDown(rect().contains(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void TTogglerBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (FClicking) {
        // Cleared before Toggle, so handlers of OnClick run with the click already over. The
        // pressed look is removed only after them.
        FClicking = false;
        if (rect().contains(event->position().toPoint()))
            Toggle();
    }
    SetIsDown(false);
}

void TTogglerBase::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeat brings further presses while the key is held; SetIsDown ignores them because the
    // value is unchanged.
    if (event->key() == Qt::Key_Space && !(event->modifiers() & Qt::AltModifier)) {
        SetIsDown(true);
        return;
    }
    // Another key cancels a held space bar: its release then finds IsDown false and does not
    // toggle.
    if (IsDown)
        SetIsDown(false);
    if (!zuk::handleArrowFocus(this, event))
        QWidget::keyPressEvent(event);
}

void TTogglerBase::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat also sends releases; without this test a held space bar would toggle again and
    // again.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && IsDown) {
        // Raised before Toggle, so Down() is already false when OnClick handlers run.
        SetIsDown(false);
        Toggle();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TTogglerBase::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TTogglerBase::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TTogglerBase::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

// ---- TRadioButtonBase

TRadioButtonBase::TRadioButtonBase(QWidget* parent) : TRadioCheckBase(parent) {}

void TRadioButtonBase::SetChecked(bool value)
{
    // Checking a checked button does nothing, so OnClick is not emitted twice.
    if (value == FChecked)
        return;
    FChecked = value;
    // Just the checked button of a group stays a tab stop; the others are reached by click or
    // arrow key.
    SetTabStop(value);
    update();
    if (value) {
        // Siblings are cleared before the signal, so handlers find a single checked button in the
        // group. Unchecking emits no OnClick.
        UncheckSiblings();
        Click();
    }
}

void TRadioButtonBase::SetGroupIndex(int value)
{
    const auto index = int16_t(value);
    if (index == FGroupIndex)
        return;
    FGroupIndex = index;
    // A checked button that moves to another group wins there: the one checked before is cleared.
    if (FChecked)
        UncheckSiblings();
}

void TRadioButtonBase::UncheckSiblings()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // Searches direct children of the same parent, so buttons in nested containers form groups of
    // their own.
    for (QObject* child : parent->children()) {
        auto* button = qobject_cast<TRadioButtonBase*>(child);
        if (button && button != this && button->FGroupIndex == FGroupIndex)
            button->SetChecked(false);
    }
}

void TRadioButtonBase::focusInEvent(QFocusEvent* event)
{
    // Reaching the button with an arrow key checks it.
    const zuk::KeyboardState keys = zuk::keyboardState();
    if (IsKeyPressed(keys, zuk::VkLeft) || IsKeyPressed(keys, zuk::VkRight) || IsKeyPressed(keys, zuk::VkUp) ||
        IsKeyPressed(keys, zuk::VkDown))
        Toggle();
    TRadioCheckBase::focusInEvent(event);
}

// ---- TLEDRadioButton

TLEDRadioButton::TLEDRadioButton(QWidget* parent) : TRadioButtonBase(parent) {}

void TLEDRadioButton::SetIgnoreEnabled(bool value)
{
    if (value == FIgnoreEnabled)
        return;
    FIgnoreEnabled = value;
    // The flag matters only to the caption of a disabled button, so an enabled one needs no
    // repaint.
    if (!isEnabled())
        update();
}

void TLEDRadioButton::SetLitColor(TColor value)
{
    if (value == FLitColor)
        return;
    FLitColor = value;
    if (GetChecked())
        update();
}

void TLEDRadioButton::SetShape(TLEDShape value)
{
    if (value == FShape)
        return;
    FShape = value;
    update();
}

void TLEDRadioButton::SetUnlitColor(TColor value)
{
    if (value == FUnlitColor)
        return;
    FUnlitColor = value;
    if (!GetChecked())
        update();
}

TColor TLEDRadioButton::Color() const
{
    // The palette passes the parent's window colour down.
    return FParentColor ? zuk::fromQColor(palette().color(QPalette::Window)) : FColor;
}

void TLEDRadioButton::SetColor(TColor value)
{
    // Assigning the stored colour still has an effect while the parent's colour is in use: it
    // switches to the control's own.
    if (value == FColor && !FParentColor)
        return;
    FColor = value;
    FParentColor = false;
    update();
}

void TLEDRadioButton::SetParentColor(bool value)
{
    if (value == FParentColor)
        return;
    FParentColor = value;
    update();
}

void TLEDRadioButton::paintEvent(QPaintEvent*)
{
    const TColor ledColor = GetChecked() ? FLitColor : FUnlitColor;
    QPainter painter(this);
    zuk::Canvas canvas(painter);
    canvas.font = font();
    canvas.fontColor = zuk::fromQColor(palette().color(QPalette::Active, QPalette::WindowText));
    canvas.brushColor = Color();
    zuk::paintBuffered(canvas, size(), [&](zuk::Canvas& c) { DrawLED(c, ledColor); });
}

void TLEDRadioButton::DrawLED(zuk::Canvas& canvas, TColor ledColor)
{
    const int w = width();
    const int h = height();
    canvas.fillRect({0, 0, w, h});

    // The caption starts at 18, clear of the LED, which spans 1 to 14. The bottom of 0 is a
    // placeholder for the measuring call.
    zuk::Rect t{18, 0, w, 0};
    canvas.drawText(Caption(), t, zuk::TextCalcRect | zuk::TextWordBreak);
    // Centres the measured block: with h = 17 and a text 13 high, the offset is 8 - 6 = 2.
    t.offset(0, h / 2 - t.height() / 2);
    // Drawn wrapped at the width it was measured at: a word wider than the caption area widens
    // the measured block, and wrapping at that width would give other lines.
    zuk::Rect block{t.left, t.top, w, t.bottom};
    if (hasFocus())
        canvas.drawFocusRect({t.left - 1, t.top, t.right + 1, t.bottom + 1});
    canvas.brushStyle = zuk::BrushStyle::Clear;
    if (!isEnabled() && !FIgnoreEnabled)
        canvas.fontColor = ShadeColor(canvas.fontColor, 50);
    canvas.drawText(Caption(), block, zuk::TextWordBreak);
    canvas.brushStyle = zuk::BrushStyle::Solid;

    const TColor light = ShadeColor(ledColor, 50);
    const TColor dark = ShadeColor(ledColor, -50);
    // A 13 by 13 square centred vertically; for h = 17 it runs from 2 to 15.
    zuk::Rect led{1, h / 2 - 6, 14, h / 2 + 7};
    canvas.penStyle = zuk::PenStyle::Solid;
    // The circle gets its rim from one pass with a 2 pixel pen, the square from two nested passes
    // of 1 pixel.
    if (FShape == shCircle) {
        canvas.penWidth = 2;
        DrawBevel(canvas, led, light, dark);
        canvas.penWidth = 1;
        led.inflate(-1);
    } else {
        DrawBevel(canvas, led, light, dark);
        led.inflate(-1);
        DrawBevel(canvas, led, light, dark);
    }
    canvas.brushColor = ledColor;
    canvas.penStyle = zuk::PenStyle::Clear;
    if (FShape == shCircle) {
        canvas.ellipse(led);
    } else {
        // The inner bevel lies on the edges of led, so the fill starts one pixel further in: for h
        // = 17 led goes from (2, 3) to (3, 4).
        led.offset(1, 1);
        canvas.rectangle(led);
    }
}

void TLEDRadioButton::DrawBevel(zuk::Canvas& canvas, const zuk::Rect& r, TColor light, TColor dark)
{
    canvas.penColor = dark;
    if (FShape == shCircle) {
        canvas.arc(r, {r.left, r.bottom}, {r.right, r.top});
        canvas.penColor = light;
        canvas.arc(r, {r.right, r.top}, {r.left, r.bottom});
    } else {
        canvas.moveTo(r.right, r.top);
        canvas.lineTo(r.right, r.bottom);
        canvas.lineTo(r.left - 1, r.bottom);
        // Dark covers the right and bottom edges, light the top and left. Both start at the top
        // right corner, so the later light line decides its colour.
        canvas.penColor = light;
        canvas.moveTo(r.right, r.top);
        canvas.lineTo(r.left, r.top);
        canvas.lineTo(r.left, r.bottom + 1);
    }
}
