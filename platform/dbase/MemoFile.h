#pragma once
// Read-only access to the memo file beside a table (.dbt for dBASE, .fpt for FoxPro).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace zuk {

class MemoFile {
public:
    MemoFile() = default;
    ~MemoFile();
    MemoFile(const MemoFile&) = delete;
    MemoFile& operator=(const MemoFile&) = delete;

    // Looks for the memo file of `tablePath` (extension matched without regard to case).
    // Returns false when there is none; memos then read as empty.
    bool open(const QString& tablePath, quint8 version);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    // The bytes of the memo a record's pointer field names; empty for a blank pointer or a
    // block outside the file.
    QByteArray read(QByteArrayView pointer) const;

private:
    enum class Format { Dbt3, Dbt4, Fpt };
    int m_fd = -1;
    Format m_format = Format::Dbt3;
    quint32 m_blockSize = 512;
    qint64 m_size = 0;
};

} // namespace zuk
