#pragma once
// A flat tool-bar button with a glyph and a hint (its tool tip); it never takes the focus.
#include <QPixmap>
#include <QToolButton>

namespace zuk {

class SpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QPixmap glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(QString hint READ toolTip WRITE setToolTip)
public:
    explicit SpeedButton(QWidget* parent = nullptr);

    QPixmap glyph() const { return m_glyph; }
    void setGlyph(const QPixmap& glyph);
    // Loads the glyph from a picture file; a file that cannot be read leaves the button without one.
    bool loadGlyph(const QString& path);

private:
    QPixmap m_glyph;
};

} // namespace zuk
