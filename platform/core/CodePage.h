#pragma once
// Code pages of dBASE files, chosen by the header's language-driver byte.
// 437, 850 and 1252 use our own tables; the others go through Qt's converters when Qt has them.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

namespace zuk {

class CodePage {
public:
    // The code page a language-driver byte names; Windows 1252 for 0 and for unknown bytes.
    // `known` tells whether the byte was recognised.
    static CodePage forLanguageDriver(quint8 ldid, bool* known = nullptr);
    static CodePage byNumber(int number); // 437, 850, 1252 ... 65001; 1252 if unsupported

    CodePage(const CodePage& other);
    CodePage& operator=(const CodePage& other);
    ~CodePage();

    int number() const { return m_number; }
    // False when Qt cannot convert this code page (text is then read as Windows 1252).
    bool isSupported() const { return m_supported; }

    QString decode(QByteArrayView bytes) const;
    // Appends the decoded bytes to `out` (no allocation when `out` has room).
    void decodeAppend(QByteArrayView bytes, QString& out) const;
    // The bytes of `text`, or nothing when a character has no place in this code page;
    // `bad` then receives that character.
    std::optional<QByteArray> encode(const QString& text, QString* bad = nullptr) const;

    // Encodes `text` straight into `dst` (at most `capacity` bytes). Returns the byte count,
    // -1 when a character has no place in this page (`bad` receives it), -2 when the bytes
    // do not fit.
    qsizetype encodeInto(QStringView text, char* dst, qsizetype capacity, QString* bad = nullptr) const;

private:
    explicit CodePage(int number);
    struct Converters;

    int m_number = 1252;
    bool m_supported = true;
    const char16_t* m_table = nullptr; // high half (0x80..0xFF) of a single-byte page
    std::unique_ptr<Converters> m_conv; // Qt converters for the other pages
};

} // namespace zuk
