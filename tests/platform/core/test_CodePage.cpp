/*
 * Checks how a language driver byte selects a code page and how text is converted between bytes
 * and QString. Encoding is strict: it yields no value and names a character that the page cannot
 * hold. Decoding goes on even for an unsupported page, which is read as Windows-1252.
 */
#include "platform/core/CodePage.h"

#include <gtest/gtest.h>

using zuk::CodePage;

TEST(CodePage, LanguageDriverNamesThePage)
{
    struct Case {
        quint8 ldid;
        int page;
        bool known;
    };
    const Case cases[] = {
        {0x00, 1252, true}, {0x03, 1252, true}, {0x57, 1252, true}, {0x58, 1252, true},
        {0x59, 1252, true}, {0x01, 437, true},  {0x0D, 437, true},  {0x1B, 437, true},
        {0x02, 850, true},  {0x0E, 850, true},  {0x37, 850, true},  {0xC9, 1251, true},
        {0x4D, 936, true},  {0xF0, 65001, true}, {0x99, 1252, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if forLanguageDriver()
        // leaves the flag untouched.
        bool known = !c.known;
        const CodePage page = CodePage::forLanguageDriver(c.ldid, &known);
        EXPECT_EQ(page.number(), c.page) << int(c.ldid);
        EXPECT_EQ(known, c.known) << int(c.ldid);
        // Holds for the unknown 0x99 as well, since it falls back to 1252.
        EXPECT_TRUE(page.isSupported()) << int(c.ldid);
    }
}

TEST(CodePage, SingleBytePagesRoundTripEveryByte)
{
    for (int number : {437, 850, 1252}) {
        const CodePage page = CodePage::byNumber(number);
        QByteArray all(256, '\0');
        // Covers control bytes and bytes to which Windows-1252 gives no character, such as 0x81;
        // they too must come back unchanged.
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString text = page.decode(all);
        // One character per byte: another size would mean that a byte was dropped or expanded.
        ASSERT_EQ(text.size(), 256) << number;
        const auto back = page.encode(text);
        ASSERT_TRUE(back.has_value()) << number;
        EXPECT_EQ(*back, all) << number;
    }
}

TEST(CodePage, EncodesFrenchTextAndNamesWhatItCannotHold)
{
    struct Case {
        int page;
        QString text;
        QByteArray bytes; // empty: refused
        QString bad;
    };
    // The refused rows mix characters that fit with one that does not: in "Élève À" page 437 has É
    // and è, so only À may be named, and 1251 holds "Мир" but not é.
    const Case cases[] = {
        {1252, QStringLiteral("Élève à l'œuvre €"), QByteArray("\xC9l\xE8ve \xE0 l'\x9Cuvre \x80"), {}},
        {850, QStringLiteral("Élève Ç"), QByteArray("\x90l\x8Ave \x80"), {}},
        {437, QStringLiteral("été ç"), QByteArray("\x82t\x82 \x87"), {}},
        {850, QStringLiteral("cœur"), {}, QStringLiteral("œ")},
        {437, QStringLiteral("Élève À"), {}, QStringLiteral("À")},
        {1252, QStringLiteral("a→b"), {}, QStringLiteral("→")},
        {1251, QStringLiteral("Мир é"), {}, QStringLiteral("é")},
    };
    for (const Case& c : cases) {
        const CodePage page = CodePage::byNumber(c.page);
        QString bad;
        const auto bytes = page.encode(c.text, &bad);
        // Empty bytes stand for a refusal, so this table cannot hold a case whose correct result
        // is empty.
        if (c.bytes.isEmpty()) {
            EXPECT_FALSE(bytes.has_value()) << c.page << qPrintable(c.text);
            EXPECT_EQ(bad, c.bad) << c.page;
        } else {
            ASSERT_TRUE(bytes.has_value()) << c.page << qPrintable(c.text);
            EXPECT_EQ(*bytes, c.bytes) << c.page;
            EXPECT_EQ(page.decode(*bytes), c.text) << c.page;
        }
    }
}

TEST(CodePage, UnsupportedPageReadsAsWindows1252)
{
    // The driver byte is recognised, so the page keeps its number 620 although it cannot be
    // converted; decode() then takes 0xE9 as é, as in 1252.
    const CodePage mazovia = CodePage::forLanguageDriver(0x69);
    EXPECT_EQ(mazovia.number(), 620);
    EXPECT_FALSE(mazovia.isSupported());
    EXPECT_EQ(mazovia.decode(QByteArray("\xE9t\xE9")), QStringLiteral("été"));
}
