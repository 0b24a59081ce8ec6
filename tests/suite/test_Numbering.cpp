/*
 * Checks the two steps that give a new card its number. The first works out the next number from
 * the text of the last one, and the second refuses a number that the field's kind cannot hold. A
 * refusal must bring the expected message as well as the expected exception.
 */
#include "suite/Numbering.h"

#include "platform/core/Exception.h"

#include <gtest/gtest.h>

using namespace suite;

TEST(Numbering, NextNumberFromTheTextShown)
{
    // A text of -1 would rightly give 0, so it cannot have a row here.
    struct Row { const char* text; qint64 next; };   // next 0: the conversion error
    // Spaces before the number pass, spaces after it do not. The result is 64 bits wide, so
    // 2147483647 can still give 2147483648.
    const Row rows[] = {
        {"", 1}, {"41", 42}, {"0", 1}, {"-5", -4}, {"  9", 10}, {"32767", 32768}, {"1234567", 1234568},
        {"2147483647", 2147483648LL}, {"12,5", 0}, {"12.5", 0}, {"12 ", 0}, {" ", 0}, {"A12", 0},
    };
    for (const Row& r : rows) {
        const QString text = QString::fromLatin1(r.text);
        for (auto next : {nextNumberImport, nextNumberCopy}) {
            if (r.next != 0) {
                EXPECT_EQ(next(text), r.next) << r.text;
                continue;
            }
            try {
                next(text);
                ADD_FAILURE() << "accepted '" << r.text << "'";
            } catch (const zuk::ConvertError& e) {
                EXPECT_EQ(e.message(), QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(text));
            }
        }
    }
}

TEST(Numbering, ANumberTheFieldCannotHoldIsRefused)
{
    using zuk::FieldKind;
    struct Row { qint64 number; FieldKind kind; bool fits; };
    // Float takes 32768 but stops at 2147483647, like a 32-bit integer.
    const Row rows[] = {
        {32767, FieldKind::Int16, true},        {32768, FieldKind::Int16, false},
        {-32768, FieldKind::Int16, true},       {32768, FieldKind::Float, true},
        {2147483647, FieldKind::Float, true},   {2147483648LL, FieldKind::Float, false},
        {2147483648LL, FieldKind::Int32, false},
    };
    for (const Row& r : rows) {
        if (r.fits) {
            EXPECT_EQ(checkedNumber(r.number, r.kind, QStringLiteral("NUMERO")), r.number);
            continue;
        }
        try {
            checkedNumber(r.number, r.kind, QStringLiteral("NUMERO"));
            ADD_FAILURE() << "accepted " << r.number;
        } catch (const zuk::DatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Le numéro %1 ne tient pas dans le champ 'NUMERO'").arg(r.number)))
                << e.message().toStdString();
        }
    }
}
