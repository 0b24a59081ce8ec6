/*
 * Checks which navigator buttons are enabled in each state of a dataset and what their actions do.
 * The navigator reads its state through a data source and acts on the dataset behind it, either by
 * real mouse clicks or by btnClick(). Deleting normally asks first in a modal box, so a test has
 * to arrange the answer before it clicks. The same navigator works on a table and on a selection,
 * where deleting takes a card out of the selection and leaves the file alone.
 */
#include "platform/widgets/DBNavigator.h"

#include "WidgetFixture.h"

#include "common/TestUtil.h"
#include "platform/data/Selection.h"

#include <QMessageBox>
#include <QTest>
#include <QToolButton>

using namespace zuk;
using widgettest::PupilsTest;

namespace {

// The order here has to match the letters in enabled(), which pairs the two lists by index.
const NavButton kAll[] = {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last, NavButton::Insert,
                          NavButton::Delete, NavButton::Edit, NavButton::Post, NavButton::Cancel, NavButton::Refresh};

// The enabled buttons, as the letters F P N L I D E V C R.
QString enabled(const DBNavigator& nav)
{
    // V stands for Post and C for Cancel: they are the eighth and ninth entries of both lists.
    const char* letters = "FPNLIDEVCR";
    QString out;
    for (int i = 0; i < DBNavigator::kButtonCount; ++i)
        if (nav.button(kAll[i])->isEnabled())
            out += QLatin1Char(letters[i]);
    return out;
}

QString currentName(const Dataset& set)
{
    return set.fieldByName(QStringLiteral("NOM"))->asString();
}

// Answers the next delete confirmation with Oui or Non, keeping its text.
void answerConfirmation(QMessageBox::StandardButton answer, QString* text, QString* buttonText)
{
    // Only prepares the answer, so it has to be called before the click that opens the box. The
    // pointers are copied into the callback and written later, which means the two strings must
    // live until the box has been answered.
    testutil::answerNextModal([=](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        *text = box->text();
        *buttonText = box->button(answer)->text();
        // The click comes last because it closes the box; its text and button caption have to be
        // read before that.
        box->button(answer)->click();
    });
}

} // namespace

using DBNavigatorTest = PupilsTest;

TEST_F(DBNavigatorTest, ButtonsFollowTheFlagsAndTheState)
{
    DBNavigator nav;
    EXPECT_EQ(enabled(nav), QString()) << "no data source";
    nav.setDataSource(source.get());

    struct Step { const char* name; std::function<void(Table&)> act; const char* enabled; };
    // The move buttons follow the dataset's begin and end flags rather than the position. After
    // last() the end flag is set and N and L are off; after the post they are on again although
    // the card is still the last one. Edit gives way to Post and Cancel while a card is being
    // edited or inserted.
    const Step steps[] = {
        {"first card", [](Table&) {}, "NLIDER"},
        {"middle card", [](Table& t) { t.next(); }, "FPNLIDER"},
        {"last card", [](Table& t) { t.last(); }, "FPIDER"},
        {"editing", [](Table& t) { t.edit(); }, "FPIDVCR"},
        {"posted", [](Table& t) { t.post(); }, "FPNLIDER"},
        {"inserting", [](Table& t) { t.append(); }, "FPNLIDVCR"},
        {"cancelled", [](Table& t) { t.cancel(); }, "FPNLIDER"},
        {"closed", [](Table& t) { t.close(); }, ""},
    };
    for (const Step& s : steps) {
        s.act(*table);
        EXPECT_EQ(enabled(nav), QString::fromLatin1(s.enabled)) << s.name;
    }

    // A selection is browsed and cards are dropped from it, never edited.
    Selection selection;
    selection.setFileName(path());
    selection.open();
    DataSource selected(&selection);
    nav.setDataSource(&selected);
    // On the first card F and P are off as for a table, but Insert and Edit are missing as well.
    EXPECT_EQ(enabled(nav), QStringLiteral("NLDR"));
}

TEST_F(DBNavigatorTest, ClicksMoveAndDeleteAfterConfirmation)
{
    DBNavigator nav;
    nav.setDataSource(source.get());
    nav.setVisibleButtons(NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last | NavButton::Delete);
    // isVisible() is false for a child of a window that is not shown, so the two checks below need
    // this.
    nav.show();
    EXPECT_TRUE(nav.button(NavButton::Delete)->isVisible());
    EXPECT_FALSE(nav.button(NavButton::Post)->isVisible());

    QTest::mouseClick(nav.button(NavButton::Next), Qt::LeftButton);
    EXPECT_EQ(currentName(*table), QStringLiteral("Durand"));
    QTest::mouseClick(nav.button(NavButton::Last), Qt::LeftButton);
    EXPECT_EQ(currentName(*table), QStringLiteral("Petit"));
    QTest::mouseClick(nav.button(NavButton::First), Qt::LeftButton);
    EXPECT_EQ(currentName(*table), QStringLiteral("Martin"));

    QString text, buttonText;
    // The answer has to be in place before the click, which does not return until the modal box is
    // closed.
    answerConfirmation(QMessageBox::No, &text, &buttonText);
    QTest::mouseClick(nav.button(NavButton::Delete), Qt::LeftButton);
    EXPECT_EQ(text, QStringLiteral("Supprimer l'enregistrement ?"));
    // The ampersand marking the shortcut letter is removed, since it may or may not be in the
    // caption.
    EXPECT_EQ(buttonText.remove(QLatin1Char('&')), QStringLiteral("Non"));
    EXPECT_EQ(storedNames(), QStringList({"Martin", "Durand", "Petit"}));

    answerConfirmation(QMessageBox::Yes, &text, &buttonText);
    QTest::mouseClick(nav.button(NavButton::Delete), Qt::LeftButton);
    EXPECT_EQ(buttonText.remove(QLatin1Char('&')), QStringLiteral("Oui"));
    EXPECT_EQ(storedNames(), QStringList({"Durand", "Petit"}));
    // With Martin gone, the card after it becomes the current one.
    EXPECT_EQ(currentName(*table), QStringLiteral("Durand"));
}

TEST_F(DBNavigatorTest, EachActionIsReportedEvenWhenTheCardStays)
{
    DBNavigator nav;
    nav.setDataSource(source.get());
    QList<NavButton> reported;
    QObject::connect(&nav, &DBNavigator::clicked, [&](NavButton which) {
        reported << which;
        // Runs while btnClick() is still at work: the dataset must already stand on Petit when the
        // signal arrives.
        EXPECT_EQ(currentName(*table), QStringLiteral("Petit")); // after the move
    });
    nav.btnClick(NavButton::Last);
    nav.btnClick(NavButton::Last); // already there
    // The second call moves nothing, yet it is reported like the first, so listeners can count on
    // one signal per action.
    EXPECT_EQ(reported, QList<NavButton>({NavButton::Last, NavButton::Last}));
}

TEST_F(DBNavigatorTest, DeletingFromASelectionLeavesTheFile)
{
    Selection selection;
    selection.setFileName(path());
    selection.open();
    DataSource selected(&selection);
    DBNavigator nav;
    nav.setDataSource(&selected);
    // No answer is prepared here, so a confirmation box would leave the test waiting.
    nav.setConfirmDelete(false);
    nav.btnClick(NavButton::Delete);
    // One of the three cards is gone from the selection and Durand has moved up, while the file
    // still holds all three names.
    EXPECT_EQ(selection.recordCount(), 2);
    EXPECT_EQ(currentName(selection), QStringLiteral("Durand"));
    EXPECT_EQ(storedNames(), QStringList({"Martin", "Durand", "Petit"}));
}
