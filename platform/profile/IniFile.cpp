/*
 * Reads and edits an INI file stored as Windows 1252 text. Each call loads the file again and
 * looks up the section and key, and a write then saves all the lines back, so nothing is cached
 * between calls. Lines keep their own ends, which lets comments, blank lines and the order of
 * entries survive an edit. Names are compared without regard to case, and the first match wins
 * when a section or key is repeated.
 */
#include "platform/profile/IniFile.h"

#include "platform/core/Convert.h"
#include "platform/core/Exception.h"
#include "platform/core/SystemError.h"
#include "platform/profile/Cp1252.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace zuk {

namespace {

struct Line {
    QString text;   // without its end
    QString end;    // "\r\n", "\n", "\r" or "" for a last line without one
};

// The file's lines, each with its own line end; an empty list for a missing file.
QList<Line> readLines(const QString& path, bool forWriting)
{
    QFile file(path);
    if (!file.exists())
        return {};
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        // A reader treats an unreadable file as empty and gets its fallbacks. A writer must stop
        // here, since going on with no lines would replace the whole file by a single entry.
        if (forWriting)
            throw InOutError(QStringLiteral("Impossible de lire le fichier '%1' : %2").arg(path, fileReason(file)));
        return {};
    }
    const QString text = fromCp1252(file.readAll());
    QList<Line> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        // "\r\n" counts as one end. In "a\r\nb" the end found at 1 is 2 long, so the next line
        // starts at 3 and "b" is added after the loop with an empty end.
        qsizetype endLen = (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
        lines.append({text.mid(start, i - start), text.mid(i, endLen)});
        i += endLen - 1;
        start = i + 1;
    }
    // Text that finishes with a line end gives no extra empty line.
    if (start < n)
        lines.append({text.mid(start), QString()});
    return lines;
}

// "[name]" → name (blanks removed), or a null string for any other line.
QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(u'[') || !t.endsWith(u']'))
        return {};
    return t.mid(1, t.size() - 2).trimmed();
}

bool isComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(u';') || t.startsWith(u'#');
}

// The key of a "key=value" line, or a null string.
QString keyOf(const QString& line)
{
    if (isComment(line))
        return {};
    // The first '=' separates, so "path=a=b" has the key "path" and readString returns "a=b".
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return {};
    return line.left(eq).trimmed();
}

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Lines [first, last) of the section's body, or first = -1 when the section is missing.
std::pair<qsizetype, qsizetype> findSection(const QList<Line>& lines, const QString& section)
{
    qsizetype first = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines[i].text);
        if (name.isNull())
            continue;
        // The next header, whatever its name, closes the body. For "[A]", "x=1", "[B]" the section
        // A gives {1, 2}.
        if (first >= 0)
            return {first, i};
        if (same(name, section))
            first = i + 1;
    }
    return {first, lines.size()};
}

qsizetype findKey(const QList<Line>& lines, std::pair<qsizetype, qsizetype> body, const QString& key)
{
    // The test i >= 0 handles a missing section, whose first is -1: the loop ends at once and the
    // key is not found.
    for (qsizetype i = body.first; i >= 0 && i < body.second; ++i)
        if (same(keyOf(lines[i].text), key))
            return i;
    return -1;
}

QString lineEndOf(const QList<Line>& lines)
{
    // New lines follow the first line end in the file; a new or empty file gets "\r\n".
    for (const Line& l : lines)
        if (!l.end.isEmpty())
            return l.end;
    return QStringLiteral("\r\n");
}

void writeLines(const QString& path, const QList<Line>& lines)
{
    QString text;
    for (const Line& l : lines)
        text += l.text + l.end;
    // The whole text is encoded before the file is opened, so a character that does not fit leaves
    // the file as it was.
    const auto bytes = toCp1252(text);
    if (!bytes)
        throw InOutError(QStringLiteral("Le caractère '%1' ne peut pas être écrit dans le fichier '%2'")
                             .arg(firstNonCp1252(text), path));
    // QSaveFile writes a temporary file and puts it in place on commit, so a failure before that
    // keeps the old contents. With the fallback, a folder where no temporary file can be created
    // has the file written directly instead.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        throw InOutError(QStringLiteral("Impossible d'écrire dans le fichier '%1' : %2").arg(path, fileReason(file)));
}

} // namespace

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const
{
    const QList<Line> lines = readLines(m_path, false);
    const qsizetype i = findKey(lines, findSection(lines, section), key);
    if (i < 0)
        return fallback;
    const QString& line = lines[i].text;
    // A key present with nothing after '=' returns an empty string, not the fallback.
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

int IniFile::readInteger(const QString& section, const QString& key, int fallback) const
{
    QString value = readString(section, key);
    // "0x1F" is passed on as "$1F". A bare "0x" is too short and goes through unchanged.
    if (value.size() > 2 && value[0] == u'0' && (value[1] == u'x' || value[1] == u'X'))
        value = u'$' + value.mid(2);
    return strToIntDef(value, fallback);
}

bool IniFile::sectionExists(const QString& section) const
{
    // A header with no lines below it still counts, because its body start is at least 1.
    return findSection(readLines(m_path, false), section).first >= 0;
}

QStringList IniFile::readSection(const QString& section) const
{
    const QList<Line> lines = readLines(m_path, false);
    const auto body = findSection(lines, section);
    QStringList keys;
    // Keys come in file order, and one that is repeated in the section is listed each time.
    for (qsizetype i = body.first; i >= 0 && i < body.second; ++i) {
        const QString key = keyOf(lines[i].text);
        if (!key.isEmpty())
            keys.append(key);
    }
    return keys;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    QList<Line> lines = readLines(m_path, true);
    const QString end = lineEndOf(lines);
    const QString entry = key + u'=' + value;
    const auto body = findSection(lines, section);
    if (body.first < 0) {
        // A last line without an end gets one first, or the new header would be glued to it.
        // Adding y=2 in section B to "[A]\r\nx=1" gives "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"; no
        // second blank line is added if the file already finishes with one.
        if (!lines.isEmpty() && lines.last().end.isEmpty())
            lines.last().end = end;
        if (!lines.isEmpty() && !lines.last().text.trimmed().isEmpty())
            lines.append({QString(), end});
        lines.append({u'[' + section + u']', end});
        lines.append({entry, end});
    } else if (const qsizetype i = findKey(lines, body, key); i >= 0) {
        // The line keeps its end and place, but takes the caller's spelling of the key and loses
        // any blanks around '='.
        lines[i].text = entry;
    } else {
        // After the section's last non-blank line, so the blank line before the next section stays.
        qsizetype at = body.second;
        // Stopping at body.first puts the entry right below the header when the section is empty
        // or blank.
        while (at > body.first && lines[at - 1].text.trimmed().isEmpty())
            --at;
        if (at > 0 && lines[at - 1].end.isEmpty())
            lines[at - 1].end = end;
        lines.insert(at, {entry, end});
    }
    writeLines(m_path, lines);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    // Written in decimal, even over a value that was in 0x form.
    writeString(section, key, QString::number(value));
}

} // namespace zuk
