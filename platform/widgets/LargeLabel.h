#pragma once
// A large label, right-aligned, drawn on its parent's background (it paints no background of
// its own unless a colour is given to it with autoFillBackground).
#include <QLabel>

namespace zuk {

class LargeLabel : public QLabel {
    Q_OBJECT
public:
    explicit LargeLabel(QWidget* parent = nullptr);
};

} // namespace zuk
