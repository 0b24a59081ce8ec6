#include "platform/widgets/DataControls.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DBText.h"

#include "WidgetFixture.h"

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
    source->setParent(nullptr);
}
