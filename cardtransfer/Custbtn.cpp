#include "cardtransfer/Custbtn.h"

#include "controls/Drawutil.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// ---- TButtonBase

TButtonBase::TButtonBase(QWidget* parent) : QPushButton(parent)
{
    // Paint covers the whole client area: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TButtonBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    zuk::Canvas canvas(painter);
    canvas.font = font();
    canvas.fontColor = zuk::fromQColor(palette().color(QPalette::Active, QPalette::ButtonText));
    canvas.brushColor = zuk::fromQColor(palette().color(QPalette::Active, QPalette::Button));
    IsDown = isDown();
    Canvas = &canvas;
    try {
        Paint();
    } catch (...) {
        Canvas = nullptr;
        throw;
    }
    Canvas = nullptr;
}

void TButtonBase::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Each click of a quick double click presses the button; its release clicks it.
    mousePressEvent(event);
}

void TButtonBase::keyPressEvent(QKeyEvent* event)
{
    // As on the system's push buttons, Enter clicks the focused button, in any window.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

bool TButtonBase::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

// ---- TShadowButton

TShadowButton::TShadowButton(QWidget* parent) : TButtonBase(parent)
{
    resize(89, 33);
}

void TShadowButton::SetBitmap(const QPixmap& value)
{
    FBitmap = value;
    FBitmapImage = value.toImage();
    BitmapChanged();
}

void TShadowButton::BitmapChanged()
{
    update();
}

void TShadowButton::SetBorderColor(TColor value)
{
    if (value == FBorderColor)
        return;
    FBorderColor = value;
    update();
}

void TShadowButton::SetFaceColor(TColor value)
{
    if (value == FFaceColor)
        return;
    FFaceColor = value;
    update();
}

void TShadowButton::SetShadowColor(TColor value)
{
    if (value == FShadowColor)
        return;
    FShadowColor = value;
    update();
}

void TShadowButton::SetShadowOffset(int value)
{
    const auto offset = int16_t(qMax(0, value));
    if (offset == FShadowOffset)
        return;
    FShadowOffset = offset;
    update();
}

void TShadowButton::SetTextAlignment(TAlignment value)
{
    if (value == FTextAlignment)
        return;
    FTextAlignment = value;
    update();
}

void TShadowButton::Paint()
{
    zuk::paintBuffered(*Canvas, size(), [this](zuk::Canvas& c) { DrawButton(c); });
}

void TShadowButton::DrawButton(zuk::Canvas& canvas)
{
    const int so = FShadowOffset;
    const int w = width();
    const int h = height();
    canvas.font = font();
    canvas.fontColor = zuk::fromQColor(palette().color(QPalette::Active, QPalette::ButtonText));

    TColor edge = FBorderColor;
    TColor face = FFaceColor;
    if (!isEnabled()) {
        edge = ShadeColor(FBorderColor, 50);
        face = ShadeColor(FFaceColor, 50);
        canvas.fontColor = ShadeColor(canvas.fontColor, 50);
    }

    canvas.brushColor = zuk::fromQColor(palette().color(QPalette::Active, QPalette::Button));
    canvas.fillRect({0, 0, w, h});

    zuk::Rect r{so, so, w, h};
    if (!IsDown) {
        canvas.penStyle = zuk::PenStyle::Clear;
        canvas.brushColor = FShadowColor;
        canvas.fillRect(r);
        r.offset(-so, -so);
        canvas.penStyle = zuk::PenStyle::Solid;
    }

    canvas.brushColor = face;
    canvas.penColor = edge;
    canvas.rectangle(r);
    r.inflate(-1);
    if (isDefault()) {
        canvas.rectangle(r);
        r.inflate(-1);
    }

    if (!FBitmapImage.isNull())
        TileBitmap(canvas, FBitmapImage, r);

    if (hasFocus()) {
        r.inflate(-2);
        canvas.drawFocusRect(r);
        r.inflate(-2);
    } else {
        r.inflate(-4);
    }

    unsigned align = zuk::TextCenter;
    if (FTextAlignment == taLeftJustify)
        align = zuk::TextLeft;
    else if (FTextAlignment == taRightJustify)
        align = zuk::TextRight;

    zuk::Rect t = r;
    canvas.drawText(text(), t, align | zuk::TextWordBreak | zuk::TextCalcRect);
    t.offset(0, r.height() / 2 - t.height() / 2);
    t.left = r.left;
    t.top = qMax(t.top, r.top);
    t.right = r.right;
    t.bottom = qMin(t.bottom, r.bottom);

    canvas.brushStyle = zuk::BrushStyle::Clear;
    canvas.drawText(text(), t, align | zuk::TextWordBreak);
    canvas.brushStyle = zuk::BrushStyle::Solid;
}

void TileBitmap(zuk::Canvas& dest, const QImage& bitmap, const zuk::Rect& r)
{
    const int w = r.width();
    const int h = r.height();
    const int bw = bitmap.width();
    const int bh = bitmap.height();
    if (bw <= 0 || bh <= 0)
        return;
    const int rows = h / bh + ((h % bh > 0 || h / bh == 0) ? 1 : 0);
    const int cols = w / bw + ((w % bw > 0 || w / bw == 0) ? 1 : 0);
    int y = r.top;
    for (int i = 1; i <= rows; ++i) {
        const int th = y + bh > r.bottom ? h - (i - 1) * bh : bh;
        int x = r.left;
        for (int j = 1; j <= cols; ++j) {
            const int tw = x + bw > r.right ? w - (j - 1) * bw : bw;
            dest.copyRect({x, y, x + tw, y + th}, bitmap, {0, 0, tw, th});
            x += bw;
        }
        y += bh;
    }
}
