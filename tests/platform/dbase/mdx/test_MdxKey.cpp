// Keys of the production index: numeric and date encodings, and the order of each key type.
#include "platform/dbase/MdxKey.h"

#include <QFile>
#include <QList>
#include <gtest/gtest.h>

#include "common/TestUtil.h"

using namespace zuk;

namespace {

// Pads the meaningful hex digits of an expected key with zero bytes up to the fixed key length:
// "3401" with length 12 gives 34 01 and ten zero bytes.
QByteArray hexKey(const char* hex, int length) {
    QByteArray k = QByteArray::fromHex(hex);
    k.resize(length, '\0');
    return k;
}

} // namespace

// Byte 0 is hex 34 plus the digits before the point, less one for each zero right after it when
// there are none. Byte 1 is four times the significant digits plus 1, with hex 80 added for
// negatives. The digits follow, two to a byte. So 12.5 gives 36, 0d (3 × 4 + 1) and 12 50, while
// 10 gives 36 05 10 because its trailing zero is dropped. Blank, starred and "-0" texts share the
// key of 0.
TEST(MdxKey, NumericKeysCarryExactDigitCounts) {
    const struct {
        const char* text;
        const char* hex;
    } cases[] = {
        {"0", "3401"},         {"         0", "3401"}, {"", "3401"},          {"   ", "3401"},
        {"**********", "3401"}, {"-0", "3401"},       {"1", "350510"},       {"41", "360941"},
        {"42", "360942"},      {"-3", "358530"},      {"12.5", "360d1250"},  {"20.50", "360d2050"},
        {"32767", "3915327670"}, {"-32768", "3995327680"}, {"0.5", "340550"}, {"0.05", "330550"},
        {"10", "360510"},      {"100", "370510"},     {"2147483647", "3e292147483647"},
        {"  1.E+3", "380510"}, {"12345678901234567891", "485112345678901234567891"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mdxNumericKey(c.text).toHex(), hexKey(c.hex, 12).toHex()) << c.text;
}

// A plain byte comparison would not give this order: -32768 starts with 39 and -3 with 35, yet
// -32768 must come first. The descending order uses the same keys and only turns the result round.
TEST(MdxKey, NumericKeysCompareByValueWhateverTheDigitCount) {
    const MdxKeyOrder up('N', 12, nullptr, false);
    const MdxKeyOrder down('N', 12, nullptr, true);
    const QList<QByteArray> ascending = {
        mdxNumericKey("-32768"), mdxNumericKey("-3"), mdxNumericKey("-0.5"), mdxNumericKey("0"),
        mdxNumericKey("0.05"),   mdxNumericKey("0.5"), mdxNumericKey("1"),   mdxNumericKey("12.5"),
        mdxNumericKey("41"),     mdxNumericKey("42"), mdxNumericKey("100"), mdxNumericKey("32767"),
        mdxNumericKey("32768"),  mdxNumericKey("2147483647"),
    };
    for (int i = 0; i + 1 < ascending.size(); ++i) {
        EXPECT_LT(up.compare(ascending[i], ascending[i + 1]), 0) << i;
        EXPECT_GT(up.compare(ascending[i + 1], ascending[i]), 0) << i;
        EXPECT_GT(down.compare(ascending[i], ascending[i + 1]), 0) << i;
    }
    // Another writer rounds the count up to even: 1 = 35 09 10, -3 = 35 89 30, 12.5 = 36 11 12 50.
    EXPECT_EQ(up.compare(hexKey("350910", 12), mdxNumericKey("1")), 0);
    EXPECT_EQ(up.compare(hexKey("358930", 12), mdxNumericKey("-3")), 0);
    EXPECT_EQ(up.compare(hexKey("36111250", 12), mdxNumericKey("12.5")), 0);
}

TEST(MdxKey, DateKeysAreJulianDays) {
    const struct {
        const char* text;
        double day;
    } cases[] = {{"19810101", 2444606}, {"20000101", 2451545}, {"        ", 0}, {"20001332", 0}};
    for (const auto& c : cases) {
        const QByteArray key = mdxDateKey(c.text);
        double day;
        ASSERT_EQ(key.size(), 8);
        // The key is the eight bytes of a double in machine order, so they are copied into one to
        // be compared. Blank texts and impossible dates such as month 13 both give day 0, which
        // puts them before real dates.
        std::memcpy(&day, key.constData(), 8);
        EXPECT_EQ(day, c.day) << c.text;
    }
    const MdxKeyOrder order('D', 8, nullptr, false);
    EXPECT_LT(order.compare(mdxDateKey("19991231"), mdxDateKey("20000101")), 0);
    EXPECT_LT(order.compare(mdxDateKey("        "), mdxDateKey("19000101")), 0);
}

// The weights of driver 0x58 must give the byte order that the reference list records.
TEST(MdxKey, WesternDriverFollowsTheReferenceList) {
    QFile list(testutil::sharedTestData("mdx-samples/dbwinwe0-order.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    QList<uint8_t> order;
    while (!list.atEnd()) {
        const QList<QByteArray> cols = list.readLine().simplified().split(' ');
        // A data line carries the byte value in hex in its second column; shorter lines and lines
        // starting with '#' are skipped.
        if (cols.size() >= 2 && !cols[0].startsWith('#'))
            order.append(uint8_t(cols[1].toUInt(nullptr, 16)));
    }
    ASSERT_EQ(order.size(), 255);
    const auto* w = mdxCollation(0x58);
    ASSERT_NE(w, nullptr);
    // Strictly rising weights between neighbours prove the whole order, and also that no two
    // listed bytes share a weight.
    for (int i = 0; i + 1 < order.size(); ++i)
        EXPECT_LT((*w)[order[i]], (*w)[order[i + 1]]) << std::hex << int(order[i]);
}

TEST(MdxKey, CharacterKeysSortThroughTheDriver) {
    // The literals are UTF-8, where an accented letter takes two bytes. Keys hold one byte per
    // letter, padded with spaces to the key length of 8.
    const auto latin1 = [](const char* utf8) {
        QByteArray k = QString::fromUtf8(utf8).toLatin1();
        k.resize(8, ' ');
        return k;
    };
    const struct {
        uint8_t driver;
        QList<const char*> ascending;
    } cases[] = {
        // Case and accents weigh at each position: all "p..." words before all "P..." words.
        {0x58, {"abbé", "Abbé", "essai", "Essai", "école", "Écorce", "Éden", "fin", "poire", "pomme", "Poire",
                "Pomme", "zèbre"}},
        {0x58, {"1", "2", "a", "A"}},
        {0x57, {"Poire", "Pomme", "poire", "Écorce"}},
        {0x00, {"ABC", "ABD", "abc"}},
    };
    for (const auto& c : cases) {
        const MdxKeyOrder order('C', 8, mdxCollation(c.driver), false);
        const MdxKeyOrder reversed('C', 8, mdxCollation(c.driver), true);
        for (int i = 0; i + 1 < c.ascending.size(); ++i) {
            EXPECT_LT(order.compare(latin1(c.ascending[i]), latin1(c.ascending[i + 1])), 0)
                << int(c.driver) << " " << c.ascending[i] << " < " << c.ascending[i + 1];
            EXPECT_GT(reversed.compare(latin1(c.ascending[i]), latin1(c.ascending[i + 1])), 0);
        }
    }
    EXPECT_EQ(mdxCollation(0x59), nullptr);
    EXPECT_EQ(mdxCollation(0x02), nullptr);
}
