/*
 * Checks the traffic between a dataset and the widgets bound to one of its fields, in both
 * directions. Moves and changes in the table reach the widgets through the data source; text
 * entered in an edit puts the table into edit state and is handed to the field when the card is
 * posted or left. Names read back from the file by the fixture's own reader show what was really
 * written.
 */
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBText.h"

#include "WidgetFixture.h"

#include "platform/core/Exception.h"
#include "platform/data/Selection.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <functional>

using namespace zuk;
using widgettest::PupilsTest;
using widgettest::typeText;

namespace {

Field* nom(Dataset& set) { return set.fieldByName(QStringLiteral("NOM")); }

} // namespace

using DBEditTest = PupilsTest;

TEST_F(DBEditTest, FollowsTheDatasetWhileHidden)
{
    DBEdit edit;
    DBText label;
    // The edit gets its field before its source and the label the other way round, so both orders
    // of binding are covered.
    edit.setDataField(QStringLiteral("nom")); // names are matched without regard to case
    edit.setDataSource(source.get());
    label.setDataSource(source.get());
    label.setDataField(QStringLiteral("NOM"));
    // The limit comes from the width of NOM in the file, C(10).
    EXPECT_EQ(edit.maxLength(), 10);

    struct Step { const char* name; std::function<void(Table&)> act; const char* shown; };
    // The steps build on each other, each starting from the card and state the one before left
    // behind. Leroy, for example, is appended and posted as the fourth card, so deleting it falls
    // back to Petit.
    const Step steps[] = {
        {"bound on the first card", [](Table&) {}, "Martin"},
        {"next", [](Table& t) { t.next(); }, "Durand"},
        {"last", [](Table& t) { t.last(); }, "Petit"},
        {"prior", [](Table& t) { t.prior(); }, "Durand"},
        {"append", [](Table& t) { t.append(); }, ""},
        {"field set by code", [](Table& t) { nom(t)->setAsString(QStringLiteral("Leroy")); }, "Leroy"},
        {"post", [](Table& t) { t.post(); }, "Leroy"},
        {"delete the last card", [](Table& t) { t.deleteRecord(); }, "Petit"},
        {"edit then cancel", [](Table& t) { t.edit(); nom(t)->setAsString(QStringLiteral("X")); t.cancel(); }, "Petit"},
        {"close", [](Table& t) { t.close(); }, ""},
        {"reopen", [](Table& t) { t.open(); }, "Martin"},
    };
    for (const Step& s : steps) {
        s.act(*table);
        EXPECT_EQ(edit.text(), QString::fromUtf8(s.shown)) << s.name;
        EXPECT_EQ(label.text(), QString::fromUtf8(s.shown)) << s.name;
    }
    EXPECT_FALSE(edit.isReadOnly());
    table->close();
    // With the table closed there is no card to write to, so the edit locks itself.
    EXPECT_TRUE(edit.isReadOnly());
}

TEST_F(DBEditTest, TypedTextReachesTheCardWhenPostedOrLeft)
{
    DBEdit edit;
    edit.setDataSource(source.get());
    edit.setDataField(QStringLiteral("NOM"));
    edit.show();

    // Selecting everything first makes the typed name replace the stored one instead of being
    // added to it.
    edit.selectAll();
    typeText(&edit, QStringLiteral("Bernard"));
    // Typing alone has started the edit; no call to edit() was made.
    EXPECT_EQ(table->state(), DatasetState::Edit);
    table->post();
    EXPECT_EQ(nom(*table)->asString(), QStringLiteral("Bernard"));

    table->next();
    edit.selectAll();
    typeText(&edit, QStringLiteral("Roux"));
    table->next(); // leaving the card writes it
    EXPECT_EQ(edit.text(), QStringLiteral("Petit"));
    EXPECT_EQ(storedNames(), QStringList({"Bernard", "Roux", "Petit"}));

    // Escape gives the stored value back and nothing is written.
    edit.selectAll();
    typeText(&edit, QStringLiteral("Faux"));
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text(), QStringLiteral("Petit"));
    // Escape has already put the stored value back in the edit, so posting now must leave the file
    // as it was.
    table->post();
    EXPECT_EQ(storedNames(), QStringList({"Bernard", "Roux", "Petit"}));
}

