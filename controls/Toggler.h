/*
 * Splits a radio button into layers: one turns input into Toggle, one keeps the checked state and
 * the group rule, and one paints. Data flows upwards through virtual calls: an input handler calls
 * Toggle, TRadioButtonBase answers with SetChecked(true), and the LED class reads GetChecked when
 * it paints. The pressed state and the checked state are separate, held in different layers.
 */
#pragma once
// The LED radio button and its base classes: a custom-drawn two-state control that turns a
// click, a release of the space bar or its accelerator into Toggle; the radio behaviour over
// groups of buttons with the same parent and GroupIndex; and the LED drawing.
#include "platform/system/Canvas.h"
#include "platform/system/Colors.h"
#include "platform/system/Keyboard.h"

#include <QWidget>
#include <cstdint>

// Derived classes supply Toggle and the painting; this class knows nothing of a checked state.
class TTogglerBase : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)

public:
    explicit TTogglerBase(QWidget* parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    bool TabStop() const;
    void SetTabStop(bool value);
    // True while a click or the space bar holds the control pressed, whether or not it is checked.
    bool Down() const { return IsDown; }

    QSize sizeHint() const override { return {113, 17}; }

signals:
    void OnClick();

protected:
    // Called once a click, space bar press or accelerator completes. The radio layer also calls it
    // when an arrow key brings the focus.
    virtual void Toggle() = 0;
    void SetIsDown(bool value);
    // The platform's click operation.
    void Click() { emit OnClick(); }

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Change it through SetIsDown, which also repaints.
    bool IsDown = false;

private:
    void grabAccelerator();
    QString FCaption;
    // A left press has arrived and its release is awaited. It stays set while the mouse is dragged
    // outside, when IsDown is false.
    bool FClicking = false;
    // 0 while no shortcut is grabbed.
    int FShortcutId = 0;
};

class TRadioCheckBase : public TTogglerBase {
    Q_OBJECT

public:
    using TTogglerBase::TTogglerBase;
    // Gives check boxes and radio buttons a common way to read and set their state, wherever it is
    // stored.
    virtual bool GetChecked() const = 0;
    virtual void SetChecked(bool value) = 0;
};

class TRadioButtonBase : public TRadioCheckBase {
    Q_OBJECT

public:
    explicit TRadioButtonBase(QWidget* parent = nullptr);

    bool GetChecked() const override { return FChecked; }
    void SetChecked(bool value) override;
    bool Checked() const { return GetChecked(); }
    int16_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);

protected:
    // A user action can check the button but not uncheck it; that takes a sibling being checked or
    // a direct SetChecked(false).
    void Toggle() override { SetChecked(true); }
    void UncheckSiblings();
    void focusInEvent(QFocusEvent* event) override;

private:
    bool FChecked = false;
    // Buttons left at the default 0 under one parent form one group.
    int16_t FGroupIndex = 0;
};

class TLEDRadioButton : public TRadioButtonBase {
    Q_OBJECT

public:
    enum TLEDShape : uint8_t { shCircle, shSquare };
    Q_ENUM(TLEDShape)

private:
    // Published in this order; a form applies them in the order it stores them.
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool IgnoreEnabled READ IgnoreEnabled WRITE SetIgnoreEnabled)
    Q_PROPERTY(int LitColor READ LitColor WRITE SetLitColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(TLEDShape Shape READ Shape WRITE SetShape)
    Q_PROPERTY(int UnlitColor READ UnlitColor WRITE SetUnlitColor)

public:
    explicit TLEDRadioButton(QWidget* parent = nullptr);

    bool IgnoreEnabled() const { return FIgnoreEnabled; }
    void SetIgnoreEnabled(bool value);
    TColor LitColor() const { return FLitColor; }
    void SetLitColor(TColor value);
    TLEDShape Shape() const { return FShape; }
    void SetShape(TLEDShape value);
    TColor UnlitColor() const { return FUnlitColor; }
    void SetUnlitColor(TColor value);
    // Background: the parent's while ParentColor is True.
    TColor Color() const;
    void SetColor(TColor value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawLED(zuk::Canvas& canvas, TColor ledColor);
    void DrawBevel(zuk::Canvas& canvas, const zuk::Rect& r, TColor light, TColor dark);

    // While true, a disabled button keeps the full colour of its caption instead of a lighter
    // shade.
    bool FIgnoreEnabled = false;
    TColor FLitColor = clRed;
    TLEDShape FShape = shCircle;
    TColor FUnlitColor = clMaroon;
    // Takes effect only while FParentColor is false; SetColor makes it so.
    TColor FColor = clWindow;
    bool FParentColor = true;
};

using TLEDShape = TLEDRadioButton::TLEDShape;
// Lets the shapes be named without the class in front.
inline constexpr TLEDShape shCircle = TLEDRadioButton::shCircle;
inline constexpr TLEDShape shSquare = TLEDRadioButton::shSquare;

// True when bit 7 of the key's byte is set.
inline bool IsKeyPressed(const zuk::KeyboardState& state, int virtualKey)
{
    // The mask keeps the index within 0..255 for whatever code is passed.
    return (state[size_t(virtualKey & 0xFF)] & 0x80) != 0;
}
