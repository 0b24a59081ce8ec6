#pragma once
// Small fixtures shared by the dBASE engine tests: sample paths and hand-built files.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace dbftest {

struct RawField {
    QByteArray name;
    char type = 'C';
    int length = 1;
    int decimals = 0;
};

// A dBASE file built byte by byte: 32-byte header, descriptors, 0x0D, the records as given
// (deletion byte included), then 0x1A. The header's count is records.size().
QByteArray buildDbf(const QList<RawField>& fields, const QList<QByteArray>& records, quint8 version = 0x03,
                    quint8 ldid = 0);

// Path of a sample of the shared test data, and a writable copy of it (and of its memo file)
// in `dir`.
QString sample(const QString& name);
QString copySample(const QTemporaryDir& dir, const QString& name);

} // namespace dbftest
