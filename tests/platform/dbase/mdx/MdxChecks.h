#pragma once
// Checks of a table's production index with an independent reader: a small Free Pascal
// program that walks each tag, compared with orders computed here from the records.
#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace mdxtest {

// Copies a sample table (.dbf and .mdx) of mdx-samples/<folder> into `dir`; returns the .dbf.
QString copySample(const QTemporaryDir& dir, const QString& folder, const QString& table);

// Each tag's record numbers in tag order as the independent reader walks it (deleted hidden).
QMap<QString, QList<quint32>> walkTags(const QString& dbf);

// The record a key search of the independent reader lands on, for one value or for each of several.
std::optional<quint32> searchKey(const QString& dbf, const QString& tag, const QString& value);
QList<std::optional<quint32>> searchKeys(const QString& dbf, const QString& tag, const QStringList& values);

struct TagShape {
    QString name;
    QString field;
    bool descending = false;
    bool unique = false;
    char type = 'C';
};
QList<TagShape> tagShapes(const QString& dbf);

// The records a reader must meet walking a tag: by the column's value (ties in record order),
// UNIQUE keeping the first record of each value; deleted records hidden.
QList<quint32> expectedOrder(const QString& dbf, const TagShape& tag);

// Every tag walks in the expected order (date tags through our own reader).
void expectEveryTagInOrder(const QString& dbf);

} // namespace mdxtest
