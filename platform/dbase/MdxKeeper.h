#pragma once
// Keeps a table's production index current: every tag gains, loses or moves the keys of the
// records the engine writes. Called by the engine under the table's write lock.
#include "platform/dbase/IndexKeeper.h"
#include "platform/dbase/MdxFile.h"

#include <QString>
#include <memory>
#include <optional>

namespace zuk {

class DbfFile;

class MdxKeeper : public IndexKeeper {
public:
    // Takes over an index opened for writing; `table` must outlive the keeper.
    MdxKeeper(DbfFile& table, std::unique_ptr<MdxFile> index);

    void recordAppended(quint32 row, const char* rec) override;
    void recordChanged(quint32 row, const char* oldRec, const char* newRec) override;
    void sync() override;

    // Rebuilds the index from the table's records unless every tag already holds them all, each
    // under its record's present key.
    // Returns true when it rebuilt.
    bool repairIfStale();
    MdxFile& index() { return *m_index; }
    // Rebuilds done since opening (a stale index, or an edit whose old key was missing).
    int rebuilds() const { return m_rebuilds; }

private:
    void rebuild();
    bool keysMatchRecords();
    std::optional<quint32> lowestOther(int tag, const QByteArray& key, quint32 record) const;

    DbfFile& m_table;
    std::unique_ptr<MdxFile> m_index;
    int m_rebuilds = 0;
};

// The production index file beside a table (same base name, extension .mdx in any case), or an
// empty text when there is none.
QString productionIndexPath(const QString& tablePath);

// The table's columns as the index sees them.
QList<MdxColumn> mdxColumns(const DbfFile& table);

// Gives a closed table that has none a production index with these tags (one per field), built
// from its records, and marks the table as having it.
void createProductionIndex(const QString& tablePath, const QList<MdxTagDef>& tags);

} // namespace zuk
