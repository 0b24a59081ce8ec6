#pragma once
// Owner-drawn push buttons: TButtonBase keeps the push button's behaviour and hands every
// repaint to Paint; TShadowButton draws a flat face with an outline, a drop shadow that the
// face moves onto when pressed, an optional tiled picture, a focus frame and the caption.
#include "platform/system/Canvas.h"
#include "platform/system/Colors.h"

#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <cstdint>

class TButtonBase : public QPushButton {
    Q_OBJECT

public:
    explicit TButtonBase(QWidget* parent = nullptr);

protected:
    // Draws the whole button on Canvas.
    virtual void Paint() = 0;

    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

    // Bound to the widget only while a repaint is served.
    zuk::Canvas* Canvas = nullptr;
    // The button is to be drawn pressed.
    bool IsDown = false;
};

class TShadowButton : public TButtonBase {
    Q_OBJECT

public:
    enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)

private:
    Q_PROPERTY(QPixmap Bitmap READ Bitmap WRITE SetBitmap)
    Q_PROPERTY(int BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(int FaceColor READ FaceColor WRITE SetFaceColor)
    Q_PROPERTY(int ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(int ShadowOffset READ ShadowOffset WRITE SetShadowOffset)
    Q_PROPERTY(TAlignment TextAlignment READ TextAlignment WRITE SetTextAlignment)

public:
    explicit TShadowButton(QWidget* parent = nullptr);

    QPixmap Bitmap() const { return FBitmap; }
    // Copies the picture; the button repaints.
    void SetBitmap(const QPixmap& value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor value);
    TColor FaceColor() const { return FFaceColor; }
    void SetFaceColor(TColor value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor value);
    int16_t ShadowOffset() const { return FShadowOffset; }
    // A negative offset is stored as 0.
    void SetShadowOffset(int value);
    TAlignment TextAlignment() const { return FTextAlignment; }
    void SetTextAlignment(TAlignment value);

    QSize sizeHint() const override { return {89, 33}; }

protected:
    void Paint() override;
    void DrawButton(zuk::Canvas& canvas);

private slots:
    void BitmapChanged();

private:
    QPixmap FBitmap;
    QImage FBitmapImage;
    TColor FBorderColor = clBlack;
    TColor FFaceColor = clWhite;
    TColor FShadowColor = clBtnShadow;
    int16_t FShadowOffset = 4;
    TAlignment FTextAlignment = taCenter;
};

using TAlignment = TShadowButton::TAlignment;
inline constexpr TAlignment taLeftJustify = TShadowButton::taLeftJustify;
inline constexpr TAlignment taRightJustify = TShadowButton::taRightJustify;
inline constexpr TAlignment taCenter = TShadowButton::taCenter;

// Covers the rectangle with copies of the bitmap from its top-left corner; the last row and
// column are cut at the rectangle's bottom and right edges.
void TileBitmap(zuk::Canvas& dest, const QImage& bitmap, const zuk::Rect& r);
