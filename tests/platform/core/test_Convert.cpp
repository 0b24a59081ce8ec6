/*
 * Checks the conversions between text and integers, floats and dates in their French forms: a
 * decimal comma, day/month/year and French error messages. strToInt(), strToFloat() and
 * strToDate() throw ConvertError on text they cannot use, while strToIntDef() gives 0 when called
 * without a default.
 */
#include "platform/core/Convert.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

using namespace zuk;

TEST(Convert, StrToIntAcceptsThePlatformSyntaxOnly)
{
    struct Row { const char* text; bool ok; int32_t value; };
    // Blanks are accepted before the number but not after it. `$` starts a hexadecimal number, so
    // $1F is 1 * 16 + 15 = 31. 2147483648 is one more than INT32_MAX and must be refused, not
    // wrapped to a negative value.
    const Row rows[] = {
        {"12", true, 12}, {"  12", true, 12}, {"-3", true, -3}, {"+7", true, 7}, {"007", true, 7},
        {"$1F", true, 31}, {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
        {"12 ", false, 0}, {"12a", false, 0}, {"", false, 0}, {" ", false, 0}, {"12,5", false, 0},
        {"12.5", false, 0}, {"-", false, 0}, {"$", false, 0}, {"2147483648", false, 0},
    };
    for (const Row& r : rows) {
        const QString text = QString::fromUtf8(r.text);
        if (r.ok) {
            EXPECT_EQ(strToInt(text), r.value) << r.text;
            EXPECT_EQ(strToIntDef(text), r.value) << r.text;
        } else {
            EXPECT_EQ(strToIntDef(text), 0) << r.text;
            // Uses try and catch because the message of the exception is checked too; getting past
            // strToInt() counts as a failure.
            try {
                strToInt(text);
                ADD_FAILURE() << "accepted " << r.text;
            } catch (const ConvertError& e) {
                EXPECT_EQ(e.message(), QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(text));
            }
        }
    }
}

TEST(Convert, FloatAndDateForms)
{
    EXPECT_EQ(floatToStr(12.0), QStringLiteral("12"));
    EXPECT_EQ(floatToStr(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(floatToStr(-0.25), QStringLiteral("-0,25"));
    EXPECT_EQ(floatToStr(1234567890.0), QStringLiteral("1234567890"));
    EXPECT_EQ(floatToStr(-42.0), QStringLiteral("-42"));
    EXPECT_EQ(floatToStr(-0.0), QStringLiteral("0"));
    // Fifteen digits are still written out in full; 1e15, which would need sixteen, changes to the
    // exponent form.
    EXPECT_EQ(floatToStr(999999999999999.0), QStringLiteral("999999999999999"));
    EXPECT_EQ(floatToStr(1e15), QStringLiteral("1E+15"));
    EXPECT_EQ(floatToStr(-1e15), QStringLiteral("-1E+15"));
    EXPECT_DOUBLE_EQ(strToFloat(QStringLiteral("12,5")), 12.5);
    // Unlike strToInt(), this accepts a blank after the number.
    EXPECT_DOUBLE_EQ(strToFloat(QStringLiteral(" 3 ")), 3.0);
    EXPECT_THROW(strToFloat(QStringLiteral("abc")), ConvertError);
    // The C library's strtod() would read this as infinity; here it is not a number.
    EXPECT_THROW(strToFloat(QStringLiteral("inf")), ConvertError);
    EXPECT_EQ(dateToStr(QDate(2026, 3, 7)), QStringLiteral("07/03/2026"));
    EXPECT_EQ(strToDate(QStringLiteral("07/03/2026")), QDate(2026, 3, 7));
    // Well formed, but February has no 31st day: it must be refused, not carried over into March.
    EXPECT_THROW(strToDate(QStringLiteral("31/02/2026")), ConvertError);
    EXPECT_THROW(strToDate(QStringLiteral("hier")), ConvertError);
}
