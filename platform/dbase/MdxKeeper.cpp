#include "platform/dbase/MdxKeeper.h"

#include "platform/core/Exception.h"
#include "platform/core/SystemError.h"
#include "platform/dbase/DbfFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>

namespace zuk {

MdxKeeper::MdxKeeper(DbfFile& table, std::unique_ptr<MdxFile> index) : m_table(table), m_index(std::move(index)) {}

namespace {

// Cards past the upkeep record whose keys are looked up rather than walking every tag.
constexpr quint32 kFewCards = 16;

} // namespace

void MdxKeeper::writeBegins() {
    if (m_changing)
        return;
    m_index->refresh();
    // Another writer's run that never ended, or cards written by a program that ignores the index.
    if (!recordVouches(m_index->upkeep(), 0))
        repairIfStale();
    m_index->beginChanges();
    m_changing = true;
}

void MdxKeeper::writesEnd() noexcept {
    if (!m_changing)
        return;
    m_changing = false;
    if (m_failed)
        return; // left under way: the next writer walks the index and repairs it
    try {
        m_index->endChanges(m_table.recordCount(), m_table.lastUpdate());
    } catch (...) { // the record stays "under way": the next writer repairs
    }
}

// A failure leaves the run under way, so that the next writer repairs the index.
void MdxKeeper::changeKeys(const std::function<void()>& change) {
    writeBegins();
    try {
        change();
    } catch (...) {
        m_failed = true;
        throw;
    }
}

void MdxKeeper::recordAppended(quint32 row, const char* rec) {
    const QByteArray raw(rec, m_table.recordLength());
    changeKeys([&] {
        for (int i = 0; i < m_index->tagCount(); ++i)
            m_index->insert(i, m_index->keyOf(i, raw), row + 1, true);
    });
}

void MdxKeeper::recordChanged(quint32 row, const char* oldRec, const char* newRec) {
    // Copies first: reading other records may reuse the engine's buffer.
    const QByteArray before(oldRec, m_table.recordLength());
    const QByteArray after(newRec, m_table.recordLength());
    changeKeys([&] { moveKeys(before, after, row + 1); });
}

void MdxKeeper::moveKeys(const QByteArray& before, const QByteArray& after, quint32 record) {
    for (int i = 0; i < m_index->tagCount(); ++i) {
        const QByteArray oldKey = m_index->keyOf(i, before);
        const QByteArray newKey = m_index->keyOf(i, after);
        if (oldKey == newKey) // deleting or undeleting keeps the keys
            continue;
        if (m_index->tag(i).unique) {
            // The tag holds the first record of each key: the next one takes over the old key.
            if (m_index->find(i, oldKey) == record) {
                m_index->remove(i, oldKey, record);
                if (const auto next = lowestOther(i, oldKey, record))
                    m_index->insert(i, oldKey, *next);
            }
        } else if (!m_index->remove(i, oldKey, record)) {
            rebuild(); // the index was not the table's: build it again from the records as written
            return;
        }
        m_index->insert(i, newKey, record);
    }
}

void MdxKeeper::sync() { m_index->sync(); }

std::optional<quint32> MdxKeeper::lowestOther(int tag, const QByteArray& key, quint32 record) const {
    const quint32 count = m_table.recordCount();
    for (quint32 row = 0; row < count; ++row) {
        if (row + 1 == record)
            continue;
        if (m_index->keyOf(tag, m_table.rawRecord(row)) == key)
            return row + 1;
    }
    return std::nullopt;
}

void MdxKeeper::rebuild() {
    ++m_rebuilds;
    m_index->rebuild(m_table.recordCount(), [this](uint32_t record) { return m_table.rawRecord(record - 1); });
}

// Each tag's keys are those of the records as they are now (a writer killed between an edited
// card and its keys leaves the old key). Called once holdsRecords() found the counts right.
bool MdxKeeper::keysMatchRecords() {
    const quint32 count = m_table.recordCount();
    for (int i = 0; i < m_index->tagCount(); ++i) {
        const MdxFile::Tag& t = m_index->tag(i);
        const QList<MdxEntry> all = m_index->entries(i);
        if (t.unique) {
            QHash<QByteArray, quint32> first;
            for (quint32 row = 0; row < count; ++row) {
                const QByteArray key = m_index->keyOf(i, m_table.rawRecord(row));
                if (!first.contains(key))
                    first.insert(key, row + 1);
            }
            if (all.size() != first.size())
                return false;
            for (const MdxEntry& e : all)
                if (first.value(e.key) != e.record)
                    return false;
            continue;
        }
        std::vector<qsizetype> at(size_t(count) + 1, -1);
        for (qsizetype k = 0; k < all.size(); ++k)
            at[all[k].record] = k;
        for (quint32 row = 0; row < count; ++row) {
            const QByteArray key = m_index->keyOf(i, m_table.rawRecord(row));
            if (t.order.compare(key.constData(), all[at[row + 1]].key.constData()) != 0)
                return false;
        }
    }
    return true;
}

// The upkeep record vouches for the index, and every tag holds the keys of the cards past it and
// of the last card: a few page reads per tag.
bool MdxKeeper::looksCurrent() {
    const MdxFile::Upkeep u = m_index->upkeep();
    const quint32 count = m_table.recordCount();
    if (!recordVouches(u, kFewCards))
        return false;
    for (quint32 row = u.records; row < count; ++row)
        if (!holdsCard(row))
            return false;
    return count == 0 || holdsCard(count - 1);
}

// The run of changes recorded ended, with the cards of the table or up to `more` fewer, and the
// table was not written on a later day than the index.
bool MdxKeeper::recordVouches(const MdxFile::Upkeep& u, quint32 more) const {
    const quint32 count = m_table.recordCount();
    if (!u.known || u.writing || u.records > count || count - u.records > more)
        return false;
    return !(m_table.lastUpdate().isValid() && u.stamp.isValid() && m_table.lastUpdate() > u.stamp);
}

bool MdxKeeper::holdsCard(quint32 row) {
    const QByteArray rec = m_table.rawRecord(row);
    for (int i = 0; i < m_index->tagCount(); ++i) {
        const QByteArray key = m_index->keyOf(i, rec);
        if (m_index->tag(i).unique) {
            const auto first = m_index->find(i, key);
            if (!first || *first > row + 1)
                return false;
        } else if (!m_index->contains(i, key, row + 1, row + 1 == m_table.recordCount())) {
            return false;
        }
    }
    return true;
}

bool MdxKeeper::repairIfStale() {
    const quint32 count = m_table.recordCount();
    if (looksCurrent()) {
        if (m_index->upkeep().records != count)
            m_index->endChanges(count, m_table.lastUpdate());
        return false;
    }
    ++m_fullChecks;
    const bool stale = !(m_index->holdsRecords(count) && keysMatchRecords());
    if (stale)
        rebuild();
    m_index->endChanges(count, m_table.lastUpdate());
    return stale;
}

QString productionIndexPath(const QString& tablePath) {
    const QFileInfo table(tablePath);
    const QString wanted = table.completeBaseName() + QStringLiteral(".mdx");
    const QStringList names = table.dir().entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return table.dir().filePath(name);
    return QString();
}

QList<MdxColumn> mdxColumns(const DbfFile& table) {
    QList<MdxColumn> columns;
    for (const DbfColumn& c : table.columns())
        columns.append({c.name, c.type, c.offset, c.length});
    return columns;
}

void createProductionIndex(const QString& tablePath, const QList<MdxTagDef>& tags) {
    QList<MdxColumn> columns;
    QList<int> indexed;
    {
        DbfFile table;
        table.open(tablePath, DbfFile::OpenMode::Exclusive);
        if (table.hasProductionIndex())
            throw DatabaseError(QStringLiteral("La table « %1 » a déjà un index de production.")
                                    .arg(QFileInfo(tablePath).completeBaseName()));
        columns = mdxColumns(table);
        for (const MdxTagDef& t : tags)
            indexed.append(table.columnIndex(t.field));
        // Readers look for the index in lower case unless the table's whole name is upper case.
        const QFileInfo info(tablePath);
        const QString name = info.fileName();
        const QString ext = name == name.toUpper() ? QStringLiteral(".MDX") : QStringLiteral(".mdx");
        const QString indexPath = info.dir().filePath(info.completeBaseName() + ext);
        MdxFile::create(indexPath, columns, table.languageDriver(), tags, table.recordCount(),
                        [&](uint32_t record) { return table.rawRecord(record - 1); });
    }
    // The header flag, then the mark of each indexed field (descriptor byte 31).
    QFile file(tablePath);
    const auto writeFailed = [&] {
        throw DatabaseError(QStringLiteral("Impossible d'écrire la table « %1 » : %2.")
                                .arg(QFileInfo(tablePath).fileName(), fileReason(file)));
    };
    errno = 0;
    if (!file.open(QIODevice::ReadWrite))
        writeFailed();
    const auto put = [&](qint64 offset) {
        if (!file.seek(offset) || file.write("\x01", 1) != 1)
            writeFailed();
    };
    for (int col : indexed)
        if (col >= 0)
            put(32 + 32 * qint64(col) + 31);
    put(28);
    file.flush();
    file.close();
}

} // namespace zuk
