/*
 * Finds the memo file beside a table and reads single memos from it by block number. Opening
 * settles the format, block size and file size from the table's version byte and the memo header;
 * reading depends on all three and gives empty bytes while no file is open. A memo's end comes
 * either from a length stored in its block or from a scan for an end mark. Reads go through pread
 * with explicit offsets, so they share no file position.
 */
#include "platform/dbase/MemoFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zuk {

namespace {

// Bounds the bytes taken for one memo, block header included, so that a damaged length or a
// missing end mark can't claim unlimited memory.
constexpr qint64 kMaxMemo = 16 << 20;

quint32 be32(const char* p) { return qFromBigEndian<quint32>(p); }
quint32 le32(const char* p) { return qFromLittleEndian<quint32>(p); }

} // namespace

MemoFile::~MemoFile()
{
    close();
}

void MemoFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool MemoFile::open(const QString& tablePath, quint8 version)
{
    close();
    const bool fox = version == 0x30 || version == 0x31 || version == 0xF5;
    const QString ext = fox ? QStringLiteral("fpt") : QStringLiteral("dbt");
    const QFileInfo table(tablePath);
    const QDir dir = table.absoluteDir();
    const QString base = table.completeBaseName();
    QString found;
    for (const QString& entry : dir.entryList(QDir::Files)) {
        const QFileInfo fi(entry);
        // The base name must match in case, unlike the extension; the first match wins.
        if (fi.completeBaseName() == base && fi.suffix().compare(ext, Qt::CaseInsensitive) == 0) {
            found = dir.filePath(entry);
            break;
        }
    }
    if (found.isEmpty())
        return false;
    m_fd = ::open(QFile::encodeName(found).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    struct stat st {};
    char header[32] = {};
    if (::fstat(m_fd, &st) != 0 || ::pread(m_fd, header, sizeof header, 0) != qint64(sizeof header)) {
        close();
        return false;
    }
    m_size = st.st_size;
    if (fox) {
        m_format = Format::Fpt;
        // The block size is big-endian here but little-endian in the Dbt4 header below.
        m_blockSize = (quint32(uchar(header[6])) << 8) | uchar(header[7]);
    } else if (version == 0x8B) {
        m_format = Format::Dbt4;
        m_blockSize = quint32(uchar(header[20])) | (quint32(uchar(header[21])) << 8);
    } else {
        m_format = Format::Dbt3;
        m_blockSize = 512;
    }
    // A block size of 0 would place every memo at offset 0.
    if (m_blockSize == 0)
        m_blockSize = 512;
    return true;
}

QByteArray MemoFile::read(QByteArrayView pointer) const
{
    if (m_fd < 0)
        return {};
    quint64 block = 0;
    if (pointer.size() == 4) {
        block = le32(pointer.data()); // Visual FoxPro stores a binary block number
    } else {
        for (char c : pointer) {
            if (c >= '0' && c <= '9')
                block = block * 10 + quint64(c - '0');
            else if (c != ' ' && c != '\0')
                return {};
            // Checked at each digit, so `block` can't overflow, and its product with the block
            // size below fits a qint64.
            if (block > 0xFFFFFFFFull)
                return {};
        }
    }
    if (block == 0)
        return {};
    // Block 12 with 512-byte blocks starts at byte 6144.
    const qint64 at = qint64(block) * m_blockSize;
    if (at >= m_size)
        return {};
    const qint64 avail = std::min(m_size - at, kMaxMemo);
    QByteArray bytes;
    if (m_format == Format::Fpt || m_format == Format::Dbt4) {
        char head[8];
        if (::pread(m_fd, head, 8, at) != 8)
            return {};
        // Stays -1 when a Dbt4 block lacks the signature, which sends it to the scan below, from
        // the block's first byte. The Dbt4 length counts its own 8-byte header, so a stored 20
        // means 12 bytes of text; the Fpt one is used as it stands.
        qint64 len = -1;
        if (m_format == Format::Fpt)
            len = be32(head + 4);
        else if (uchar(head[0]) == 0xFF && uchar(head[1]) == 0xFF && head[2] == 0x08 && head[3] == 0x00)
            len = qint64(le32(head + 4)) - 8;
        if (len >= 0) {
            // Clipped before the buffer is sized, so a length running past the file yields what is
            // there.
            len = std::min(len, avail - 8);
            bytes.resize(std::max<qint64>(0, len));
            if (len > 0 && ::pread(m_fd, bytes.data(), size_t(len), at + 8) != len)
                return {};
            return bytes;
        }
    }
    // dBASE III: the text runs to the first end-of-file mark.
    constexpr qint64 chunk = 4096;
    for (qint64 done = 0; done < avail;) {
        const qint64 want = std::min(chunk, avail - done);
        const qsizetype start = bytes.size();
        bytes.resize(start + want);
        const ssize_t n = ::pread(m_fd, bytes.data() + start, size_t(want), at + done);
        if (n <= 0) {
            bytes.truncate(start);
            break;
        }
        bytes.truncate(start + n);
        // Earlier chunks held no mark, so the search starts at the new bytes.
        const qsizetype end = bytes.indexOf('\x1A', start);
        if (end >= 0) {
            bytes.truncate(end);
            break;
        }
        done += n;
    }
    return bytes;
}

} // namespace zuk
