/*
 * Checks the conversion between Windows 1252 bytes and QString in both directions.
 */
#include "platform/profile/Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteRoundTripsAndOtherCharactersAreRefused)
{
    QByteArray all;
    // Includes the bytes that Windows 1252 leaves unassigned, such as 0x81: they must survive the
    // round trip too.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = zuk::fromCp1252(all);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x9C], QChar(0x0153));
    EXPECT_EQ(text[0xE9], QChar(0x00E9));
    EXPECT_EQ(zuk::toCp1252(text), all);

    EXPECT_FALSE(zuk::toCp1252(QStringLiteral("a→b")).has_value());
    EXPECT_EQ(zuk::firstNonCp1252(QStringLiteral("éa→b")), QChar(0x2192));
    EXPECT_TRUE(zuk::firstNonCp1252(QStringLiteral("Œuvre")).isNull());
}