// The import sets a new card's number as the number edit's text.
TEST_F(DBEditTest, TextSetByCodeOnANewCardIsPosted)
{
    DBEdit number;
    number.setDataSource(source.get());
    number.setDataField(QStringLiteral("NUMERO"));
    table->last();
    EXPECT_EQ(number.text(), QStringLiteral("3"));
    table->append();
    EXPECT_EQ(number.text(), QString());
    // No key is pressed here, so the post has to pick up this text from the edit by itself.
    number.setText(QStringLiteral("4"));
    // Setting another field by code must not refresh the number edit and lose the 4 that is still
    // waiting there.
    nom(*table)->setAsString(QStringLiteral("Leroy"));
    table->post();
    EXPECT_EQ(table->fieldByName(QStringLiteral("NUMERO"))->asInteger(), 4);
    EXPECT_EQ(number.text(), QStringLiteral("4"));

    // A text that is not a number stops the post and leaves the card being edited.
    table->edit();
    number.setText(QStringLiteral("12a"));
    EXPECT_THROW(table->post(), ConvertError);
    EXPECT_EQ(table->state(), DatasetState::Edit);
    // Drops the text that could not be converted, and the edit shows the stored 4 again.
    table->cancel();
    EXPECT_EQ(number.text(), QStringLiteral("4"));
}

TEST_F(DBEditTest, CapitalsAndWidthOnEntry)
{
    struct Row { const char* name; CharCase cs; const char* entered; bool paste; const char* stored; };
    // The width counts characters, not bytes of the UTF-8 source: "très longue chaîne" is cut to
    // "TRÈS LONGU", ten characters with the accented letter counted once. The twelve typed letters
    // likewise stop at the tenth.
    const Row rows[] = {
        {"typed as is", CharCase::Normal, "Zoé", false, "Zoé"},
        {"typed capitals", CharCase::Upper, "zoé œ ß", false, "ZOÉ Œ ß"},
        {"typed past the width", CharCase::Normal, "abcdefghijkl", false, "abcdefghij"},
        {"pasted capitals past the width", CharCase::Upper, "très longue chaîne", true, "TRÈS LONGU"},
    };
    for (const Row& r : rows) {
        // Every row binds a new edit to the same first card, so its text replaces what the
        // previous row stored there.
        DBEdit edit;
        edit.setCharCase(r.cs);
        edit.setDataSource(source.get());
        edit.setDataField(QStringLiteral("NOM"));
        edit.show();
        edit.selectAll();
        const QString entered = QString::fromUtf8(r.entered);
        if (r.paste) {
            QApplication::clipboard()->setText(entered);
            edit.paste();
        } else {
            typeText(&edit, entered);
        }
        table->post();
        EXPECT_EQ(nom(*table)->asString(), QString::fromUtf8(r.stored)) << r.name;
    }
}

// A selection opened on the same file takes no edits: the edit is read-only, ignores the keys and
// leaves the selection in browse state.
TEST_F(DBEditTest, ASelectionCannotBeTypedInto)
{
    Selection selection;
    selection.setFileName(path());
    selection.open();
    DataSource selected(&selection);
    DBEdit edit;
    edit.setDataSource(&selected);
    edit.setDataField(QStringLiteral("NOM"));
    edit.show();
    EXPECT_TRUE(edit.isReadOnly());
    typeText(&edit, QStringLiteral("abc"));
    EXPECT_EQ(edit.text(), QStringLiteral("Martin"));
    EXPECT_EQ(selection.state(), DatasetState::Browse);
}
