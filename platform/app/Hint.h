#pragma once
// The application's hint machinery: one hint window per application, made from a replaceable
// class, that shows the hints of the application's widgets (their tool tips) in place of Qt's
// own tool tip; the show-hints switch, the hint colour, the hint pause and the cancel
// operation. The machinery watches the application's events only while a hint window exists.
#include "platform/system/Colors.h"

#include <QRect>
#include <QString>
#include <QWidget>

namespace zuk {

// The plain hint window: the text on the hint colour in a thin frame. Top-level, never
// activated, transparent for the mouse. Descendants replace sizing and painting.
class HintWindow : public QWidget {
public:
    explicit HintWindow(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    // A different text calls captionChanged().
    void setCaption(const QString& text);
    // Background colour.
    TColor color() const { return m_color; }
    void setColor(TColor value);

    // The screen rectangle that the plain window needs for `hint` at most `maxWidth` wide.
    QRect calcHintRect(int maxWidth, const QString& hint) const;
    // Shows `hint` in the screen rectangle `rect`.
    virtual void activateHint(const QRect& rect, const QString& hint);

protected:
    virtual void captionChanged() {}
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    TColor m_color = clInfoBk;
};

// Creates a hint window; the application calls it when hints are switched on.
using HintWindowClass = HintWindow* (*)();

template <class T>
HintWindow* newHintWindow()
{
    return new T;
}

// The class of the next hint window; at first the plain one.
HintWindowClass hintWindowClass();
void setHintWindowClass(HintWindowClass windowClass);

// Switching off frees the hint window; switching on creates one of the current class and
// gives it the hint colour (a new one on each call). On by default, but no hint window exists,
// and Qt's own tool tips show, until the switch is first set.
bool showHints();
void setShowHints(bool value);
// The application's one hint window; null while hints are off.
HintWindow* hintWindow();

// Default clInfoBk.
TColor hintColor();
void setHintColor(TColor value);

// Milliseconds between a tool tip falling due and the hint showing; default 0 (Qt's tool-tip
// delay has already passed then).
int hintPause();
void setHintPause(int ms);

// Stops a pending hint and hides the hint window.
void cancelHint();

// The hint text with "\r\n" (and lone "\r") line breaks as "\n".
QString hintLines(const QString& text);

// Mouse buttons held, as the application's events tell (also the events sent by tests).
Qt::MouseButtons mouseButtonsHeld();

// The primary screen's size.
QSize screenSize();

// True once the application object is being destroyed.
bool applicationClosing();

} // namespace zuk
