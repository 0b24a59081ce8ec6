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
qreal angleOf(QPointF centre, QPoint p)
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

void Canvas::ellipse(const Rect& r)
{
    if (r.isEmpty())
        return;
    m_painter.save();
    if (brushStyle == BrushStyle::Solid) {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(toQColor(brushColor));
        m_painter.drawEllipse(QRectF(r.left, r.top, r.width(), r.height()));
    }
    if (penStyle == PenStyle::Solid) {
        const qreal w = qMax(1, penWidth);
        m_painter.setPen(QPen(toQColor(penColor), w));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawEllipse(QRectF(r.left + w / 2, r.top + w / 2, r.width() - w, r.height() - w));
    }
    m_painter.restore();
}

void Canvas::arc(const Rect& box, QPoint start, QPoint end)
{
    if (penStyle == PenStyle::Clear || box.isEmpty())
        return;
    const QPointF centre((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0);
    const qreal from = angleOf(centre, start);
    qreal span = angleOf(centre, end) - from;
    while (span <= 0)
        span += 360;
    const qreal w = qMax(1, penWidth);
    m_painter.save();
    m_painter.setPen(QPen(toQColor(penColor), w, Qt::SolidLine, Qt::FlatCap));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawArc(QRectF(box.left + w / 2, box.top + w / 2, box.width() - w, box.height() - w),
                      qRound(from * 16), qRound(span * 16));
    m_painter.restore();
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
