/*
 * Checks forced capitals, first in the conversion function and then in an Edit that applies it to
 * entered text. The conversion works within the Windows 1252 character set and leaves a letter
 * alone if its capital is not in it. The edit converts what is typed or pasted, but not text set
 * by code.
 */
#include "platform/widgets/CharCase.h"
#include "platform/widgets/Edit.h"

#include "WidgetFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

using namespace zuk;
using widgettest::typeText;

TEST(CharCase, CapitalsStayWithinWindows1252)
{
    struct Row { const char* in; const char* out; };
    const Row rows[] = {
        {"soleil", "SOLEIL"},
        {"éèêëàâäîïôöùûüçñ", "ÉÈÊËÀÂÄÎÏÔÖÙÛÜÇÑ"},
        {"œ š ž ÿ", "Œ Š Ž Ÿ"},          // capitals in the 0x80..0x9F range
        {"ß", "ß"},                        // no single capital
        {"µ ƒ", "µ ƒ"},                    // capitals outside Windows 1252
        {"déjà VU 12,5 €", "DÉJÀ VU 12,5 €"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(toUpperCp1252(QString::fromUtf8(r.in)), QString::fromUtf8(r.out)) << r.in;
}

TEST(CharCase, EditForcesCapitalsOnTypingAndPastingOnly)
{
    Edit edit;
    edit.setCharCase(CharCase::Upper);
    EXPECT_TRUE(edit.upperCase());
    edit.show();
    typeText(&edit, QString::fromUtf8("roméo "));
    QApplication::clipboard()->setText(QString::fromUtf8("et œil"));
    // The typed text ends in a space and leaves the cursor behind it, so the pasted words are
    // added at the end.
    edit.paste();
    EXPECT_EQ(edit.text(), QString::fromUtf8("ROMÉO ET ŒIL"));

    edit.setText(QStringLiteral("Posé par le code"));
    EXPECT_EQ(edit.text(), QStringLiteral("Posé par le code"));

    // Only what is entered changes; the rest keeps the case it had.
    struct Row { const char* before; int cursor; const char* typed; const char* after; };
    // In the second row the result has three equal letters apart from their case. Comparing the
    // old and new text alone could not tell which one was typed; the cursor position decides that
    // it is the middle one.
    const Row rows[] = {
        {"abc", 1, "x", "aXbc"},
        {"aa", 1, "a", "aAa"},   // the same letter around the cursor
        {"élan", 4, "é", "élanÉ"},
    };
    for (const Row& r : rows) {
        edit.setText(QString::fromUtf8(r.before));
        edit.setCursorPosition(r.cursor);
        typeText(&edit, QString::fromUtf8(r.typed));
        EXPECT_EQ(edit.text(), QString::fromUtf8(r.after)) << r.before;
    }

    // Switches off what setCharCase() switched on: both calls act on the same setting.
    edit.setUpperCase(false);
    edit.clear();
    typeText(&edit, QStringLiteral("bas"));
    EXPECT_EQ(edit.text(), QStringLiteral("bas"));
}
