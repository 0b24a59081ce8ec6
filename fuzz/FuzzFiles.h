/*
 * Gives the fuzz targets real file paths for input held in memory, and the bytes of sample files
 * kept under ZUK_SAMPLES.
 */
#pragma once
// Scratch files of the fuzz targets: one folder per process, files rewritten on each input.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace fuzz {

inline const QString& scratch() {
    // /dev/shm is held in memory, so where it exists rewriting a file per input spares the disk.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/zukfuzz-XXXXXX")
                                                                       : QDir::tempPath() + "/zukfuzz-XXXXXX");
    static const QString path = dir.path();
    return path;
}

inline QString put(const QString& name, const QByteArray& bytes) {
    const QString path = scratch() + '/' + name;
    QFile f(path);
    // Truncating keeps the tail of a longer earlier input out of a shorter one.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

inline QByteArray sample(const QString& relative) {
    QFile f(QStringLiteral(ZUK_SAMPLES "/") + relative);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace fuzz
