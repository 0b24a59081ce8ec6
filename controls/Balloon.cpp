#include "controls/Balloon.h"

#include "platform/system/ExitProcs.h"
#include "platform/system/Keyboard.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QScreen>
#include <cstdlib>

QImage* ShadowPattern = nullptr;
const TBalloonSettings* BalloonSettings = nullptr;
QObject* BalloonHook = nullptr;
QWidget* BalloonWindowHandle = nullptr;
bool MouseMoveSeen = false;

namespace {

constexpr int VkLButton = 0x01;
constexpr int VkRButton = 0x02;
constexpr int VkMButton = 0x04;

constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QImage newShadowPattern()
{
    QImage pattern(8, 8, QImage::Format_RGB32);
    pattern.fill(Qt::white);
    for (int y = 0; y < 8; ++y)
        for (int x = y % 2; x < 8; x += 2)
            pattern.setPixel(x, y, qRgb(0, 0, 0));
    return pattern;
}

void CreateShadowPattern()
{
    ShadowPattern = new QImage(newShadowPattern());
}

// The rectangle with corners rounded by an ellipse of 18 by 18.
QRegion roundRectRegion(const zuk::Rect& r)
{
    const int w = r.width();
    const int h = r.height();
    if (w <= 0 || h <= 0)
        return {};
    const int ew = qMin(18, w);
    const int eh = qMin(18, h);
    QRegion region(QRect(r.left + ew / 2, r.top, w - 2 * (ew / 2), h));
    region += QRect(r.left, r.top + eh / 2, w, h - 2 * (eh / 2));
    for (const QPoint corner : {QPoint(r.left, r.top), QPoint(r.right - ew, r.top), QPoint(r.left, r.bottom - eh),
                                QPoint(r.right - ew, r.bottom - eh)})
        region += QRegion(QRect(corner, QSize(ew, eh)), QRegion::Ellipse);
    return region;
}

void fillRegion(QPainter& painter, const QRegion& region, const QColor& color)
{
    for (const QRect& r : region)
        painter.fillRect(r, color);
}

// The pixels of the region that have a 4-neighbour outside it: a frame 1 pixel wide and high.
QRegion frameOf(const QRegion& region)
{
    const QRegion inner = region & region.translated(1, 0) & region.translated(-1, 0) & region.translated(0, 1) &
                          region.translated(0, -1);
    return region - inner;
}

class BalloonHookFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        BalloonHookProc(watched, event);
        return false;
    }
};

BalloonHookFilter* hookFilter()
{
    static BalloonHookFilter* filter = nullptr;
    if (!filter) {
        filter = new BalloonHookFilter;
        zuk::addExitProc([] {
            if (qApp)
                qApp->removeEventFilter(filter);
            BalloonHook = nullptr;
            delete filter;
            filter = nullptr;
        });
    }
    return filter;
}

void installHook()
{
    if (BalloonHook)
        return;
    BalloonHook = hookFilter();
    qApp->installEventFilter(BalloonHook);
}

void releaseHook()
{
    if (!BalloonHook)
        return;
    qApp->removeEventFilter(BalloonHook);
    BalloonHook = nullptr;
}

// One mouse move reaches the filters once per widget it propagates through; count it once.
bool sameMove(const QMouseEvent* event)
{
    static quint64 lastTime = 0;
    static QPointF lastPos;
    static bool any = false;
    const bool same = any && event->timestamp() == lastTime && event->globalPosition() == lastPos;
    any = true;
    lastTime = event->timestamp();
    lastPos = event->globalPosition();
    return same;
}

} // namespace

void InitBalloon()
{
    if (ShadowPattern)
        return;
    CreateShadowPattern();
    zuk::addExitProc([] {
        delete ShadowPattern;
        ShadowPattern = nullptr;
    });
}

// ---- TBalloonWindow ----

