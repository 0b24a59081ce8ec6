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

// Column `c` of cards read as texts, one entry per card.
inline QStringList column(const QList<QStringList>& cards, int c)
{
    QStringList out;
    for (const QStringList& card : cards)
        out << card.value(c);
    return out;
}

} // namespace testutil
