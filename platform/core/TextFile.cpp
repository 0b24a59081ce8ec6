/*
 * Reads a file in 64 KB chunks and cuts it into decoded lines. fill() loads the next chunk into
 * m_buffer, m_pos marks the first byte not yet taken, and peek() and readLine() call fill() when
 * the two meet. m_ended stops readLine() for good until the next open().
 */
#include "platform/core/TextFile.h"

#include "platform/core/Exception.h"
#include "platform/core/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace zuk {

namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kCtrlZ = 26;
constexpr qint64 kChunk = 64 * 1024;

} // namespace

TextFile::TextFile() : m_codePage(CodePage::byNumber(1252)) {}

TextFile::~TextFile() = default;

// The old file is dropped first, so a failed open leaves the reader closed, with fileName()
// already giving the new path.
void TextFile::open(const QString& path)
{
    m_file.reset();
    m_path = path;
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        throw InOutError(QStringLiteral("Le fichier '%1' n'existe pas").arg(shown));
    if (info.isDir())
        throw InOutError(QStringLiteral("'%1' est un répertoire et non un fichier texte").arg(shown));
    auto file = std::make_unique<QFile>(path);
    // Cleared so that fileReason reports this open and not an earlier failure.
    errno = 0;
    if (!file->open(QIODevice::ReadOnly)) {
        if (file->error() == QFileDevice::PermissionsError)
            throw InOutError(QStringLiteral("Accès refusé au fichier '%1'").arg(shown));
        throw InOutError(QStringLiteral("Ouverture impossible du fichier '%1' : %2").arg(shown, fileReason(*file)));
    }
    m_file = std::move(file);
    m_buffer.clear();
    m_pos = 0;
    m_ended = false;
}

void TextFile::close()
{
    requireOpen();
    m_file.reset();
    m_buffer.clear();
    m_pos = 0;
}

void TextFile::requireOpen() const
{
    if (!m_file)
        throw InOutError(QStringLiteral("Fichier non ouvert"));
}

// Replaces the whole buffer, so call it when every byte in it has been taken. False means the
// physical end.
bool TextFile::fill()
{
    m_buffer.resize(kChunk);
    errno = 0;
    const qint64 got = m_file->read(m_buffer.data(), kChunk);
    if (got < 0)
        throw InOutError(QStringLiteral("Lecture impossible du fichier '%1' : %2")
                             .arg(QDir::toNativeSeparators(m_path), fileReason(*m_file)));
    m_buffer.resize(got);
    m_pos = 0;
    return got > 0;
}

int TextFile::peek()
{
    if (m_pos == m_buffer.size() && !fill())
        return -1;
    // The unsigned cast keeps bytes from 0x80 up positive, so 0xFF is not mistaken for the -1 of
    // the end.
    return static_cast<unsigned char>(m_buffer[m_pos]);
}

QString TextFile::readLine()
{
    requireOpen();
    QByteArray line;
    while (!m_ended) {
        if (m_pos == m_buffer.size() && !fill()) {
            m_ended = true;
            break;
        }
        // Take the run of ordinary bytes up to the next CR or Ctrl-Z in this chunk.
        const char* begin = m_buffer.constData() + m_pos;
        const char* end = m_buffer.constData() + m_buffer.size();
        const char* p = begin;
        while (p != end && *p != kCr && *p != kCtrlZ)
            ++p;
        const qsizetype room = kMaxLine - line.size();
        line.append(begin, std::min<qsizetype>(room, p - begin));
        m_pos += p - begin;
        // The chunk ran out in mid-line, so the loop refills and goes on with the same line.
        if (p == end)
            continue;
        // The Ctrl-Z itself is not taken; m_ended makes the following calls return empty lines.
        if (*p == kCtrlZ) {
            m_ended = true;
            break;
        }
        ++m_pos; // the CR
        // peek() loads the next chunk when the CR was the last byte of this one, so a CR LF pair
        // split between chunks still counts as one line end.
        if (peek() == kLf)
            ++m_pos;
        break;
    }
    return m_codePage.decode(line);
}

bool TextFile::atEnd()
{
    requireOpen();
    if (m_ended)
        return true;
    const int next = peek();
    return next < 0 || next == kCtrlZ;
}

} // namespace zuk
