#pragma once
// Drawing with the old platform's rules on top of QPainter: rectangles given by their edges
// with the right and bottom edges excluded, ellipses and arcs inside such a rectangle, arcs
// running counter-clockwise from a start point to an end point, lines that stop before their
// end point, the focus rectangle drawn by inverting, and text measured and drawn with "&"
// underlining the next character. Colours are TColor values.
#include "platform/core/Exception.h"
#include "platform/system/Colors.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QPainter;

namespace zuk {

// A rectangle by its edges; it covers the pixels left..right-1 and top..bottom-1.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    // Point in rectangle: the right and bottom edges are outside.
    bool contains(QPoint p) const { return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom; }
    void offset(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    // Grows by d on every side; a negative d shrinks.
    void inflate(int d) { left -= d; top -= d; right += d; bottom += d; }
    QRect toQRect() const { return QRect(left, top, width(), height()); }
    static Rect fromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    bool operator==(const Rect&) const = default;
};

enum class PenStyle { Solid, Clear };
enum class BrushStyle { Solid, Clear };

// Text format flags.
enum TextFormat : unsigned {
    TextLeft = 0x0,
    TextCenter = 0x1,
    TextRight = 0x2,
    TextWordBreak = 0x10,
    TextCalcRect = 0x400,
};

// The system could not give a drawing resource (an off-screen bitmap).
class OutOfResources : public Exception {
public:
    using Exception::Exception;
};

class Canvas {
public:
    explicit Canvas(QPainter& painter);

    QPainter& painter() { return m_painter; }

    QFont font;
    TColor fontColor = clBlack;
    TColor brushColor = clWhite;
    BrushStyle brushStyle = BrushStyle::Solid;
    TColor penColor = clBlack;
    int penWidth = 1;
    PenStyle penStyle = PenStyle::Solid;

    // Fills with the brush colour, whatever the brush style.
    void fillRect(const Rect& r);
    // Outline with the pen, inside filled with the brush; with a clear pen the filled area is
    // one pixel narrower and lower, as on the old platform.
    void rectangle(const Rect& r);
    // The ellipse that fills the rectangle: a pixel belongs to it when its centre does.
    void ellipse(const Rect& r);
    // The part of the ellipse bounded by `box` from the ray through `start` counter-clockwise
    // to the ray through `end`, drawn with the pen's width inwards from the box.
    void arc(const Rect& box, QPoint start, QPoint end);
    void moveTo(int x, int y) { m_penPos = {x, y}; }
    // Draws from the pen position to (x, y), that point excluded.
    void lineTo(int x, int y);
    // Inverts every other pixel of the rectangle's outline; drawing it twice removes it.
    void drawFocusRect(const Rect& r);
    // Draws (or with TextCalcRect measures into `r`: right and bottom set) the text; returns
    // the text's height.
    int drawText(const QString& text, Rect& r, unsigned format);
    // Copies part of an image; an empty source or destination draws nothing.
    void copyRect(const Rect& dest, const QImage& image, const Rect& source);

private:
    void plot(int x, int y);
    // Fills each pixel of `box` for which `inside` holds.
    void plotWhere(const Rect& box, TColor colour, const std::function<bool(int, int)>& inside);
    QPainter& m_painter;
    QPoint m_penPos;
};

// An off-screen bitmap of `size` for the target's resolution; throws OutOfResources when the
// system cannot give one.
QImage createBitmap(QSize size, qreal devicePixelRatio = 1.0);
// Test hook: with false, createBitmap fails as on a system out of resources.
void setBitmapsAvailable(bool available);

// Composes a picture of `size` off-screen with `draw`, on a canvas given the target's font,
// font colour and brush colour, and copies it onto the target at (0, 0) in one operation.
// When no off-screen bitmap can be had, `draw` runs on the target directly.
void paintBuffered(Canvas& target, QSize size, const std::function<void(Canvas&)>& draw);

} // namespace zuk
