#pragma once
// Pictures of a control in several states, for a person to look at: one PNG per state
// (<prefix>-<state>.png) and all of them on one sheet enlarged four times
// (<prefix>-states-x4.png), one row of `cell` pixels per state.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <span>

namespace testutil {

template <class Control>
struct PictureState {
    const char* name;
    std::function<void(Control*)> set;
};

// `make` creates the control shown in its window; each state gets a fresh one.
template <class Control>
void saveStatePictures(const QString& dir, const QString& prefix, QSize cell,
                       std::span<const PictureState<Control>> states, const std::function<Control*()>& make)
{
    QDir().mkpath(dir);
    const int scale = 4;
    QImage sheet(cell.width() * scale, int(states.size()) * cell.height() * scale, QImage::Format_RGB32);
    sheet.fill(Qt::lightGray);
    QPainter painter(&sheet);
    int row = 0;
    for (const PictureState<Control>& s : states) {
        Control* control = make();
        s.set(control);
        const QImage image = control->grab().toImage();
        ASSERT_TRUE(image.save(dir + "/" + prefix + "-" + s.name + ".png"));
        painter.drawImage(QRect(2 * scale, (row * cell.height() + 2) * scale, image.width() * scale,
                                image.height() * scale),
                          image);
        ++row;
        delete control;
    }
    painter.end();
    EXPECT_TRUE(sheet.save(dir + "/" + prefix + "-states-x4.png"));
}

} // namespace testutil
