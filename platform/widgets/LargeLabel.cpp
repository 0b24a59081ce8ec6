/*
 * Sets its look once in the constructor: bold, at twice the inherited point size.
 */
#include "platform/widgets/LargeLabel.h"

namespace zuk {

LargeLabel::LargeLabel(QWidget* parent) : QLabel(parent)
{
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    setFont(big);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAutoFillBackground(false);
}

} // namespace zuk
