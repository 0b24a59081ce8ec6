/*
 * Checks the clock's starting mode, its text, its clicks and the switch between the two faces. The
 * faces are told apart by one pixel of the rendered widget.
 */
#include "platform/widgets/Clock.h"

#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include "WidgetFixture.h"

using namespace zuk;

TEST(Clock, StartsDigitalToTheMinuteAndReportsClicks)
{
    Clock clock;
    clock.resize(80, 80);
    clock.show();
    EXPECT_EQ(clock.showMode(), Clock::scDigital);
    EXPECT_EQ(clock.property("ShowMode").value<Clock::ShowMode>(), Clock::scDigital);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(clock.text()).hasMatch()) << clock.text().toStdString();
    // Seconds are dropped from the time itself, not just from the text shown.
    EXPECT_EQ(clock.time().second(), 0);

    QSignalSpy clicks(&clock, &Clock::clicked);
    QTest::mouseClick(&clock, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    // The count stays at 1 because only the left button is reported.
    QTest::mouseClick(&clock, Qt::RightButton);
    EXPECT_EQ(clicks.count(), 1);

    // The analogue face draws its rim where the digits leave the background.
    const QPoint rim(40, 3);
    const QRgb background = clock.grab().toImage().pixel(rim);
    clock.setShowMode(Clock::scAnalog);
    EXPECT_NE(clock.grab().toImage().pixel(rim), background);
    clock.setShowMode(Clock::scDigital);
    // Switching back has to leave no trace of the rim.
    EXPECT_EQ(clock.grab().toImage().pixel(rim), background);
}
