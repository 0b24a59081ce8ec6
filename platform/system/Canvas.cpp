#include "platform/system/Canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QtMath>
#include <cmath>
#include <cstdlib>

namespace zuk {

namespace {

bool g_bitmapsAvailable = true;

Qt::Alignment alignment(unsigned format)
{
    if (format & TextCenter)
        return Qt::AlignHCenter;
    if (format & TextRight)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Angle in degrees, counter-clockwise from the positive x axis (screen y grows downwards).
qreal angleOf(QPointF centre, QPointF p)
{
    return qRadiansToDegrees(std::atan2(centre.y() - p.y(), p.x() - centre.x()));
}

} // namespace

Canvas::Canvas(QPainter& painter) : m_painter(painter)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

void Canvas::fillRect(const Rect& r)
{
    if (!r.isEmpty())
        m_painter.fillRect(r.toQRect(), toQColor(brushColor));
}

void Canvas::rectangle(const Rect& r)
{
    if (penStyle == PenStyle::Clear) {
        if (brushStyle == BrushStyle::Solid)
            fillRect({r.left, r.top, r.right - 1, r.bottom - 1});
        return;
    }
    if (r.isEmpty())
        return;
    const int w = qMax(1, penWidth);
    if (brushStyle == BrushStyle::Solid)
        fillRect({r.left + w, r.top + w, r.right - w, r.bottom - w});
    const QColor pen = toQColor(penColor);
    const QRect q = r.toQRect();
    m_painter.fillRect(QRect(q.left(), q.top(), q.width(), qMin(w, q.height())), pen);
    m_painter.fillRect(QRect(q.left(), q.bottom() - w + 1, q.width(), qMin(w, q.height())), pen);
    m_painter.fillRect(QRect(q.left(), q.top(), qMin(w, q.width()), q.height()), pen);
    m_painter.fillRect(QRect(q.right() - w + 1, q.top(), qMin(w, q.width()), q.height()), pen);
}

namespace {

// Whether the centre of pixel (x, y) lies inside the ellipse that fills `box`.
bool inEllipse(const Rect& box, int x, int y)
{
    if (box.isEmpty())
        return false;
    const qreal a = box.width() / 2.0;
    const qreal b = box.height() / 2.0;
    const qreal dx = (x + 0.5 - box.left - a) / a;
    const qreal dy = (y + 0.5 - box.top - b) / b;
    return dx * dx + dy * dy <= 1.0;
}

// Whether the angle `a` lies on the counter-clockwise run from `from` to `to`, both included.
bool inRun(qreal a, qreal from, qreal to)
{
    auto norm = [](qreal v) {
        while (v < 0)
            v += 360;
        while (v >= 360)
            v -= 360;
        return v;
    };
    const qreal span = norm(to - from);
    return span == 0 || norm(a - from) <= span;
}

} // namespace

void Canvas::plotWhere(const Rect& box, TColor colour, const std::function<bool(int, int)>& inside)
{
    const QColor c = toQColor(colour);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (inside(x, y))
                m_painter.fillRect(QRect(x, y, 1, 1), c);
}

void Canvas::ellipse(const Rect& r)
{
    // The outline lies inside the rectangle; without it the filled area is one pixel narrower
    // and lower, as for rectangle().
    const bool outlined = penStyle == PenStyle::Solid;
    const int w = outlined ? qMax(1, penWidth) : 0;
    const Rect fill = outlined ? Rect{r.left + w, r.top + w, r.right - w, r.bottom - w}
                               : Rect{r.left, r.top, r.right - 1, r.bottom - 1};
    if (brushStyle == BrushStyle::Solid)
        plotWhere(fill, brushColor, [&](int x, int y) { return inEllipse(fill, x, y); });
    if (outlined)
        plotWhere(r, penColor, [&](int x, int y) { return inEllipse(r, x, y) && !inEllipse(fill, x, y); });
}

void Canvas::arc(const Rect& box, QPoint start, QPoint end)
{
    // A band whose outer edge is the ellipse that fills `box` and whose inside is what a fill
    // without a pen covers in `box` shrunk by the pen's width, so that a fill drawn there
    // leaves no gap against it.
    if (penStyle == PenStyle::Clear || box.isEmpty())
        return;
    const QPointF centre((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0);
    const qreal from = angleOf(centre, start);
    const qreal to = angleOf(centre, end);
    const int w = qMax(1, penWidth);
    const Rect inner{box.left + w, box.top + w, box.right - w - 1, box.bottom - w - 1};
    plotWhere(box, penColor, [&](int x, int y) {
        return inEllipse(box, x, y) && !inEllipse(inner, x, y) &&
               inRun(angleOf(centre, QPointF(x + 0.5, y + 0.5)), from, to);
    });
}

void Canvas::plot(int x, int y)
{
    m_painter.fillRect(QRect(x, y, 1, 1), toQColor(penColor));
}

void Canvas::lineTo(int x, int y)
{
    const QPoint from = m_penPos;
    m_penPos = {x, y};
    if (penStyle == PenStyle::Clear)
        return;
    // Bresenham, the end point left out.
    int x0 = from.x();
    int y0 = from.y();
    const int dx = std::abs(x - x0);
    const int dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1;
    const int sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    while (x0 != x || y0 != y) {
        plot(x0, y0);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::drawFocusRect(const Rect& r)
{
    if (r.isEmpty())
        return;
    m_painter.save();
    m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    auto invert = [this](int x, int y) {
        if ((x + y) % 2 == 0)
            m_painter.fillRect(QRect(x, y, 1, 1), Qt::white);
    };
    for (int x = r.left; x < r.right; ++x) {
        invert(x, r.top);
        if (r.bottom - 1 > r.top)
            invert(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        invert(r.left, y);
        if (r.right - 1 > r.left)
            invert(r.right - 1, y);
    }
    m_painter.restore();
}

int Canvas::drawText(const QString& text, Rect& r, unsigned format)
{
    const int flags = int(Qt::TextShowMnemonic | Qt::AlignTop | alignment(format)) |
                      ((format & TextWordBreak) ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
    const QFontMetrics metrics(font, m_painter.device());
    if (format & TextCalcRect) {
        // Measured from the left edge; the width is only the wrapping width.
        const QRect bounds = metrics.boundingRect(QRect(r.left, r.top, qMax(0, r.width()), 1 << 20),
                                                  (flags & ~int(Qt::AlignHorizontal_Mask)) | Qt::AlignLeft, text);
        r.right = r.left + bounds.width();
        r.bottom = r.top + bounds.height();
        return bounds.height();
    }
    const QRect target(r.left, r.top, qMax(0, r.width()), qMax(0, r.height()));
    const QRect bounds = metrics.boundingRect(target, flags, text);
    if (brushStyle == BrushStyle::Solid)
        m_painter.fillRect(bounds & target, toQColor(brushColor));
    m_painter.save();
    m_painter.setFont(font);
    m_painter.setPen(toQColor(fontColor));
    m_painter.setClipRect(target, Qt::IntersectClip);
    m_painter.drawText(target, flags, text);
    m_painter.restore();
    return bounds.height();
}

void Canvas::copyRect(const Rect& dest, const QImage& image, const Rect& source)
{
    if (dest.isEmpty() || source.isEmpty() || image.isNull())
        return;
    m_painter.drawImage(dest.toQRect(), image, source.toQRect());
}

QImage createBitmap(QSize size, qreal devicePixelRatio)
{
    QImage image;
    if (g_bitmapsAvailable)
        image = QImage(size * devicePixelRatio, QImage::Format_RGB32);
    if (image.isNull())
        throw OutOfResources(QStringLiteral("Ressources système insuffisantes"));
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

void setBitmapsAvailable(bool available)
{
    g_bitmapsAvailable = available;
}

void paintBuffered(Canvas& target, QSize size, const std::function<void(Canvas&)>& draw)
{
    if (size.isEmpty())
        return;
    try {
        QImage image = createBitmap(size, target.painter().device()->devicePixelRatioF());
        {
            QPainter painter(&image);
            Canvas canvas(painter);
            canvas.font = target.font;
            canvas.fontColor = target.fontColor;
            canvas.brushColor = target.brushColor;
            draw(canvas);
        }
        target.painter().drawImage(QPoint(0, 0), image);
    } catch (const OutOfResources&) {
        draw(target);
    }
}

} // namespace zuk
