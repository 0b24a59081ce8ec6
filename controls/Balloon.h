#pragma once
// Hints shown as speech balloons: a body (rounded or plain rectangle) holding the word-wrapped
// text, a stem whose tip points at the mouse cursor, and a drop shadow to the lower right.
// TBalloonHint, placed once on a main window, makes every hint of the application (every tool
// tip) show in a balloon while it is Active.
#include "controls/Drawutil.h"
#include "platform/app/Hint.h"
#include "platform/system/Canvas.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRegion>
#include <array>
#include <cstdint>

namespace BalloonTypes {
Q_NAMESPACE

// Where the balloon lies relative to the cursor: bit 1 set means below, bit 0 set means right.
enum TBalloonPosition : uint8_t { bpAboveLeft, bpAboveRight, bpBelowLeft, bpBelowRight };
Q_ENUM_NS(TBalloonPosition)
enum TBalloonShadowStyle : uint8_t { ssShaded, ssSolid };
Q_ENUM_NS(TBalloonShadowStyle)
enum TBalloonShape : uint8_t { bsRoundRect, bsRectangle };
Q_ENUM_NS(TBalloonShape)
enum TBalloonBehavior : uint8_t { bbNoShowMouseDown, bbUseRegions, bbHideOnPaint };
Q_ENUM_NS(TBalloonBehavior)

} // namespace BalloonTypes

using BalloonTypes::TBalloonBehavior;
using BalloonTypes::TBalloonPosition;
using BalloonTypes::TBalloonShadowStyle;
using BalloonTypes::TBalloonShape;
using enum BalloonTypes::TBalloonPosition;
using enum BalloonTypes::TBalloonShadowStyle;
using enum BalloonTypes::TBalloonShape;
using enum BalloonTypes::TBalloonBehavior;

// A set of TBalloonBehavior, one bit per value.
using TBalloonBehaviors = uint8_t;
constexpr TBalloonBehaviors behaviorBit(TBalloonBehavior b)
{
    return TBalloonBehaviors(1u << b);
}
inline constexpr TBalloonBehaviors bbAll =
    behaviorBit(bbNoShowMouseDown) | behaviorBit(bbUseRegions) | behaviorBit(bbHideOnPaint);

// Shadow offset in pixels, 0..16; 0 is no shadow.
using TShadowDepth = int8_t;

struct TBalloonSettings {
    TColor BorderColor = clBlack;
    TColor Color = clBlack;
    QFont Font;
    TColor FontColor = clWindowText;
    // Pixels when 0 or more, a fraction of the screen width when negative.
    int16_t MaxWidth = 0;
    // MaxWidth in pixels.
    int16_t MaxPixels = 0;
    TBalloonBehaviors Behavior = 0;
    TBalloonPosition Position = bpAboveLeft;
    TShadowDepth ShadowDepth = 0;
    TBalloonShadowStyle ShadowStyle = ssShaded;
    TBalloonShape Shape = bsRoundRect;
    THintStyle Style = hsDefault;
};

// Where the parts of the balloon lie in the window; stem[0] is the tip.
struct TBalloonGeometry {
    zuk::Rect text;
    zuk::Rect body;
    std::array<QPoint, 3> stem;
};

// The 8x8 half-tone of the shaded shadow: black where x + y is even. Created by InitBalloon.
extern QImage* ShadowPattern;

// Unit start-up, after InitDrawutil: creates ShadowPattern and registers its release.
void InitBalloon();

// A hint window that draws the hint as a balloon. The settings are read, not owned.
class TBalloonWindow : public zuk::HintWindow {
    Q_OBJECT

public:
    explicit TBalloonWindow(QWidget* parent = nullptr);
    ~TBalloonWindow() override;

    const TBalloonSettings* settings = nullptr;
    TBalloonPosition ActualPosition = bpAboveLeft;
    TColor FillColor = clInfoBk;
    TColor FrameColor = clWindowFrame;
    // Colour of the text, with the canvas font.
    TColor FontColor = clWindowText;

    // Sizes the window for the caption and font.
    void CalcSize();
    TBalloonGeometry CalcGeometry() const;
    // The balloon's shape, moved by (offset, offset) when offset > 0.
    QRegion CreateBalloonRgn(zuk::Rect body, std::array<QPoint, 3> stem, int offset) const;
    // Fills the shape with `fill` and outlines it 1 pixel wide with `frame`.
    void PaintBalloon(QPainter& painter, const zuk::Rect& body, const std::array<QPoint, 3>& stem, int offset,
                      TColor fill, TColor frame) const;
    // Composes the window's picture over `behind`, what the screen shows under the window.
    QImage RenderBalloon(const QImage& behind) const;

