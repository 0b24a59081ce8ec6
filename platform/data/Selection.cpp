/*
 * Chooses which rows of one dBASE file are shown, by scanning the whole file once when it opens.
 * openFile() opens the named file read-only; buildRows() then makes one Matcher for each criterion
 * field and walks the undeleted records, keeping a row as soon as one Matcher accepts it. A
 * Matcher does its costly work (encoding the text, building the case table) in its constructor, so
 * that the test made on each record stays a plain byte search. The criterion is only stored by its
 * setters and is read when the rows are built.
 */
#include "platform/data/Selection.h"

#include "platform/core/Exception.h"
#include "platform/data/TextForm.h"
#include "platform/dbase/DbfFile.h"

#include <array>
#include <cstring>

namespace zuk {
namespace {

[[noreturn]] void fail(const QString& message) { throw DatabaseError(message); }

QByteArrayView rightTrimmed(QByteArrayView v)
{
    qsizetype e = v.size();
    while (e > 0 && (v[e - 1] == ' ' || v[e - 1] == '\0'))
        --e;
    return v.first(e);
}

// Containment test on one column. Text columns of a one-byte code page are tested on the record's
// bytes with the criterion encoded once; other columns on their text form.
class Matcher {
public:
    Matcher(const DbfFile& file, int col, const QString& text, Qt::CaseSensitivity cs)
        : m_file(file), m_col(col), m_text(text), m_cs(cs)
    {
        const DbfColumn& c = file.column(col);
        if (c.type != 'C' || !oneByteCodePage(file.codePage()))
            return;
        m_offset = c.offset;
        m_length = c.length;
        m_bytes = true;
        try {
            m_needle = file.encode(text);
        } catch (const DatabaseError&) {
            m_never = true; // a character the file cannot hold is in none of its cards
            return;
        }
        // Byte comparison relies on one byte for each character. When the encoded length differs
        // from the text's, the test goes back to the decoded text form.
        if (m_needle.size() != text.size()) {
            m_bytes = false;
            return;
        }
        for (int b = 0; b < 256; ++b)
            m_fold[size_t(b)] = char(b);
        if (cs == Qt::CaseInsensitive) {
            // Builds a table from each byte to the byte of its capital, through the file's own
            // code page so that accented letters fold too. For example 'e' (0x65) maps to 'E'
            // (0x45). Bytes without a one-byte capital keep the identity set above.
            for (int b = 0; b < 256; ++b) {
                const char byte = char(b);
                const QString ch = file.decode(QByteArrayView(&byte, 1));
                if (ch.size() != 1)
                    continue;
                const QChar up = ch.at(0).toUpper();
                if (up == ch.at(0))
                    continue;
                try {
                    const QByteArray enc = file.encode(QString(up));
                    if (enc.size() == 1)
                        m_fold[size_t(b)] = enc.at(0);
                } catch (const DatabaseError&) {
                    // no capital in this code page: the letter matches itself only
                }
            }
            // The criterion is folded once with the same table, so matches() folds just the
            // record's bytes.
            for (char& c : m_needle)
                c = m_fold[uchar(c)];
        }
        // The raw bytes that fold to the criterion's first byte: memchr finds where to compare.
        const qsizetype n = m_needle.size();
        for (int b = 0; b < 256 && n > 0; ++b)
            if (m_fold[size_t(b)] == m_needle.at(0)) {
                // Four slots are enough for usual letters: without regard to case, "e" yields the
                // two raw bytes 'E' and 'e'. A count of 0 is what tells matches() to try each
                // position in turn.
                if (m_firstCount == int(m_first.size())) {
                    m_firstCount = 0; // too many: compare at every byte
                    break;
                }
                m_first[size_t(m_firstCount++)] = char(b);
            }
        // The blanks that pad the column are not text; they can only matter to a criterion that
        // ends with a blank.
        m_trim = n > 0 && (m_needle.back() == ' ' || m_needle.back() == '\0');
    }

