#pragma once
// Tables written by a test.
#include "platform/dbase/DbfFile.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace testutil {

// Writes a new table at `path` (replacing a file there) with these columns and cards; returns the path.
inline QString writeTable(const QString& path, const QList<zuk::ColumnDef>& columns,
                          const QList<QVariantList>& rows = {}, quint8 languageDriver = 0x57)
{
    QFile::remove(path);
    zuk::DbfFile::create(path, columns, languageDriver);
    zuk::DbfFile f;
    f.open(path);
    for (const QVariantList& r : rows)
        f.appendRecord(r);
    return path;
}

// Declares column `col` of the table at `path` `width` bytes wide and leaves the header's record
// length as it was: a damaged header whose columns no longer fit the records.
inline void declareWidth(const QString& path, int col, int width)
{
    QFile f(path);
    if (f.open(QIODevice::ReadWrite) && f.seek(32 + 32 * col + 16))
        f.putChar(char(width));
}

// Makes the header of the table at `path` announce `count` records and keeps `kept` records'
// worth of bytes after the header (1.5: one record and half of the next), as a crash leaves it.
inline void announceCount(const QString& path, quint32 count, double kept)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return;
    const QByteArray h = f.read(12);
    const int headerLength = uchar(h[8]) | uchar(h[9]) << 8;
    const int recordLength = uchar(h[10]) | uchar(h[11]) << 8;
    f.resize(headerLength + qint64(kept * recordLength));
    f.seek(4);
    for (int i = 0; i < 4; ++i)
        f.putChar(char(count >> (8 * i)));
}

// A header announcing more cards than the file holds, as announceCount() writes it on a table of
// three cards: one million announced and three present, three announced and one and a half present.
struct ShortHeader {
    quint32 announced;
    double kept;
    int present;
};
inline const ShortHeader kShortHeaders[] = {{1000000, 3, 3}, {3, 1.5, 1}};

// Column `c` of cards read as texts, one entry per card.
inline QStringList column(const QList<QStringList>& cards, int c)
{
    QStringList out;
    for (const QStringList& card : cards)
        out << card.value(c);
    return out;
}

} // namespace testutil
