/*
 * Builds a byte key with three levels and compares texts by their keys. Builder collects the
 * levels side by side: two bytes of letter weight, one of accent and one of case for each unit.
 * frenchSortKey sends each character to the first rule that knows it, then joins the levels with
 * zero bytes, so accents count when the letters are equal and case when the accents are equal too.
 * For example "cote" < "coté" < "côte" < "côté", with accents compared from left to right.
 */
#include "platform/data/Collation.h"

#include <array>
#include <cstring>

namespace zuk {
namespace {

// The numeric order is the sort order. It starts at 1 because 0 ends a level in the key.
enum Accent : char { None = 1, Acute, Grave, Circumflex, Ring, Diaeresis, Tilde, Cedilla, Other };

Accent accentOf(char16_t mark)
{
    switch (mark) {
    case 0x0301: return Acute;
    case 0x0300: return Grave;
    case 0x0302: return Circumflex;
    case 0x030A: return Ring;
    case 0x0308: return Diaeresis;
    case 0x0303: return Tilde;
    case 0x0327: return Cedilla;
    default: return Other;
    }
}

struct Builder {
    QByteArray primary, secondary, tertiary;

    // The weight goes in high byte first, so that comparing bytes gives the same order as
    // comparing numbers. Weights must not be 0, the value of the separator.
    void unit(quint16 weight, Accent accent, bool upper)
    {
        primary.append(char(weight >> 8));
        primary.append(char(weight & 0xFF));
        secondary.append(char(accent));
        tertiary.append(char(upper ? 2 : 1));
    }
    // Takes a lower-case a..z only: 'a' weighs 0x3000, 'z' 0x3019. Case travels in the flag alone.
    void letter(char16_t lowerBase, Accent accent, bool upper)
    {
        unit(quint16(0x3000 + (lowerBase - u'a')), accent, upper);
    }
    // One character that sorts as several letters; the mark goes on the first. "œ" gives o with
    // Other and e with None, so it has the letters of "oe" but sorts after it.
    void letters(const char* bases, Accent accent, bool upper)
    {
        for (const char* p = bases; *p; ++p)
            letter(char16_t(*p), p == bases ? accent : None, upper);
    }
};

// Letters that do not decompose into a base letter and marks.
bool special(char16_t c, Builder& b)
{
    switch (c) {
    case u'æ': b.letters("ae", Other, false); return true;
    case u'Æ': b.letters("ae", Other, true); return true;
    case u'œ': b.letters("oe", Other, false); return true;
    case u'Œ': b.letters("oe", Other, true); return true;
    case u'ß': b.letters("ss", Other, false); return true;
    case u'ø': b.letter(u'o', Other, false); return true;
    case u'Ø': b.letter(u'o', Other, true); return true;
    case u'ð': b.letter(u'd', Other, false); return true;
    case u'Ð': b.letter(u'd', Other, true); return true;
    case u'đ': b.letter(u'd', Other, false); return true;
    case u'Đ': b.letter(u'd', Other, true); return true;
    case u'ł': b.letter(u'l', Other, false); return true;
    case u'Ł': b.letter(u'l', Other, true); return true;
    case u'þ': b.letters("th", Other, false); return true;
    case u'Þ': b.letters("th", Other, true); return true;
    case u'ƒ': b.letter(u'f', Other, false); return true;
    default: return false;
    }
}

// Base letter and accent of the accented Latin letters, looked up once.
constexpr char16_t kLatinEnd = 0x250;

struct Latin {
    char16_t base = 0; // lower-case a..z, 0 when the letter does not decompose to one
    Accent accent = None;
    bool upper = false;
};

// The table is filled on the first call. 'É' is stored as base e, Acute, upper; entries that keep
// base 0 are left to the later rules of frenchSortKey.
const std::array<Latin, kLatinEnd>& latin()
{
    static const std::array<Latin, kLatinEnd> table = [] {
        std::array<Latin, kLatinEnd> t{};
        for (char16_t c = 0x80; c < kLatinEnd; ++c) {
            const QChar qc(c);
            if (qc.decompositionTag() != QChar::Canonical)
                continue;
            const QString dec = qc.decomposition();
            const char16_t lower = dec.at(0).toLower().unicode();
            if (lower < u'a' || lower > u'z')
                continue;
            t[c] = {lower, dec.size() > 1 ? accentOf(dec.at(1).unicode()) : None, dec.at(0).isUpper()};
        }
        return t;
    }();
    return table;
}

} // namespace

QByteArray frenchSortKey(const QString& text)
{
    Builder b;
    b.primary.reserve(text.size() * 2 + 2);
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80) {
            if (c >= u'a' && c <= u'z')
                b.letter(c, None, false);
            else if (c >= u'A' && c <= u'Z')
                b.letter(char16_t(c - u'A' + u'a'), None, true);
            else if (c >= u'0' && c <= u'9')
                b.unit(quint16(0x2000 + (c - u'0')), None, false);
            else
                b.unit(quint16(c + 1), None, false);
            continue;
        }
        // Must come before the decomposition rules, which would not find a base letter for these.
        if (special(c, b))
            continue;
        if (c < kLatinEnd) {
            const Latin& l = latin()[c];
            if (l.base) {
                b.letter(l.base, l.accent, l.upper);
                continue;
            }
        }
        // Accented letters beyond the table, such as U+1EBD, which decomposes to e and a tilde. A
        // decomposition may also be a single character: U+212A gives K alone, hence the size test.
        if (qc.decompositionTag() == QChar::Canonical) {
            const QString dec = qc.decomposition();
            const QChar base = dec.at(0);
            const char16_t lower = base.toLower().unicode();
            if (lower >= u'a' && lower <= u'z') {
                b.letter(lower, dec.size() > 1 ? accentOf(dec.at(1).unicode()) : None, base.isUpper());
                continue;
            }
        }
        // Other letters weigh 0x4000 or more, after a..z, and the clamp keeps the sum within 16
        // bits. The clamp to 0x1FFE below keeps other signs under the digits at 0x2000.
        if (qc.isLetter())
            b.unit(quint16(0x4000 + std::min<int>(c, 0xBFFF)), None, qc.isUpper());
        else if (qc.isDigit())
            b.unit(quint16(0x2000 + qc.digitValue()), None, false);
        else
            b.unit(quint16(std::min<int>(c, 0x1FFE) + 1), None, false);
    }
    QByteArray key = b.primary;
    // Two zero bytes, as wide as a weight, so a text sorts before its own extensions: after the
    // shared 30 00, "a" has 00 00 where "ab" has 30 01. "É" gives 30 04 00 00 02 00 02.
    key.append('\0').append('\0');
    key.append(b.secondary).append('\0');
    key.append(b.tertiary);
    return key;
}

int frenchCompare(const QString& a, const QString& b)
{
    const QByteArray ka = frenchSortKey(a), kb = frenchSortKey(b);
    // memcmp compares bytes as unsigned, whatever the sign of char, as the weights from 0x8000 up
    // need.
    const int c = std::memcmp(ka.constData(), kb.constData(), size_t(std::min(ka.size(), kb.size())));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return ka.size() == kb.size() ? 0 : (ka.size() < kb.size() ? -1 : 1);
}

} // namespace zuk