    bool matches(const char* rec) const
    {
        if (m_never)
            return false;
        if (!m_bytes)
            return textForm(m_file.decodeValue(rec, m_col)).contains(m_text, m_cs);
        QByteArrayView hay(rec + m_offset, m_length);
        if (m_trim)
            hay = rightTrimmed(hay);
        const qsizetype n = m_needle.size();
        // A 10-byte column and a 3-byte criterion give 8 starts, 0 to 7. With the blanks trimmed,
        // the criterion "AB " against a column holding AB and padding gives 2 - 3 + 1 = 0 starts,
        // hence no match.
        const qsizetype starts = hay.size() - n + 1; // positions where the criterion can begin
        if (n == 0)
            return true;
        if (starts <= 0)
            return false;
        const char* h = hay.data();
        auto at = [&](qsizetype i) {
            for (qsizetype k = 1; k < n; ++k)
                if (m_fold[uchar(h[i + k])] != m_needle.at(k))
                    return false;
            return true;
        };
        if (m_firstCount == 0) {
            for (qsizetype i = 0; i < starts; ++i)
                if (m_fold[uchar(h[i])] == m_needle.at(0) && at(i))
                    return true;
            return false;
        }
        for (int v = 0; v < m_firstCount; ++v) {
            const char* p = h;
            // The search length stops at the last possible start, so at() cannot read beyond the
            // column. Once p reaches h + starts the length is 0 and memchr returns null, which
            // ends the loop.
            while ((p = static_cast<const char*>(std::memchr(p, m_first[size_t(v)], size_t(h + starts - p))))) {
                if (at(p - h))
                    return true;
                ++p;
            }
        }
        return false;
    }

private:
    static bool oneByteCodePage(int cp)
    {
        return cp != 65001 && cp != 932 && cp != 936 && cp != 949 && cp != 950;
    }

    const DbfFile& m_file;
    int m_col;
    QString m_text;
    Qt::CaseSensitivity m_cs;
    bool m_bytes = false;
    bool m_never = false;
    int m_offset = 0;
    int m_length = 0;
    QByteArray m_needle;
    bool m_trim = false;
    std::array<char, 256> m_fold{};
    std::array<char, 4> m_first{};
    int m_firstCount = 0;
};

} // namespace

Selection::Selection(QObject* parent) : Dataset(parent) {}

Selection::~Selection() = default;

void Selection::setFileName(const QString& path)
{
    if (isOpen())
        fail(QStringLiteral("Impossible de changer le fichier d'une sélection ouverte"));
    m_fileName = path;
}

void Selection::setCriterion(const QStringList& fields, const QString& text, Qt::CaseSensitivity cs)
{
    m_fields = fields;
    m_text = text;
    m_case = cs;
}

void Selection::clearCriterion()
{
    m_fields.clear();
    m_text.clear();
}

std::unique_ptr<DbfFile> Selection::openFile()
{
    if (m_fileName.isEmpty())
        fail(QStringLiteral("Aucun nom de fichier n'est donné pour la sélection"));
    auto f = std::make_unique<DbfFile>();
    f->open(m_fileName, DbfFile::OpenMode::ReadOnly);
    return f;
}

std::optional<std::vector<quint32>> Selection::buildRows()
{
    const DbfFile& f = *file();
    std::vector<Matcher> matchers;
    // With an empty text, or no field, the list of matchers stays empty, and the loop below takes
    // that to mean that each undeleted card is kept.
    if (!m_text.isEmpty()) {
        for (const QString& name : m_fields) {
            const int col = f.columnIndex(name);
            if (col < 0)
                fail(QStringLiteral("Champ '%1' non trouvé").arg(name));
            matchers.emplace_back(f, col, m_text, m_case);
        }
    }
    const quint32 n = f.recordCount();
    std::vector<quint32> rows;
    if (matchers.empty())
        rows.reserve(n);
    for (quint32 r = 0; r < n; ++r) {
        const char* rec = f.recordData(r);
        if (rec[0] == '*')
            continue;
        if (matchers.empty()) {
            rows.push_back(r);
            continue;
        }
        for (const Matcher& m : matchers)
            if (m.matches(rec)) {
                // Leaving at the first match keeps a row from being listed twice when several
                // fields contain the text.
                rows.push_back(r);
                break;
            }
    }
    return rows;
}

void Selection::deleteRow(quint32)
{
    // the source file is never written: the card only leaves the selection
}

} // namespace zuk
