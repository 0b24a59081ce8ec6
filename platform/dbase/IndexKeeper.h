#pragma once
// Hook through which a table keeps its production index current. The engine calls the keeper
// under the table's write lock, after each record write and before the lock is released.
#include <QtGlobal>
#include <memory>

namespace zuk {

class DbfFile;

class IndexKeeper {
public:
    virtual ~IndexKeeper();
    // `row` is the 0-based position of the record (dBASE record number = row + 1);
    // `rec` points to the record's recordLength() bytes, deletion byte first.
    // Under the write lock, before a card is written; the first call of each lock hold re-reads
    // what other writers changed and repairs an index left stale.
    virtual void writeBegins() = 0;
    // Before the write lock is released, after writes: the index is current again.
    virtual void writesEnd() noexcept = 0;
    virtual void recordAppended(quint32 row, const char* rec) = 0;
    virtual void recordChanged(quint32 row, const char* oldRec, const char* newRec) = 0;
    // Flush the index to disk (called by DbfFile::sync() and on close).
    virtual void sync() = 0;
};

// Opens the production index of `table` (called by DbfFile::open when the header announces one).
// Returns null when the index cannot be kept; the table then refuses every write.
// May throw DatabaseError when the index is present but unusable.
std::unique_ptr<IndexKeeper> openProductionIndex(DbfFile& table, bool forWriting);

} // namespace zuk
