/*
 * Converts text between the bytes of a numbered code page and QString. Pages 437, 850 and 1252 use
 * the tables here; the others use Qt's named converters, held in m_conv, and each operation
 * branches on whether that is set. A page that has neither falls back to the 1252 table with
 * m_supported false. Decoding always yields text, while encoding is strict: one character without
 * a place in the page fails the whole call and is reported through bad.
 */
#include "platform/core/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace zuk {

namespace {

// Upper halves of the single-byte pages; bytes 0x00..0x7F are ASCII in all three.
// Windows 1252's five unassigned bytes read as the code point of the same value.
const char16_t kCp437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x03BC, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

const char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

const char16_t kCp1252[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

struct LdidEntry {
    quint8 ldid;
    int codePage;
};

// Searched from the top by forLanguageDriver(); several drivers may share a page. 0x69 leads to
// 620, which converterName() does not name, so that driver is reported as known yet decodes with
// the 1252 table.
constexpr LdidEntry kLdids[] = {
    {0x00, 1252}, {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x0D, 437},  {0x0E, 850},
    {0x13, 932},  {0x1B, 437},  {0x1C, 863},  {0x1D, 850},  {0x37, 850},  {0x4D, 936},
    {0x4F, 950},  {0x57, 1252}, {0x58, 1252}, {0x59, 1252}, {0x64, 852},  {0x65, 866},
    {0x66, 865},  {0x69, 620},  {0x78, 950},  {0x7A, 936},  {0x7B, 932},  {0x7C, 874},
    {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254}, {0xCB, 1253},
    {0xF0, 65001}, // not a dBASE value: the UTF-8 mark of a Python writer
};

// Pages 437, 850 and 1252 are absent because the constructor settles them before asking. Null
// means that the number has no converter.
const char* converterName(int number)
{
    switch (number) {
    case 863: return "IBM863";
    case 852: return "IBM852";
    case 866: return "IBM866";
    case 865: return "IBM865";
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

// The whole 256-entry decoding table of a single-byte page.
const char16_t* fullTable(const char16_t* high)
{
    // Tables are told apart by address, so high must be one of the three arrays above; any other
    // pointer would get the 1252 table. The results are built once, on the first call, and stay
    // valid for the rest of the program.
    struct Full {
        char16_t t[256];
    };
    static const auto make = [](const char16_t* h) {
        Full f{};
        for (int i = 0; i < 128; ++i) {
            f.t[i] = char16_t(i);
            f.t[128 + i] = h[i];
        }
        return f;
    };
    static const Full f437 = make(kCp437), f850 = make(kCp850), f1252 = make(kCp1252);
    return high == kCp437 ? f437.t : high == kCp850 ? f850.t : f1252.t;
}

// Returns nothing when the page lacks c. With the 850 table, 0x00E9 is found at index 2 and gives
// byte 0x82. The tables hold no surrogates, so a character outside the basic plane fails at its
// first half.
std::optional<char> encodeByte(const char16_t* table, char16_t c)
{
    if (c < 0x80)
        return char(c);
    for (int i = 0; i < 128; ++i)
        if (table[i] == c)
            return char(0x80 + i);
    return std::nullopt;
}

} // namespace

// Both converters carry state between calls. The const methods of CodePage reset and use them
// through the pointer, so calls on one object must not overlap in different threads.
struct CodePage::Converters {
    explicit Converters(const char* name) : decoder(name), encoder(name) {}
    QStringDecoder decoder;
    QStringEncoder encoder;
};

CodePage::CodePage(int number) : m_number(number)
{
    switch (number) {
    case 437: m_table = kCp437; return;
    case 850: m_table = kCp850; return;
    case 1252: m_table = kCp1252; return;
    default: break;
    }
    const char* name = converterName(number);
    if (name) {
        m_conv = std::make_unique<Converters>(name);
        // Both directions must work, as encode() decodes its own output to check it. Which names
        // are available depends on the Qt build.
        if (m_conv->decoder.isValid() && m_conv->encoder.isValid())
            return;
        m_conv.reset();
    }
    // m_number keeps the number asked for, so a copy goes through the same fallback.
    m_supported = false;
    m_table = kCp1252;
}

// Builds new converters from the number instead of sharing them, so the copy has a decoding state
// of its own.
CodePage::CodePage(const CodePage& other) : CodePage(other.m_number) {}

CodePage& CodePage::operator=(const CodePage& other)
{
    if (this != &other) {
        // Built in full before any member changes: if construction throws, this object is left as
        // it was.
        CodePage copy(other.m_number);
        m_number = copy.m_number;
        m_supported = copy.m_supported;
        m_table = copy.m_table;
        m_conv = std::move(copy.m_conv);
    }
    return *this;
}

// Defined here, where Converters is complete, because deleting m_conv needs the whole type.
CodePage::~CodePage() = default;

// An unlisted driver gives 1252 with known set to false; known may be null.
CodePage CodePage::forLanguageDriver(quint8 ldid, bool* known)
{
    for (const LdidEntry& e : kLdids) {
        if (e.ldid == ldid) {
            if (known)
                *known = true;
            return CodePage(e.codePage);
        }
    }
    if (known)
        *known = false;
    return CodePage(1252);
}

CodePage CodePage::byNumber(int number)
{
    CodePage page(number);
    // Unlike the constructor's fallback, the replacement is a true 1252 page, its number included.
    return page.m_supported ? page : CodePage(1252);
}

QString CodePage::decode(QByteArrayView bytes) const
{
    QString out;
    decodeAppend(bytes, out);
    return out;
}

void CodePage::decodeAppend(QByteArrayView bytes, QString& out) const
{
    if (m_conv) {
        // Drops an incomplete multi-byte character left by an earlier call, which would otherwise
        // spill into this text.
        m_conv->decoder.resetState();
        out += m_conv->decoder.decode(bytes);
        return;
    }
    const qsizetype start = out.size();
    // One byte makes exactly one UTF-16 unit in a table page. The write pointer is taken after the
    // resize, which may move the buffer.
    out.resize(start + bytes.size());
    char16_t* dst = reinterpret_cast<char16_t*>(out.data()) + start;
    const char16_t* table = fullTable(m_table);
    for (char b : bytes)
        *dst++ = table[static_cast<unsigned char>(b)];
}

// Returns the number of bytes written, -1 for a character outside the page, or -2 when the text is
// too long. No terminator or padding is added. In a table page a failure can leave dst partly
// filled: "abcd" with capacity 3 writes "abc" and returns -2.
qsizetype CodePage::encodeInto(QStringView text, char* dst, qsizetype capacity, QString* bad) const
{
    if (m_conv) {
        // No endless recursion: encode() calls back here only for table pages, where m_conv is
        // null.
        const auto bytes = encode(text.toString(), bad);
        if (!bytes)
            return -1;
        if (bytes->size() > capacity)
            return -2;
        std::copy(bytes->begin(), bytes->end(), dst);
        return bytes->size();
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto b = encodeByte(m_table, text[i].unicode());
        if (!b) {
            if (bad)
                *bad = text.mid(i, (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1).toString();
            return -1;
        }
        // Past the capacity the loop goes on checking characters without storing them.
        if (i < capacity)
            dst[i] = *b;
    }
    // Too long is told only once every character is known to fit the page, as encode() would.
    return text.size() > capacity ? -2 : text.size();
}

std::optional<QByteArray> CodePage::encode(const QString& text, QString* bad) const
{
    if (m_conv) {
        m_conv->encoder.resetState();
        QByteArray bytes = m_conv->encoder.encode(text);
        // The encoder may put a substitute for a character it lacks, so the bytes are decoded
        // again and compared with the text.
        m_conv->decoder.resetState();
        const QString back = m_conv->decoder.decode(bytes);
        if (!m_conv->encoder.hasError() && back == text)
            return bytes;
        // A character that does not survive the round trip has no place in this page.
        qsizetype i = 0;
        // Finds the first difference: if "aX" comes back as "a?", i stops at 1 and bad becomes
        // "X". When all of the text matches and the failure lies elsewhere, qMin below keeps the
        // index on the last unit.
        while (i < text.size() && i < back.size() && text[i] == back[i])
            ++i;
        if (bad) {
            const qsizetype n = (i + 1 < text.size() && text[i].isHighSurrogate()) ? 2 : 1;
            *bad = text.mid(qMin(i, text.size() - 1), n);
        }
        return std::nullopt;
    }
    // Sized at one byte per UTF-16 unit, so encodeInto() cannot run out of room here, and on
    // success it has filled every byte.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    if (encodeInto(text, bytes.data(), bytes.size(), bad) < 0)
        return std::nullopt;
    return bytes;
}

} // namespace zuk
