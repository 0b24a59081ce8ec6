#pragma once
// Keys of a production index: how a column's bytes become a key, and how keys compare.
#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>

namespace zuk {

// Byte weights of the character-key collation of a language driver, or null when we do not
// know that driver's order exactly. No driver (0) and 0x57 sort by byte value; 0x58 has its
// own order (space, controls, punctuation, digits, then each letter with its accented forms).
const std::array<uint8_t, 256>* mdxCollation(uint8_t languageDriver);

// 12-byte numeric key of a number column's text ("  12.50", "-3", blank = 0): exponent byte
// 0x34 + e, sign bit and exact significant-digit count, then the digits two per byte.
QByteArray mdxNumericKey(QByteArrayView text);

// 8-byte date key of a date column's text (YYYYMMDD): the Julian day number as a
// little-endian double; blank or invalid = 0.
QByteArray mdxDateKey(QByteArrayView text);

// Order of the keys of one tag, in stored order (descending tags reverse the key order).
class MdxKeyOrder {
public:
    MdxKeyOrder() = default;
    MdxKeyOrder(char type, int length, const std::array<uint8_t, 256>* weights, bool descending)
        : m_type(type), m_length(length), m_weights(weights), m_descending(descending) {}

    int compare(const char* a, const char* b) const {
        const int c = m_type == 'C' ? compareCharacters(a, b) : compareAscending(a, b);
        return m_descending ? -c : c;
    }

private:
    // No two bytes weigh the same under any driver we sort: the first byte that differs decides.
    int compareCharacters(const char* a, const char* b) const {
        int i = 0;
        while (i < m_length && a[i] == b[i])
            ++i;
        if (i == m_length)
            return 0;
        const uint8_t x = uint8_t(a[i]), y = uint8_t(b[i]);
        if (m_weights)
            return (*m_weights)[x] < (*m_weights)[y] ? -1 : 1;
        return x < y ? -1 : 1;
    }
    int compareAscending(const char* a, const char* b) const;

    char m_type = 'C';
    int m_length = 0;
    const std::array<uint8_t, 256>* m_weights = nullptr;
    bool m_descending = false;
};

} // namespace zuk
