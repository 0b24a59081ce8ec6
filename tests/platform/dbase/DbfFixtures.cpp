/*
 * Gives the engine tests their .dbf input, either assembled in memory from raw fields and records
 * or copied from the shared samples.
 */
#include "DbfFixtures.h"

#include "common/TestUtil.h"

#include <QFile>

namespace dbftest {

QByteArray buildDbf(const QList<RawField>& fields, const QList<QByteArray>& records, quint8 version, quint8 ldid)
{
    // Two fields give 32 + 64 + 1 = 97 bytes. The record length rl starts at 1 for the deletion
    // byte; records are not measured against it, so the caller supplies the right size.
    const int hl = 32 + 32 * int(fields.size()) + 1;
    int rl = 1;
    for (const RawField& f : fields)
        rl += f.length;
    QByteArray bytes(hl, '\0');
    bytes[0] = char(version);
    bytes[1] = char(124);
    bytes[2] = char(5);
    bytes[3] = char(17);
    const quint32 n = quint32(records.size());
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = char((n >> (8 * i)) & 0xFF);
    bytes[8] = char(hl & 0xFF);
    bytes[9] = char(hl >> 8);
    bytes[10] = char(rl & 0xFF);
    bytes[11] = char(rl >> 8);
    bytes[29] = char(ldid);
    for (int i = 0; i < fields.size(); ++i) {
        char* p = bytes.data() + 32 + 32 * i;
        // Names shorter than 11 bytes keep the zero fill; longer ones are cut before the type
        // byte.
        memcpy(p, fields[i].name.constData(), size_t(qMin<qsizetype>(fields[i].name.size(), 11)));
        p[11] = fields[i].type;
        p[16] = char(fields[i].length);
        p[17] = char(fields[i].decimals);
    }
    bytes[hl - 1] = 0x0D;
    for (const QByteArray& r : records)
        bytes += r;
    bytes += char(0x1A);
    return bytes;
}

QString sample(const QString& name)
{
    return testutil::sharedTestData(QStringLiteral("dbf-samples/") + name);
}

QString copySample(const QTemporaryDir& dir, const QString& name)
{
    const QString memo = name.left(name.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".dbt");
    for (const QString& file : {name, memo}) {
        const QString to = dir.filePath(file);
        QFile::remove(to);
        // A table without a memo file has no .dbt to copy, which is not an error here. The copy
        // inherits the sample's permissions, so write access is set explicitly.
        if (QFile::copy(sample(file), to))
            QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return dir.filePath(name);
}

} // namespace dbftest