    // The screen content under the window, taken before each show.
    void setBehind(const QImage& image) { m_behind = image; }
    QImage behind() const { return m_behind; }

protected:
    void captionChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Takes the screen content of `rect` (screen coordinates) as the window's background.
    void captureBehind(const QRect& rect);

private:
    QImage NewWindowBitmap() const;
    int depth() const;
    QImage m_behind;
};

// The balloon window with the show logic: look by Style, size, stem at the cursor, flips at the
// screen edges, then a window region (bbUseRegions) or the hook that hides it.
class TBalloonHintWindow : public TBalloonWindow {
    Q_OBJECT

public:
    explicit TBalloonHintWindow(QWidget* parent = nullptr);

    void activateHint(const QRect& rect, const QString& hint) override { ActivateBalloon(rect, hint); }
    // `rect` is not used: the balloon places itself at the cursor.
    void ActivateBalloon(const QRect& rect, const QString& hint);
};

// The settings and their properties.
class TBalloonBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(int BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(int FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(int MaxWidth READ MaxWidth WRITE SetMaxWidth)
    Q_PROPERTY(int Behavior READ Behavior WRITE SetBehavior)
    Q_PROPERTY(BalloonTypes::TBalloonPosition Position READ Position WRITE SetPosition)
    Q_PROPERTY(int ShadowDepth READ ShadowDepth WRITE SetShadowDepth)
    Q_PROPERTY(BalloonTypes::TBalloonShadowStyle ShadowStyle READ ShadowStyle WRITE SetShadowStyle)
    Q_PROPERTY(BalloonTypes::TBalloonShape Shape READ Shape WRITE SetShape)
    Q_PROPERTY(int Style READ Style WRITE SetStyle)

public:
    explicit TBalloonBase(QObject* owner = nullptr);

    const TBalloonSettings& settings() const { return FSettings; }

    TColor BorderColor() const { return FSettings.BorderColor; }
    void SetBorderColor(TColor value) { FSettings.BorderColor = value; }
    TColor Color() const { return FSettings.Color; }
    void SetColor(TColor value) { FSettings.Color = value; }
    QFont Font() const { return FSettings.Font; }
    void SetFont(const QFont& value) { FSettings.Font = value; }
    TColor FontColor() const { return FSettings.FontColor; }
    void SetFontColor(TColor value) { FSettings.FontColor = value; }
    int MaxWidth() const { return FSettings.MaxWidth; }
    // The smaller of the value and the screen width; MaxPixels follows.
    void SetMaxWidth(int value);
    int MaxPixels() const { return FSettings.MaxPixels; }
    int Behavior() const { return FSettings.Behavior; }
    // bbUseRegions is dropped when the system cannot shape windows.
    void SetBehavior(int value);
    TBalloonPosition Position() const { return FSettings.Position; }
    void SetPosition(TBalloonPosition value) { FSettings.Position = value; }
    int ShadowDepth() const { return FSettings.ShadowDepth; }
    // Kept within 0..16.
    void SetShadowDepth(int value) { FSettings.ShadowDepth = TShadowDepth(qBound(0, value, 16)); }
    TBalloonShadowStyle ShadowStyle() const { return FSettings.ShadowStyle; }
    void SetShadowStyle(TBalloonShadowStyle value) { FSettings.ShadowStyle = value; }
    TBalloonShape Shape() const { return FSettings.Shape; }
    void SetShape(TBalloonShape value) { FSettings.Shape = value; }
    int Style() const { return FSettings.Style; }
    // hsSystem becomes hsDefault when the system's registry cannot be read.
    void SetStyle(int value);

protected:
    TBalloonSettings FSettings;
};

class TBalloonHint : public TBalloonBase {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)

public:
    explicit TBalloonHint(QObject* owner = nullptr);
    ~TBalloonHint() override;

    bool Active() const { return FActive; }
    // Switches the application's hint window between balloons and plain hints.
    void SetActive(bool value);

private:
    bool FActive = false;
};

// Settings of the TBalloonHint created last; null once it is destroyed. Destroying an older
// component changes nothing.
extern const TBalloonSettings* BalloonSettings;
// The application-wide event filter that hides a balloon shown without a region; null when none.
extern QObject* BalloonHook;
// The balloon shown with the hook; null otherwise.
extern QWidget* BalloonWindowHandle;
extern bool MouseMoveSeen;

// The hook's rules for one event of the application; never consumes it.
void BalloonHookProc(QObject* receiver, QEvent* event);

// True while the key is held; VK_LBUTTON, VK_RBUTTON and VK_MBUTTON are the mouse buttons.
bool VirtualKeyDown(int virtualKey);
bool MouseButtonDown();

void SplitPosition(TBalloonPosition position, int& below, int& right);
TBalloonPosition JoinPosition(int below, int right);
// Moves `r`, given as (0, 0, W, H), so that the corner named by `position` lies at `cursor`.
void PlaceAtCursor(zuk::Rect& r, TBalloonPosition position, QPoint cursor);
