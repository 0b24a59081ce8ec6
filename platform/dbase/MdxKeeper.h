#pragma once
// Keeps a table's production index current: every tag gains, loses or moves the keys of the
// records the engine writes. Called by the engine under the table's write lock.
#include "platform/dbase/IndexKeeper.h"
#include "platform/dbase/MdxFile.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zuk {

class DbfFile;

class MdxKeeper : public IndexKeeper {
public:
    // Takes over an index opened for writing; `table` must outlive the keeper.
    MdxKeeper(DbfFile& table, std::unique_ptr<MdxFile> index);

    void writeBegins() override;
    void writesEnd() noexcept override;
    void recordAppended(quint32 row, const char* rec) override;
    void recordChanged(quint32 row, const char* oldRec, const char* newRec) override;
    void sync() override;

    // Under the write lock: unless the upkeep record shows the index current (see MdxFile.h),
    // rebuilds it from the table's records when a tag misses a card or holds a wrong key.
    // Returns true when it rebuilt.
    bool repairIfStale();
    // Full walks of the index since opening (the upkeep record could not vouch for it).
    int fullChecks() const { return m_fullChecks; }
    MdxFile& index() { return *m_index; }
    // Rebuilds done since opening (a stale index, or an edit whose old key was missing).
    int rebuilds() const { return m_rebuilds; }

private:
    void rebuild();
    void changeKeys(const std::function<void()>& change);
    void moveKeys(const QByteArray& before, const QByteArray& after, quint32 record);
    bool keysMatchRecords();
    bool looksCurrent();
    bool recordVouches(const MdxFile::Upkeep& u, quint32 more) const;
    bool holdsCard(quint32 row);
    std::optional<quint32> lowestOther(int tag, const QByteArray& key, quint32 record) const;

    DbfFile& m_table;
    std::unique_ptr<MdxFile> m_index;
    int m_rebuilds = 0;
    int m_fullChecks = 0;
    bool m_changing = false; // a run of changes is under way in this lock hold
    bool m_failed = false;   // a write's keys could not be written: the run is left unended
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
