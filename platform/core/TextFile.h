#pragma once
// Reader of the card text files: bytes in Windows 1252, lines ended by CR (an LF right after it
// belongs to the line end, any other LF is an ordinary character), Ctrl-Z ends the file, only the
// first 255 characters of a line count.
#include <QByteArray>
#include <QString>
#include "platform/core/CodePage.h"
#include <memory>

class QFile;

namespace zuk {

class TextFile {
public:
    static constexpr int kMaxLine = 255;

    TextFile();
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Opens `path` for reading at its start, closing any file open before;
    // throws InOutError when the file is missing or cannot be read.
    void open(const QString& path);
    // Throws InOutError when no file is open.
    void close();
    bool isOpen() const { return m_file != nullptr; }
    QString fileName() const { return m_path; }

    // The next line's first 255 characters; past the end an empty line.
    // Throws InOutError when no file is open.
    QString readLine();
    // True when no character is left or a Ctrl-Z comes next. Throws InOutError when no file is open.
    bool atEnd();

private:
    void requireOpen() const;
    // Next byte without taking it, or -1 at the physical end.
    int peek();
    bool fill();

    std::unique_ptr<QFile> m_file;
    QString m_path;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_ended = false; // Ctrl-Z met, or physical end
    CodePage m_codePage;
};

} // namespace zuk