TBalloonWindow::TBalloonWindow(QWidget* parent) : zuk::HintWindow(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

TBalloonWindow::~TBalloonWindow()
{
    if (BalloonWindowHandle == this) {
        BalloonWindowHandle = nullptr;
        releaseHook();
    }
}

int TBalloonWindow::depth() const
{
    return settings ? settings->ShadowDepth : 0;
}

void TBalloonWindow::captionChanged()
{
    zuk::HintWindow::captionChanged();
    CalcSize();
}

void TBalloonWindow::CalcSize()
{
    const int d = depth();
    const int m = d + 33;
    const int x = QCursor::pos().x();
    const int room = qMax(x, zuk::screenSize().width() - x);
    const int limit = settings && settings->MaxPixels < room ? settings->MaxPixels : room;
    // No room at all still breaks at every word, as a zero-width measure does.
    const QFontMetrics metrics(font(), this);
    const QRect text = metrics.boundingRect(QRect(0, 0, qMax(1, limit - m), 1 << 20), TextFlags, caption());
    resize(qMax(59, text.width() + m), text.height() + d + 38);
}

TBalloonGeometry TBalloonWindow::CalcGeometry() const
{
    const int w = width();
    const int h = height();
    const int d = depth();
    TBalloonGeometry g;
    g.body = {0, 0, w - d - 15, h - d - 19};
    switch (ActualPosition) {
    case bpAboveLeft:
        g.stem = {QPoint(w - d, h - d), QPoint(w - d - 21, h - d - 20), QPoint(w - d - 41, h - d - 20)};
        break;
    case bpAboveRight:
        g.body.offset(15, 0);
        g.stem = {QPoint(0, h - d), QPoint(21, h - d - 20), QPoint(41, h - d - 20)};
        break;
    case bpBelowLeft:
        g.body.offset(0, 19);
        g.stem = {QPoint(w - d, 0), QPoint(w - d - 21, 19), QPoint(w - d - 41, 19)};
        break;
    case bpBelowRight:
        g.body.offset(15, 19);
        g.stem = {QPoint(0, 0), QPoint(21, 19), QPoint(41, 19)};
        break;
    }
    g.text = g.body;
    g.text.inflate(-9);
    return g;
}

QRegion TBalloonWindow::CreateBalloonRgn(zuk::Rect body, std::array<QPoint, 3> stem, int offset) const
{
    if (offset > 0) {
        body.offset(offset, offset);
        for (QPoint& p : stem)
            p += QPoint(offset, offset);
    }
    const bool round = !settings || settings->Shape == bsRoundRect;
    QRegion region = round ? roundRectRegion(body) : QRegion(body.toQRect());
    region += QRegion(QPolygon({stem[0], stem[1], stem[2]}), Qt::OddEvenFill);
    return region;
}

void TBalloonWindow::PaintBalloon(QPainter& painter, const zuk::Rect& body, const std::array<QPoint, 3>& stem,
                                  int offset, TColor fill, TColor frame) const
{
    const QRegion region = CreateBalloonRgn(body, stem, offset);
    fillRegion(painter, region, zuk::toQColor(fill));
    fillRegion(painter, frameOf(region), zuk::toQColor(frame));
}

QImage TBalloonWindow::NewWindowBitmap() const
{
    QImage image = zuk::createBitmap(size());
    // Text is measured on the window: draw it at the window's resolution.
    image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    return image;
}

QImage TBalloonWindow::RenderBalloon(const QImage& behind) const
{
    const TBalloonGeometry g = CalcGeometry();
    QImage b1 = NewWindowBitmap();
    QImage b2 = NewWindowBitmap();
    QImage b3 = NewWindowBitmap();
    const int w = width();
    const int h = height();
    const int d = depth();
    QPainter p1(&b1);
    if (behind.isNull())
        p1.fillRect(0, 0, w, h, palette().color(QPalette::Window));
    else
        p1.drawImage(0, 0, behind);
    if (d > 0) {
        if (settings && settings->ShadowStyle == ssSolid) {
            PaintBalloon(p1, g.body, g.stem, d, clBlack, clBlack);
        } else {
            b2 = b1.copy();
            {
                QPainter p2(&b2);
                p2.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
                p2.fillRect(0, 0, w, h, QBrush(ShadowPattern ? *ShadowPattern : newShadowPattern()));
            }
            b3.fill(Qt::white);
            {
                QPainter p3(&b3);
                PaintBalloon(p3, g.body, g.stem, 0, clBlack, clBlack);
                PaintBalloon(p3, g.body, g.stem, d, clBlack, clBlack);
            }
            {
                QPainter p2(&b2);
                p2.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
                p2.drawImage(0, 0, b3);
            }
            p1.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            p1.drawImage(0, 0, b2);
            p1.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
    PaintBalloon(p1, g.body, g.stem, 0, FillColor, FrameColor);
    p1.setFont(font());
    p1.setPen(zuk::toQColor(FontColor));
    const QRect text = g.text.toQRect();
    p1.setClipRect(text);
    p1.drawText(text, TextFlags, caption());
    p1.end();
    return b1;
}

void TBalloonWindow::paintEvent(QPaintEvent*)
{
    try {
        const QImage image = RenderBalloon(m_behind);
        QPainter(this).drawImage(0, 0, image);
    } catch (const zuk::OutOfResources&) {
        // The window keeps what it showed.
    }
}

void TBalloonWindow::hideEvent(QHideEvent* event)
{
    zuk::HintWindow::hideEvent(event);
    BalloonWindowHandle = nullptr;
    releaseHook();
}

void TBalloonWindow::captureBehind(const QRect& rect)
{
    m_behind = QImage();
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QPoint origin = screen->geometry().topLeft();
    const QPixmap shot = screen->grabWindow(0, rect.x() - origin.x(), rect.y() - origin.y(), rect.width(),
                                            rect.height());
    if (!shot.isNull())
        m_behind = shot.toImage().convertToFormat(QImage::Format_RGB32);
}

// ---- TBalloonHintWindow ----

TBalloonHintWindow::TBalloonHintWindow(QWidget* parent) : TBalloonWindow(parent)
{
    settings = BalloonSettings;
}

void TBalloonHintWindow::ActivateBalloon(const QRect&, const QString& hint)
{
    const TBalloonSettings* s = settings;
    if (!s)
        return;
    if ((s->Behavior & behaviorBit(bbNoShowMouseDown)) && MouseButtonDown()) {
        zuk::cancelHint();
        return;
    }
    if (isVisible())
        hide();
    setCaption(zuk::hintLines(hint));
    switch (s->Style) {
    case hsCustom:
        setFont(s->Font);
        FontColor = s->FontColor;
        FillColor = s->Color;
        FrameColor = s->BorderColor;
        break;
    case hsSystem: {
        QFont f = font();
        TColor background = clInfoBk;
        TColor text = clInfoText;
        GetSystemHintLook(f, int16_t(logicalDpiY()), background, text);
        setFont(f);
        FontColor = text;
        FillColor = background;
        FrameColor = clWindowFrame;
        break;
    }
    default:
        setFont(DefaultHintFont ? *DefaultHintFont : QFont());
        FontColor = clWindowText;
        FillColor = zuk::hintColor();
        FrameColor = clWindowFrame;
        break;
    }
    CalcSize();

    const QPoint cursor = QCursor::pos();
    const int w = width();
    const int h = height();
    ActualPosition = s->Position;
    zuk::Rect r{0, 0, w, h};
    PlaceAtCursor(r, ActualPosition, cursor);
    int below = 0;
    int right = 0;
    SplitPosition(ActualPosition, below, right);
    const QSize screen = zuk::screenSize();
    if (r.top + h > screen.height())
        below = 0;
    if (r.top < 0)
        below = 1;
    if (r.left + w > screen.width())
        right = 0;
    if (r.left < 0)
        right = 1;
    const TBalloonPosition flipped = JoinPosition(below, right);
    if (flipped != ActualPosition) {
        ActualPosition = flipped;
        r = {0, 0, w, h};
        PlaceAtCursor(r, ActualPosition, cursor);
    }

    // The shape goes on before the show, so that the window never shows as a rectangle.
    const bool regions = (s->Behavior & behaviorBit(bbUseRegions)) && SetWindowRgnProc;
    if (regions) {
        const TBalloonGeometry g = CalcGeometry();
        QRegion region = CreateBalloonRgn(g.body, g.stem, 0);
        if (s->ShadowDepth > 0)
            region += CreateBalloonRgn(g.body, g.stem, s->ShadowDepth);
        SetWindowRgnProc(this, &region, true);
    } else if (SetWindowRgnProc) {
        SetWindowRgnProc(this, nullptr, true);
    }
    captureBehind(r.toQRect());
    move(r.left, r.top);
    show();
    update();
    if (!regions) {
        installHook();
        MouseMoveSeen = false;
        BalloonWindowHandle = this;
    }
}

// ---- TBalloonBase, TBalloonHint ----

TBalloonBase::TBalloonBase(QObject* owner) : QObject(owner)
{
    FSettings.Position = bpAboveRight;
    FSettings.ShadowDepth = 8;
    FSettings.ShadowStyle = ssShaded;
    FSettings.Shape = bsRoundRect;
    SetMaxWidth(-4);
    FSettings.Color = zuk::hintColor();
    SetStyle(hsDefault);
    SetBehavior(bbAll);
}

void TBalloonBase::SetMaxWidth(int value)
{
    const int screen = zuk::screenSize().width();
    const int stored = qMax(int(INT16_MIN), qMin(value, screen));
    FSettings.MaxWidth = int16_t(stored);
    FSettings.MaxPixels = int16_t(stored < 0 ? screen / std::abs(stored) : stored);
}

void TBalloonBase::SetBehavior(int value)
{
    TBalloonBehaviors set = TBalloonBehaviors(value) & bbAll;
    if (!SetWindowRgnProc)
        set &= TBalloonBehaviors(~behaviorBit(bbUseRegions));
    FSettings.Behavior = set;
}

void TBalloonBase::SetStyle(int value)
{
    auto style = THintStyle(qBound(int(hsDefault), value, int(hsSystem)));
    if (style == hsSystem && !RegQueryValueExProc)
        style = hsDefault;
    FSettings.Style = style;
}

TBalloonHint::TBalloonHint(QObject* owner) : TBalloonBase(owner)
{
    BalloonSettings = &FSettings;
    SetActive(true);
}

TBalloonHint::~TBalloonHint()
{
    // Only the component whose settings are in use switches balloons off.
    if (BalloonSettings == &FSettings) {
        BalloonSettings = nullptr;
        SetActive(false);
    }
    // A balloon window left by a closing application must not read the freed settings.
    if (auto* window = qobject_cast<TBalloonWindow*>(zuk::hintWindow()); window && window->settings == &FSettings) {
        if (window->isVisible())
            window->hide();
        window->settings = nullptr;
    }
}

void TBalloonHint::SetActive(bool value)
{
    FActive = value;
    if (zuk::applicationClosing())
        return;
    const bool show = zuk::showHints();
    zuk::setShowHints(false);
    zuk::setHintWindowClass(value ? &zuk::newHintWindow<TBalloonHintWindow> : &zuk::newHintWindow<zuk::HintWindow>);
    zuk::setShowHints(show);
}

// ---- the hook and helpers ----

void BalloonHookProc(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        zuk::cancelHint();
        break;
    case QEvent::MouseMove:
        // The window gets each move before its widget: the widget's copy counts.
        if (!receiver->isWidgetType() || sameMove(static_cast<QMouseEvent*>(event)))
            break;
        if (MouseMoveSeen)
            zuk::cancelHint();
        else if (!SetWindowRgnProc)
            MouseMoveSeen = true;
        break;
    case QEvent::Paint: {
        if (!receiver->isWidgetType() || receiver == BalloonWindowHandle || !BalloonWindowHandle || !BalloonSettings ||
            !(BalloonSettings->Behavior & behaviorBit(bbHideOnPaint)))
            break;
        const auto* widget = static_cast<QWidget*>(receiver);
        const QRect update = static_cast<QPaintEvent*>(event)->rect();
        if (update.isEmpty())
            break;
        const QRect onScreen(widget->mapToGlobal(update.topLeft()), update.size());
        if (onScreen.intersects(BalloonWindowHandle->frameGeometry()))
            zuk::cancelHint();
        break;
    }
    default:
        break;
    }
}

bool VirtualKeyDown(int virtualKey)
{
    const Qt::MouseButtons buttons = zuk::mouseButtonsHeld();
    switch (virtualKey) {
    case VkLButton:
        return buttons & Qt::LeftButton;
    case VkRButton:
        return buttons & Qt::RightButton;
    case VkMButton:
        return buttons & Qt::MiddleButton;
    default:
        return (zuk::keyboardState()[virtualKey & 0xFF] & 0x80) != 0;
    }
}

bool MouseButtonDown()
{
    return VirtualKeyDown(VkLButton) || VirtualKeyDown(VkRButton) || VirtualKeyDown(VkMButton);
}

void SplitPosition(TBalloonPosition position, int& below, int& right)
{
    below = (position >> 1) & 1;
    right = position & 1;
}

TBalloonPosition JoinPosition(int below, int right)
{
    return TBalloonPosition(below * 2 + right);
}

void PlaceAtCursor(zuk::Rect& r, TBalloonPosition position, QPoint cursor)
{
    const int w = r.width();
    const int h = r.height();
    const int x = cursor.x();
    const int y = cursor.y();
    switch (position) {
    case bpAboveLeft:
        r.offset(x - w, y - h);
        break;
    case bpAboveRight:
        r.offset(x, y - h);
        break;
    case bpBelowLeft:
        r.offset(x - w, y);
        break;
    case bpBelowRight:
        r.offset(x + 1, y + 1);
        break;
    }
}
