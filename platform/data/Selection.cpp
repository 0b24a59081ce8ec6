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
        if (m_needle.size() != text.size()) {
            m_bytes = false;
            return;
        }
        for (int b = 0; b < 256; ++b)
            m_fold[size_t(b)] = char(b);
        if (cs == Qt::CaseInsensitive) {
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
            for (char& c : m_needle)
                c = m_fold[uchar(c)];
        }
    }

    bool matches(const char* rec) const
    {
        if (m_never)
            return false;
        if (!m_bytes)
            return textForm(m_file.decodeValue(rec, m_col)).contains(m_text, m_cs);
        const QByteArrayView hay = rightTrimmed(QByteArrayView(rec + m_offset, m_length));
        const qsizetype n = m_needle.size();
        if (n > hay.size())
            return false;
        if (m_cs == Qt::CaseSensitive)
            return memmem(hay.data(), size_t(hay.size()), m_needle.constData(), size_t(n)) != nullptr;
        const char first = m_needle.at(0);
        const char* h = hay.data();
        for (qsizetype i = 0, last = hay.size() - n; i <= last; ++i) {
            if (m_fold[uchar(h[i])] != first)
                continue;
            qsizetype k = 1;
            while (k < n && m_fold[uchar(h[i + k])] == m_needle.at(k))
                ++k;
            if (k == n)
                return true;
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
    std::array<char, 256> m_fold{};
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
