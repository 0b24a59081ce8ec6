/*
 * Checks data-bound widgets against a table of pupils: first that the sources and fields a form
 * names become live bindings, then that a framed text repaints cleanly as the cursor moves. Both
 * tests take `table` and `source` from the fixture, so a move made on the table reaches the
 * widgets through the source.
 */
#include "platform/widgets/DataControls.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DBText.h"

#include "WidgetFixture.h"

#include "platform/data/Field.h"

#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <utility>

using namespace zuk;

using DataControlsTest = widgettest::PupilsTest;

// As a form leaves them: source and field named in properties.
TEST_F(DataControlsTest, BindsTheControlsThatAFormNames)
{
    QObject owner;
    source->setParent(&owner);
    source->setObjectName(QStringLiteral("Dataeleve"));
    QWidget form;
    auto* edit = new DBEdit(&form);
    auto* text = new DBText(&form);
    auto* nav = new DBNavigator(&form);
    // The name comes back from bindDataControls() as that of a control left unbound, since no
    // source called Dataautre exists under `owner`.
    nav->setObjectName(QStringLiteral("navautre"));
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(text)}) {
        w->setProperty("dataSource", QStringLiteral("Dataeleve"));
        w->setProperty("dataField", QStringLiteral("NOM"));
    }
    nav->setProperty("dataSource", QStringLiteral("Dataautre"));

    EXPECT_EQ(bindDataControls(&form, &owner), QStringList({"navautre"}));
    EXPECT_EQ(edit->text(), QStringLiteral("Martin"));
    EXPECT_EQ(text->text(), QStringLiteral("Martin"));
    EXPECT_EQ(nav->dataSource(), nullptr);
    // Detached before `owner` goes: its destructor would otherwise delete a source that the
    // fixture still holds.
    source->setParent(nullptr);
}

// What the screen shows of a framed data text after a card change is what a fresh drawing of it
// shows: accents of capitals, which rise above the line that the text's place is cut to, reach over
// the frame, and go with their card.
TEST_F(DataControlsTest, DataTextLeavesNothingOfTheCardBeforeOnItsFrame)
{
    table->edit();
    table->fieldByName(QStringLiteral("NOM"))->setAsString(QStringLiteral("ÉMILE ÎLE"));
    table->post();
    QWidget form;
    form.resize(260, 80);
    auto* text = new DBText(&form);
    text->setFrameShape(QFrame::Panel);
    text->setFrameShadow(QFrame::Sunken);
    QFont big = text->font();
    big.setPixelSize(24);
    text->setFont(big);
    text->setGeometry(10, 10, 220, text->sizeHint().height());
    // The font has to draw these accents above its ascent, or the comparison below would prove
    // nothing.
    ASSERT_LT(QFontMetrics(big).tightBoundingRect(QStringLiteral("ÉÎ")).top(), -QFontMetrics(big).ascent());
    text->setDataSource(source.get());
    text->setDataField(QStringLiteral("NOM"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Moves off the current card, back to the first, and off again.
    const std::pair<const char*, void (Dataset::*)()> steps[] = {
        {"next", &Dataset::next}, {"first", &Dataset::first}, {"next", &Dataset::next}};
    for (const auto& [step, move] : steps) {
        ((*table).*move)();
        QCoreApplication::processEvents();
        // grabWindow() reads what is on the screen, while grab() draws the form anew: leftovers
        // can show only in the first.
        const QImage screen = form.screen()->grabWindow(form.winId()).toImage();
        const QImage fresh = form.grab().toImage();
        const qreal ratio = screen.devicePixelRatio();
        int differing = 0;
        for (int y = 0; y < text->height(); ++y)
            for (int x = 0; x < text->width(); ++x) {
                // Device pixels: with a ratio of 2, the form's point (10, 10) is read at (20, 20).
                const QPoint p = text->mapTo(&form, QPoint(x, y)) * ratio;
                differing += screen.pixel(p) != fresh.pixel(p);
            }
        EXPECT_EQ(differing, 0) << step << " " << text->text().toStdString();
    }
}
