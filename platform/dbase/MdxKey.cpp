/*
 * Encodes the text of number and date columns as fixed-size binary keys and puts two stored keys
 * in order. The encoders bring equal values to one form, and text they can't parse gets the key of
 * 0 instead of an error, so a record still has a key. The comparison relies on that form, above
 * all on digits that are left-aligned with no leading zeros. Character keys have no encoder here:
 * they are ordered through weight tables that are built once and handed out by pointer.
 */
#include "platform/dbase/MdxKey.h"

#include "platform/dbase/DayStamp.h"

#include <QDate>
#include <QtEndian>
#include <cstring>

namespace zuk {

namespace {

// Bytes 0x01-0xFF in the order of driver 0x58, first to last; 0x00 weighs least.
constexpr uint8_t kWesternOrder[255] = {
    0x20, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    0xA0, 0x5F, 0xAF, 0xAD, 0x2D, 0x2C, 0x3B, 0x3A, 0x21, 0xA1, 0x3F, 0xBF, 0x2F, 0x2E, 0xB4, 0x60,
    0x5E, 0xA8, 0x7E, 0xB7, 0xB8, 0x27, 0x22, 0xAB, 0xBB, 0x28, 0x29, 0x5B, 0x5D, 0x7B, 0x7D, 0xA7,
    0xB6, 0xA9, 0xAE, 0x40, 0xA4, 0xA2, 0x24, 0xA3, 0xA5, 0x2A, 0x5C, 0x26, 0x23, 0x25, 0x2B, 0xB1,
    0xF7, 0xD7, 0x3C, 0x3D, 0x3E, 0xAC, 0x7C, 0xA6, 0xB0, 0xB5, 0x7F, 0x82, 0x83, 0x84, 0x85, 0x86,
    0x87, 0x88, 0x89, 0x8B, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9B, 0x30, 0xBC,
    0xBD, 0xBE, 0x31, 0xB9, 0x32, 0xB2, 0x33, 0xB3, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x61, 0x41,
    0xAA, 0xE1, 0xC1, 0xE0, 0xC0, 0xE2, 0xC2, 0xE5, 0xC5, 0xE4, 0xC4, 0xE3, 0xC3, 0xE6, 0xC6, 0x62,
    0x42, 0x63, 0x43, 0xE7, 0xC7, 0x64, 0x44, 0xF0, 0xD0, 0x65, 0x45, 0xE9, 0xC9, 0xE8, 0xC8, 0xEA,
    0xCA, 0xEB, 0xCB, 0x66, 0x46, 0x67, 0x47, 0x68, 0x48, 0x69, 0x49, 0xED, 0xCD, 0xEC, 0xCC, 0xEE,
    0xCE, 0xEF, 0xCF, 0x6A, 0x4A, 0x6B, 0x4B, 0x6C, 0x4C, 0x6D, 0x4D, 0x6E, 0x4E, 0xF1, 0xD1, 0x6F,
    0x4F, 0xBA, 0xF3, 0xD3, 0xF2, 0xD2, 0xF4, 0xD4, 0xF6, 0xD6, 0xF5, 0xD5, 0xF8, 0xD8, 0x9C, 0x8C,
    0x70, 0x50, 0x71, 0x51, 0x72, 0x52, 0x73, 0x53, 0x9A, 0x8A, 0xDF, 0x74, 0x54, 0xFE, 0xDE, 0x75,
    0x55, 0xFA, 0xDA, 0xF9, 0xD9, 0xFB, 0xDB, 0xFC, 0xDC, 0x76, 0x56, 0x77, 0x57, 0x78, 0x58, 0x79,
    0x59, 0xFD, 0xDD, 0xFF, 0x9F, 0x7A, 0x5A, 0x80, 0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E,
};

// Inverts an order list into a table indexed by byte: the first byte listed weighs 1, the last
// 255, and 0x00 keeps 0 to itself. `order` has to list 255 distinct nonzero bytes, since one left
// out would keep its own value as weight and could tie with another. Null gives plain byte order.
std::array<uint8_t, 256> makeWeights(const uint8_t* order) {
    std::array<uint8_t, 256> w{};
    for (int i = 0; i < 256; ++i)
        w[i] = uint8_t(i);
    if (order) {
        w[0] = 0;
        for (int rank = 0; rank < 255; ++rank)
            w[order[rank]] = uint8_t(rank + 1);
    }
    return w;
}

const std::array<uint8_t, 256> kByteWeights = makeWeights(nullptr);
const std::array<uint8_t, 256> kWesternWeights = makeWeights(kWesternOrder);

bool isDigit(char c) { return c >= '0' && c <= '9'; }

QByteArray zeroNumericKey() {
    QByteArray key(12, '\0');
    key[0] = char(0x34);
    key[1] = char(0x01);
    return key;
}

// Goes through memcpy because a key may start at any address in a larger buffer, where a direct
// read of a double could be misaligned.
double dateKeyValue(const char* key) {
    uint64_t bits;
    std::memcpy(&bits, key, 8);
    bits = qFromLittleEndian(bits);
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

// The exponent byte can't single out zero, as 0.5 carries 0x34 too; the digit bytes decide.
bool numericIsZero(const char* key) {
    if (key[2] != 0) // the first digit of a number other than 0
        return false;
    for (int i = 3; i < 12; ++i)
        if (key[i] != 0)
            return false;
    return true;
}

} // namespace

const std::array<uint8_t, 256>* mdxCollation(uint8_t languageDriver) {
    switch (languageDriver) {
    case 0x00:
    case 0x57:
        return &kByteWeights;
    case 0x58:
        return &kWesternWeights;
    // MdxKeyOrder takes null weights as plain byte order, so a caller has to test for null before
    // building one.
    default:
        return nullptr;
    }
}

QByteArray mdxNumericKey(QByteArrayView text) {
    // Blank, the overflow marker and anything that is not a number all index as 0.
    qsizetype i = 0;
    const qsizetype end = text.size();
    while (i < end && (text[i] == ' ' || text[i] == '\0'))
        ++i;
    bool negative = false;
    if (i < end && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    QByteArray digits;
    int before = 0; // digits before the decimal point
    while (i < end && isDigit(text[i])) {
        digits += text[i++];
        ++before;
    }
    if (i < end && (text[i] == '.' || text[i] == ',')) {
        ++i;
        while (i < end && isDigit(text[i]))
            digits += text[i++];
    }
    if (digits.isEmpty())
        return zeroNumericKey();
    // The number is held as 0.DIGITS times ten to this power: "12.50" gives digits 1250 and
    // exponent 2.
    int exponent = before;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negExp = false;
        if (i < end && (text[i] == '-' || text[i] == '+'))
            negExp = text[i++] == '-';
        int e = 0;
        // Stopping at 1000 keeps `e` from overflowing; such an exponent is out of the key's range
        // anyway.
        while (i < end && isDigit(text[i]) && e < 1000)
            e = e * 10 + (text[i++] - '0');
        exponent += negExp ? -e : e;
    }
    while (i < end && (text[i] == ' ' || text[i] == '\0'))
        ++i;
    // Trailing text such as the "a" of "12a" voids the whole number, not just its tail.
    if (i != end)
        return zeroNumericKey();

    // A leading zero dropped lowers the exponent by one: "0.05" has digits 005 and exponent 1,
    // which become 5 and -1. Trailing zeros leave it alone, so "12.5" and "12.50" share a key.
    qsizetype lead = 0;
    while (lead < digits.size() && digits[lead] == '0')
        ++lead;
    digits.remove(0, lead);
    exponent -= int(lead);
    while (!digits.isEmpty() && digits.back() == '0')
        digits.chop(1);
    // Exponents from -52 to 203 fit the first byte; others index as 0. No digits left means the
    // value is 0, and "-0" loses its sign here.
    if (digits.isEmpty() || exponent < -0x34 || exponent > 0xFF - 0x34)
        return zeroNumericKey();
    if (digits.size() > 20) // beyond the key's precision
        digits.truncate(20);

    // "12.50" becomes 0x36 0x0D 0x12 0x50 and "-3" becomes 0x35 0x85 0x30, both padded with zeros.
    // The count is at most 20, so shifted by two it stays clear of the sign bit.
    QByteArray key(12, '\0');
    key[0] = char(0x34 + exponent);
    key[1] = char((negative ? 0x80 : 0) | (int(digits.size()) << 2) | 0x01);
    for (qsizetype d = 0; d < digits.size(); ++d) {
        const int nibble = digits[d] - '0';
        char& b = key[2 + d / 2];
        b = char(b | (d % 2 == 0 ? nibble << 4 : nibble));
    }
    return key;
}

QByteArray mdxDateKey(QByteArrayView text) {
    double day = 0.0;
    // parseYmd gets a bare pointer with no length, so shorter text must not reach it.
    if (text.size() >= 8) {
        if (const auto date = parseYmd(text.data()))
            day = double(date->toJulianDay());
    }
    uint64_t bits;
    std::memcpy(&bits, &day, 8);
    bits = qToLittleEndian(bits);
    QByteArray key(8, '\0');
    std::memcpy(key.data(), &bits, 8);
    return key;
}

int MdxKeyOrder::compareAscending(const char* a, const char* b) const {
    switch (m_type) {
    case 'N':
    case 'F': {
        // By value: sign (zero has no digits), then exponent, then the digits; the digit
        // count differs between writers and is ignored.
        const auto sign = [](const char* k) { return numericIsZero(k) ? 0 : (k[1] & 0x80) ? -1 : 1; };
        const int sa = sign(a), sb = sign(b);
        if (sa != sb)
            return sa < sb ? -1 : 1;
        if (sa == 0)
            return 0;
        // Comparing exponents first works because the first digit is never 0: 9 (0x35) sorts below
        // 12 (0x36) although its digit is larger. Zero padding then puts 12 before 12.5, and
        // negatives reverse the result.
        int c = int(uint8_t(a[0])) - int(uint8_t(b[0]));
        if (c == 0)
            c = std::memcmp(a + 2, b + 2, 10);
        c = c < 0 ? -1 : c > 0 ? 1 : 0;
        return sa < 0 ? -c : c;
    }
    case 'D': {
        // The bytes are little-endian, so memcmp would weigh the least significant one first.
        const double x = dateKeyValue(a), y = dateKeyValue(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    default:
        return compareCharacters(a, b);
    }
}

} // namespace zuk
