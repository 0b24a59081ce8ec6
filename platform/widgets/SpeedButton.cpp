/*
 * Sets up a flat button that takes no focus and sizes its icon to the glyph.
 */
#include "platform/widgets/SpeedButton.h"

namespace zuk {

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void SpeedButton::setGlyph(const QPixmap& glyph)
{
    // Copies of one pixmap share their cache key, so setting the same glyph again does nothing.
    if (glyph.cacheKey() == m_glyph.cacheKey())
        return;
    m_glyph = glyph;
    setIcon(QIcon(glyph));
    if (!glyph.isNull())
        setIconSize(glyph.size());
    update();
}

bool SpeedButton::loadGlyph(const QString& path)
{
    QPixmap picture;
    if (!picture.load(path))
        return false;
    // Reached once the picture is loaded; a failed load leaves the former glyph in place.
    setGlyph(picture);
    return true;
}

} // namespace zuk
