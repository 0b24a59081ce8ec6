/*
 * Keeps a multi-tag B-tree index file, addressed in 512-byte pages, in step with a table's
 * records. Loading reads the file header and then the tag headers, refusing a layout or key it
 * cannot maintain. Inserts and removals descend from a tag's root to a leaf through a node cache,
 * change nodes in memory and queue them, and flush() writes them in an order that keeps pointers
 * inside the file. A run of changes goes between beginChanges() and endChanges(). The in-memory
 * headers are both what gets written and what refresh() compares with the disk to notice other
 * writers. Creating and rebuilding share one routine that lays out a whole file from the records.
 */
#include "platform/dbase/MdxFile.h"

#include "platform/core/Exception.h"
#include "platform/core/SystemError.h"
#include "platform/dbase/DayStamp.h"

#include <QDate>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zuk {

namespace {

constexpr int kHeaderLength = 2048; // file header and tag table, pages 0-3
constexpr int kTagTable = 544;
constexpr int kTagEntry = 32;
// The table starts at byte 544 with 32-byte entries, so 47 of them end exactly at 544 + 47 * 32 =
// 2048, the header length.
constexpr int kMaxTags = 47;
// Descents count their levels against this bound, so a damaged file whose pointers form a loop
// ends in an error instead of an endless walk.
constexpr int kMaxDepth = 64;
constexpr uint32_t kAfterAll = 0xFFFFFFFFu; // record number that sorts after every equal key
// Tags are stored as owner tag + 1, at most 47, so 0xFF cannot be mistaken for one of them.
constexpr uint8_t kHeaderOwner = 0xFF;      // page owner: a tag header
// Checked between operations, so one operation may go past it. Half of it also limits the blocks
// waiting for flush().
constexpr size_t kCachedNodes = 4096;

// Our upkeep record in the reserved bytes of the file header (zero in other writers' files):
// 48-51 runs of changes made by our writers, 52-55 cards the index held when the last run
// ended, 56-59 the state, "ZKIC" when that run ended, "ZKIW" while one is under way.
constexpr int kChangesAt = 48;
constexpr int kRecordsAt = 52;
constexpr int kStateAt = 56;
// Ends just after the four state bytes (56 + 4), so the page count at 32, the date at 44 and the
// whole upkeep record take part in the comparison.
constexpr int kWatched = 60; // header bytes compared to see another writer's changes
constexpr int kHeaderSpan = 64 << 10; // header and tag headers read at once up to this
constexpr char kCurrent[] = "ZKIC";
constexpr char kWriting[] = "ZKIW";

// These four accessors do no bounds check: the caller must know that the buffer reaches off + 4 or
// off + 2.
uint32_t u32(const QByteArray& b, int off) { return qFromLittleEndian<quint32>(b.constData() + off); }
uint16_t u16(const QByteArray& b, int off) { return qFromLittleEndian<quint16>(b.constData() + off); }
void setU32(QByteArray& b, int off, uint32_t v) { qToLittleEndian<quint32>(v, b.data() + off); }
void setU16(QByteArray& b, int off, uint16_t v) { qToLittleEndian<quint16>(v, b.data() + off); }

// Takes the bytes before the first NUL, or all `max` bytes when there is none, so a field filled
// to its end is still read whole.
QString cString(const QByteArray& b, int off, int max) {
    const QByteArray s = b.mid(off, max);
    const qsizetype nul = s.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? s : s.left(nul)).trimmed();
}

void setDate(QByteArray& b, int off, const QDate& d) { putDayStamp(b.data() + off, d); }

// Returns 0 for a column that cannot carry a tag; create() refuses on it, and in readTags() it
// fails the comparison with the stored key type.
char tagKeyType(char columnType) {
    switch (columnType) {
    case 'C': return 'C';
    case 'N':
    case 'F': return 'N';
    case 'D': return 'D';
    default: return 0;
    }
}

// Text keys take the column's full width, while numeric and date keys have a fixed size: an N
// column of 5 or of 20 characters gives 12 bytes either way.
int keyLengthFor(char keyType, int columnLength) {
    return keyType == 'C' ? columnLength : keyType == 'N' ? 12 : 8;
}

// Bytes of one entry of a node: record or page number, then the key, rounded up to 4.
int itemLength(int keyLength) { return (keyLength + 4 + 3) / 4 * 4; }

// Ignores case and returns the first match, or -1 when no column has the name.
int columnNamed(const QList<MdxColumn>& columns, const QString& name) {
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// Opens a French sentence that the caller completes with the reason. The table is named after the
// index file's base name.
QString refusalPrefix(const QString& path) {
    return QStringLiteral("La table « %1 » ne peut pas être modifiée : ")
        .arg(QFileInfo(path).completeBaseName());
}

// The record must reach the end of the column, since the view is taken unchecked. Text keys are
// the raw field bytes, trailing blanks included, which is why their length equals the column
// width.
QByteArray columnKey(char keyType, const MdxColumn& c, const QByteArray& record) {
    const QByteArrayView field(record.constData() + c.offset, c.length);
    switch (keyType) {
    case 'N': return mdxNumericKey(field);
    case 'D': return mdxDateKey(field);
    default: return field.toByteArray();
    }
}

} // namespace

MdxFile::MdxFile(const QString& path, QList<MdxColumn> columns, uint8_t languageDriver, bool forWriting)
    : m_path(path), m_columns(std::move(columns)), m_languageDriver(languageDriver), m_forWriting(forWriting) {
    openFile();
    try {
        load();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the descriptor has to be
        // released here.
        closeFile();
        throw;
    }
}

// Does not flush: nodes still waiting in the cache are dropped, so endChanges() or sync() must
// come before the object goes.
MdxFile::~MdxFile() { closeFile(); }

// Blocks are read with pread and written with pwrite: a key written is in the page cache, where
// other processes and a later reader see it even if this one is killed the next moment.
void MdxFile::openFile() {
    const QByteArray native = QFile::encodeName(m_path);
    m_fd = ::open(native.constData(), (m_forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (m_fd < 0)
        throw DatabaseError(QStringLiteral("Impossible d'ouvrir l'index « %1 » : %2.")
                                .arg(QFileInfo(m_path).fileName(), systemReason(errno)));
}

// Can be called repeatedly: the mapping pointer and the descriptor are reset, and a second call
// finds nothing to release.
void MdxFile::closeFile() {
    unmapHead();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// The structure starts zeroed, so a failed fstat reads as an empty file, which readTags() then
// refuses as an incomplete header.
uint64_t MdxFile::fileSize() const {
    struct stat st{};
    ::fstat(m_fd, &st);
    return uint64_t(st.st_size);
}

// The header and the tag headers, read and written at every write-lock hold, are mapped when
// they lie in the first kHeaderSpan bytes, as usual: no system call for them.
void MdxFile::mapHead() {
    unmapHead();
    // The span runs from byte 0 to the end of the farthest tag header. With 1024-byte blocks and
    // tag headers at pages 4, 6 and 8 it is 8 * 512 + 1024 = 5120 bytes.
    uint64_t span = kHeaderLength;
    for (const Tag& t : m_tags)
        span = std::max(span, uint64_t(t.headerPage) * 512 + uint64_t(m_blockLength));
    // Touching mapped pages past the end of the file would kill the process with a bus error, so a
    // span larger than the file is not mapped.
    if (span > kHeaderSpan || span > m_size)
        return;
    void* p = ::mmap(nullptr, span, PROT_READ | (m_forWriting ? PROT_WRITE : 0), MAP_SHARED, m_fd, 0);
    if (p == MAP_FAILED)
        return; // read and written through calls instead
    m_head = static_cast<char*>(p);
    m_headSpan = span;
}

void MdxFile::unmapHead() {
    if (m_head)
        ::munmap(m_head, m_headSpan);
    m_head = nullptr;
    m_headSpan = 0;
}

// Returns exactly `length` bytes or throws. The mapped path copies too, so the result stays valid
// after the mapping is dropped.
QByteArray MdxFile::readAt(uint64_t offset, int length) const {
    if (m_head && offset + uint64_t(length) <= m_headSpan)
        return QByteArray(m_head + offset, length);
    QByteArray bytes(length, Qt::Uninitialized);
    qsizetype done = 0;
    // pread may deliver less than asked, so the loop goes on from what has arrived; an interrupted
    // call is simply repeated.
    while (done < length) {
        const ssize_t r = ::pread(m_fd, bytes.data() + done, size_t(length - done), off_t(offset + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            throw DatabaseError(QStringLiteral("Impossible de lire l'index « %1 » : %2.")
                                    .arg(QFileInfo(m_path).fileName(), systemReason(errno)));
        // Zero means end of file: the header promised a block that the file does not contain.
        if (r == 0)
            damaged(QStringLiteral("fichier tronqué"));
        done += r;
    }
    return bytes;
}

void MdxFile::writeAt(uint64_t offset, const char* bytes, qsizetype length) {
    // The mapping lies within the current file size, so a write through it cannot make the file
    // grow and m_size needs no update.
    if (m_head && offset + uint64_t(length) <= m_headSpan) {
        std::memcpy(m_head + offset, bytes, size_t(length));
        return;
    }
    qsizetype done = 0;
    while (done < length) {
        const ssize_t r = ::pwrite(m_fd, bytes + done, size_t(length - done), off_t(offset + done));
        if (r < 0 && errno == EINTR)
            continue;
        // A write that accepts zero bytes counts as a failure too, otherwise the loop would not
        // end.
        if (r <= 0)
            throw DatabaseError(QStringLiteral("Impossible d'écrire l'index « %1 » : %2.")
                                    .arg(QFileInfo(m_path).fileName(), systemReason(errno)));
        done += r;
    }
    // Our own growth is recorded here, so that the next refresh() does not take it for another
    // writer's change and reload everything.
    m_size = std::max(m_size, offset + uint64_t(length));
}

void MdxFile::writeAt(uint64_t offset, const QByteArray& bytes) { writeAt(offset, bytes.constData(), bytes.size()); }

// Does not return. Callers rely on that and use the checked values right after the test.
void MdxFile::damaged(const QString& what) const {
    throw DatabaseError(refusalPrefix(m_path) + QStringLiteral("son index « %1 » est endommagé (%2).")
                                                    .arg(QFileInfo(m_path).fileName(), what));
}

// A load that fails leaves no tags, and the next refresh() loads again.
void MdxFile::load() {
    try {
        m_loaded = false;
        readTags();
        m_loaded = true;
    } catch (...) {
        m_tags.clear();
        m_tagHeaders.clear();
        throw;
    }
}

// Drops everything cached, including changes still waiting for flush(), so a reload belongs
// between runs of changes and not inside one.
void MdxFile::readTags() {
    unmapHead();
    m_nodes.clear();
    m_dirty.clear();
    m_fresh.clear();
    m_newBlocks.clear();
    m_changedBlocks.clear();
    m_changedTags.clear();
    m_tags.clear();
    m_tagHeaders.clear();

    m_size = fileSize();
    if (m_size < kHeaderLength)
        damaged(QStringLiteral("en-tête incomplet"));
    m_header = readAt(0, kHeaderLength);
    const QString refuse = refusalPrefix(m_path);
    const QString file = QFileInfo(m_path).fileName();

    if (uint8_t(m_header[0]) != 2)
        throw DatabaseError(refuse + QStringLiteral("son index « %1 » est d'une autre version (%2).")
                                         .arg(file).arg(uint8_t(m_header[0])));
    m_pagesPerBlock = u16(m_header, 20);
    m_blockLength = u16(m_header, 22);
    // Every page-to-byte calculation rests on this relation: 2 pages per block must go with a
    // block length of 1024.
    if (m_pagesPerBlock < 1 || m_pagesPerBlock > 63 || m_blockLength != m_pagesPerBlock * 512)
        damaged(QStringLiteral("taille de bloc %1").arg(m_blockLength));
    const int tagCount = u16(m_header, 28);
    if (u16(m_header, 26) != kTagEntry || tagCount > kMaxTags)
        damaged(QStringLiteral("table des étiquettes"));
    // A driver of 0 is accepted with any table. Otherwise it must match, because the table's
    // driver selects the character weights, and keys sorted with other weights would not be found
    // where the search looks for them.
    const uint8_t driver = uint8_t(m_header[31]);
    if (driver != 0 && driver != m_languageDriver)
        throw DatabaseError(refuse + QStringLiteral("son index « %1 » a le pilote de langue 0x%2, la table 0x%3.")
                                         .arg(file)
                                         .arg(driver, 2, 16, QLatin1Char('0'))
                                         .arg(m_languageDriver, 2, 16, QLatin1Char('0')));
    m_pageCount = u32(m_header, 32);
    // The file may be longer than the pages it counts, but not shorter. The first four pages are
    // the header itself.
    if (uint64_t(m_pageCount) * 512 > m_size || m_pageCount < 4)
        damaged(QStringLiteral("nombre de pages"));
    m_owner.clear();

    for (int i = 0; i < tagCount; ++i) {
        const int e = kTagTable + kTagEntry * i;
        Tag t;
        t.headerPage = u32(m_header, e);
        t.name = cString(m_header, e + 4, 11);
        const char entryType = m_header[e + 20];
        if (!blockInFile(t.headerPage))
            damaged(QStringLiteral("étiquette %1").arg(t.name));
        if (m_owner.count(t.headerPage)) // another tag's header
            damaged(QStringLiteral("étiquette %1").arg(t.name));
        // Claimed before any node is read, so a node whose child pointer leads to a tag header is
        // refused by decodeNode().
        own(t.headerPage, kHeaderOwner);
        QByteArray th = readAt(uint64_t(t.headerPage) * 512, m_blockLength);
        t.root = u32(th, 0);
        const uint8_t format = uint8_t(th[8]);
        t.keyType = th[9];
        t.keyLength = u16(th, 12);
        t.maxKeys = u16(th, 14);
        t.item = u16(th, 18);
        // The same bits that create() sets: 0x08 for descending, 0x40 for unique.
        t.descending = format & 0x08;
        t.unique = format & 0x40;
        t.expression = cString(th, 24, 220);
        // The key type is stored both in the tag table and in the tag header, and the two must
        // agree.
        if (t.keyType != entryType || (t.keyType != 'C' && t.keyType != 'N' && t.keyType != 'D'))
            damaged(QStringLiteral("type de clé de l'étiquette %1").arg(t.name));
        const bool lengthOk = t.keyType == 'C' ? t.keyLength >= 1 && t.keyLength <= 100
                                               : t.keyLength == (t.keyType == 'N' ? 12 : 8);
        // The entry size is recomputed rather than believed: a 10-byte key needs (10 + 4 + 3) / 4
        // * 4 = 16 bytes. At least 2 keys are required because an interior node is held to maxKeys
        // - 1 entries, and with 1 it could not have two children.
        if (!lengthOk || t.item != itemLength(t.keyLength) || t.maxKeys < 2
            || t.maxKeys > (m_blockLength - 8) / t.item || !blockInFile(t.root))
            damaged(QStringLiteral("en-tête de l'étiquette %1").arg(t.name));
        if (format & 0x20)
            throw DatabaseError(refuse + QStringLiteral("l'étiquette %1 de son index a une option inconnue.").arg(t.name));
        // insert() adds whatever record it is given without testing a condition, so a tag meant to
        // hold only some of the records could not be kept right.
        if (uint8_t(th[245]) == 1)
            throw DatabaseError(refuse + QStringLiteral("l'étiquette %1 de son index a un filtre.").arg(t.name));
        // Keys are cut straight from the record's bytes and nothing here evaluates expressions, so
        // only a plain field name will do: a key such as UPPER(NAME) is refused.
        t.column = columnNamed(m_columns, t.expression);
        if (t.column < 0)
            throw DatabaseError(refuse + QStringLiteral("la clé « %1 » de l'étiquette %2 n'est pas un nom de champ.")
                                             .arg(t.expression, t.name));
        const MdxColumn& col = m_columns[t.column];
        // This also guarantees that columnKey() takes a field of exactly keyLength bytes for a
        // text tag, which the node code copies without checking again.
        if (tagKeyType(col.type) != t.keyType || keyLengthFor(t.keyType, col.length) != t.keyLength)
            throw DatabaseError(refuse + QStringLiteral("l'étiquette %1 ne correspond pas au champ %2.")
                                             .arg(t.name, col.name));
        const std::array<uint8_t, 256>* weights = nullptr;
        if (t.keyType == 'C') {
            // Only text keys need weights, so an unknown language driver does not stop a table
            // whose tags are all numeric or date.
            weights = mdxCollation(m_languageDriver);
            if (!weights)
                throw DatabaseError(refuse + QStringLiteral("l'étiquette %1 classe les caractères selon un pilote "
                                                            "de langue que nous ne connaissons pas (0x%2).")
                                                 .arg(t.name)
                                                 .arg(m_languageDriver, 2, 16, QLatin1Char('0')));
        }
        t.order = MdxKeyOrder(t.keyType, t.keyLength, weights, t.descending);
        m_tags.push_back(t);
        m_tagHeaders.push_back(th);
    }
    // Comes last because the span depends on the tag header pages just read. Until then reads go
    // through pread.
    mapHead();
}

int MdxFile::tagIndex(const QString& name) const {
    for (size_t i = 0; i < m_tags.size(); ++i)
        if (m_tags[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Takes a whole record, not a field. Built files get their keys from the same columnKey(), so a
// key computed here matches the stored ones.
QByteArray MdxFile::keyOf(int tag, const QByteArray& record) const {
    const Tag& t = m_tags[size_t(tag)];
    return columnKey(t.keyType, m_columns[t.column], record);
}

void MdxFile::refresh() {
    // Another process may have rebuilt the file (ours is then unlinked) or changed it in place:
    // then its size, its header (our writers count every run of changes there) or a tag header
    // (root, pages, change counter) differ.
    struct stat st{};
    ::fstat(m_fd, &st);
    // The descriptor would go on reading the old, unlinked file without any error. Reopening by
    // path reaches the file that replaced it.
    if (st.st_nlink == 0) {
        closeFile();
        openFile();
        load();
        return;
    }
    bool same = m_loaded && uint64_t(st.st_size) == m_size && uint64_t(st.st_size) >= kHeaderLength;
    if (same) {
        // The header and the tag headers in one read when they lie close together, as usual.
        uint64_t span = kWatched;
        // The first 24 bytes of a tag header cover the fields flush() changes: the root at 0, the
        // page total at 4 and the change counter at 20.
        for (const Tag& t : m_tags)
            span = std::max(span, uint64_t(t.headerPage) * 512 + 24);
        const bool together = span <= kHeaderSpan && span <= m_size;
        // When the tag headers lie too far apart, only the watched header bytes are read here and
        // each tag header gets its own read below.
        const QByteArray head = readAt(0, together ? int(span) : kWatched);
        same = QByteArrayView(head).first(kWatched) == QByteArrayView(m_header).first(kWatched);
        for (size_t i = 0; same && i < m_tags.size(); ++i) {
            const uint64_t at = uint64_t(m_tags[i].headerPage) * 512;
            const QByteArray th = together ? head.mid(qsizetype(at), 24) : readAt(at, 24);
            same = th == QByteArrayView(m_tagHeaders[i]).first(24);
        }
    }
    if (!same)
        load();
}

// Reads the header in memory, so it is as fresh as the last refresh(). When `known` is false the
// state bytes are not ours, and the record count must not be relied on.
MdxFile::Upkeep MdxFile::upkeep() const {
    Upkeep u;
    const QByteArrayView state = QByteArrayView(m_header).sliced(kStateAt, 4);
    u.known = state == kCurrent || state == kWriting;
    u.writing = state == kWriting;
    u.records = u32(m_header, kRecordsAt);
    u.stamp = dayStamp(m_header.constData() + 44);
    return u;
}

// Must come before the first change: the writing mark reaches the file at once, so a process that
// dies during the run leaves it behind for the next one to find.
void MdxFile::beginChanges() {
    // Only a difference matters to refresh(), so wrapping from the largest value to 0 does no
    // harm.
    setU32(m_header, kChangesAt, u32(m_header, kChangesAt) + 1);
    std::memcpy(m_header.data() + kStateAt, kWriting, 4);
    // One write of 60 - 48 = 12 bytes covers the run counter, the record count and the state.
    writeAt(kChangesAt, m_header.constData() + kChangesAt, kWatched - kChangesAt);
}

void MdxFile::endChanges(uint32_t records, const QDate& tableDate) {
    // Every node and tag header has to be written before the state says current; the other order
    // could mark an incomplete index as good.
    flush();
    // The stamp is never earlier than the table's own date, even when this machine's clock is
    // behind it.
    setDate(m_header, 44, std::max(currentDay(), tableDate));
    setU32(m_header, kRecordsAt, records);
    std::memcpy(m_header.data() + kStateAt, kCurrent, 4);
    writeAt(44, m_header.constData() + 44, kWatched - 44);
}

// --- nodes ---

// A node is used only once its key count fits the tag's entries in the block and every child
// is a block of the file that no other tag and no tag header claims.
MdxFile::Node MdxFile::decodeNode(const Tag& t, uint32_t page, const QByteArray& b) const {
    Node n;
    n.page = page;
    // The tag number comes from the address, so `t` must be an element of m_tags and not a copy.
    n.tag = int(&t - m_tags.data());
    const auto bad = [&] { damaged(QStringLiteral("nœud %1 de l'étiquette %2").arg(page).arg(t.name)); };
    if (b.size() != m_blockLength)
        bad();
    const uint32_t count = u32(b, 0);
    if (count > uint32_t(t.maxKeys) || 8 + qint64(count) * t.item > m_blockLength)
        bad();
    const int after = 8 + int(count) * t.item;
    // No flag tells leaves apart. An interior node has one more child pointer after its last
    // entry; a leaf has zero there. With 16-byte entries and a count of 3, the word at 8 + 3 * 16
    // = 56 decides. A node with maxKeys entries is taken for a leaf, which is why interior nodes
    // must stay below that.
    n.leaf = !(int(count) < t.maxKeys && after + 4 <= m_blockLength && u32(b, after) != 0);
    // An interior node has one more pointer than it has keys: the last child has no counted entry
    // and takes every key above the others.
    n.ptr.resize(count + (n.leaf ? 0 : 1));
    n.keys.resize(int(count) * t.keyLength);
    for (int i = 0; i < int(count); ++i) {
        const int off = 8 + i * t.item;
        n.ptr[size_t(i)] = u32(b, off);
        std::memcpy(n.keys.data() + i * t.keyLength, b.constData() + off + 4, size_t(t.keyLength));
    }
    if (!n.leaf) {
        n.ptr.back() = u32(b, after);
        // The key beside the last pointer is not counted and searches do not use it. It is kept so
        // that rewriting the node does not lose it.
        if (after + 4 + t.keyLength <= m_blockLength)
            n.lastKey = b.mid(after + 4, t.keyLength);
        // Checked before the node is used, so a descent cannot leave the file, enter another tag
        // or step straight back onto the same page.
        for (uint32_t child : n.ptr)
            if (child == page || !blockInFile(child) || !ownedBy(child, n.tag))
                bad();
    }
    return n;
}

bool MdxFile::blockInFile(uint32_t page) const {
    // Pages 0 to 3 are the file header. With 2-page blocks and 10 pages, page 8 is the last valid
    // block. The sum is done in 64 bits so that a wild page number cannot wrap round and pass.
    return page >= 4 && uint64_t(page) + uint64_t(m_pagesPerBlock) <= m_pageCount;
}

// Owner of each page met since the cache was last emptied: 0 not known, tag + 1, or
// kHeaderOwner for a tag header.
bool MdxFile::ownedBy(uint32_t page, int tag) const {
    const auto it = m_owner.find(page);
    const uint8_t o = it == m_owner.end() ? 0 : it->second;
    // A page not met before passes; keep() records its owner once the node is cached.
    return o == 0 || o == uint8_t(tag + 1);
}

void MdxFile::own(uint32_t page, uint8_t owner) {
    m_owner[page] = owner;
}

void MdxFile::encodeNode(const Tag& t, const Node& n, char* b) const {
    // The zeros are part of the format: decodeNode() recognises a leaf by the zero word after its
    // last entry, so old bytes left there would turn it into an interior node.
    std::memset(b, 0, size_t(m_blockLength));
    const int count = n.count();
    qToLittleEndian<quint32>(uint32_t(count), b);
    for (int i = 0; i < count; ++i) {
        const int off = 8 + i * t.item;
        qToLittleEndian<quint32>(n.ptr[size_t(i)], b + off);
        std::memcpy(b + off + 4, n.keys.constData() + i * t.keyLength, size_t(t.keyLength));
    }
    if (!n.leaf) {
        const int after = 8 + count * t.item;
        qToLittleEndian<quint32>(n.ptr.back(), b + after);
        // It fits because an interior node has at most maxKeys - 1 entries, which leaves room for
        // one more whole entry.
        if (n.lastKey.size() == t.keyLength)
            std::memcpy(b + after + 4, n.lastKey.constData(), size_t(t.keyLength));
    }
}

// The reference stays valid while other nodes are loaded, because the map holds pointers to
// separately allocated nodes. It ends when trimCache() or a reload empties the cache.
MdxFile::Node& MdxFile::node(const Tag& t, uint32_t page) {
    if (const auto it = m_nodes.find(page); it != m_nodes.end()) {
        if (it->second->tag != int(&t - m_tags.data()))
            damaged(QStringLiteral("page %1 de l'étiquette %2").arg(page).arg(t.name));
        return *it->second;
    }
    return keep(readNode(t, page));
}

// Reads from disk without caching or claiming the page, so a page with unwritten changes must be
// taken from the cache instead.
MdxFile::Node MdxFile::readNode(const Tag& t, uint32_t page) const {
    if (!blockInFile(page) || !ownedBy(page, int(&t - m_tags.data())))
        damaged(QStringLiteral("page %1 de l'étiquette %2").arg(page).arg(t.name));
    return decodeNode(t, page, readAt(uint64_t(page) * 512, m_blockLength));
}

MdxFile::Node& MdxFile::keep(Node&& n) {
    own(n.page, uint8_t(n.tag + 1));
    auto& slot = m_nodes[n.page];
    slot = std::make_unique<Node>(std::move(n));
    return *slot;
}

// Between operations, a cache grown past its bound is emptied: memory stays flat however large
// the index, and the nodes near the roots come back with the next reads.
void MdxFile::trimCache() {
    // Runs at the start of an operation, before any node reference is taken, since clearing the
    // cache would leave such references dangling.
    if (m_nodes.size() <= kCachedNodes || !m_dirty.empty() || !m_fresh.empty())
        return;
    // The queues hold only page numbers; the changed contents live in the cached nodes and must be
    // written before those go.
    flush();
    m_nodes.clear();
    for (auto it = m_owner.begin(); it != m_owner.end();) // the tag headers stay known
        it = it->second == kHeaderOwner ? std::next(it) : m_owner.erase(it);
}

// Equal keys are ordered by record number, ascending even in a descending tag. Each (key, record)
// pair thus has one exact place, which lets remove() find a single record among many equal keys.
int MdxFile::compareEntry(const Tag& t, const char* keyA, uint32_t recA, const char* keyB, uint32_t recB) const {
    const int c = t.order.compare(keyA, keyB);
    if (c != 0)
        return c;
    return recA < recB ? -1 : recA > recB ? 1 : 0;
}

// Follows the last pointers down to the final entry of the subtree. When the subtree's greatest
// key is the one sought, that entry carries the highest record number the subtree holds for it.
uint32_t MdxFile::greatestRecord(const Tag& t, uint32_t page, int depth) {
    for (;; ++depth) {
        if (depth > kMaxDepth)
            damaged(QStringLiteral("boucle dans l'étiquette %1").arg(t.name));
        const Node& n = node(t, page);
        if (n.leaf)
            return n.ptr.empty() ? 0 : n.ptr.back();
        page = n.ptr.back();
    }
}

// Walks down to the leaf where (key, record) belongs; `pos` = first entry not below it.
// record 0 seeks the first entry of the key, kAfterAll the place after its last one.
MdxFile::Node& MdxFile::descend(const Tag& t, const char* key, uint32_t record, std::vector<Step>& path, int& pos) {
    // The path receives each interior page with the child taken, but not the leaf. Splits and
    // removals use it to reach the parents, since nodes hold no upward pointer.
    path.clear();
    uint32_t page = t.root;
    const int L = t.keyLength;
    for (int depth = 0;; ++depth) {
        if (depth > kMaxDepth)
            damaged(QStringLiteral("boucle dans l'étiquette %1").arg(t.name));
        Node& n = node(t, page);
        const int count = n.count();
        const char* keys = n.keys.constData();
        if (n.leaf) {
            // Finds the first entry not below the pair. `pos` equals the count when all entries
            // are below it, so callers must test it before reading the entry.
            int lo = 0, hi = count;
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (compareEntry(t, keys + mid * L, n.ptr[size_t(mid)], key, record) < 0)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            pos = lo;
            return n;
        }
        // Children whose greatest key equals the key hold its entries in record order.
        const auto bound = [&](bool strict) {
            // Non-strict stops at the first child whose greatest key is not below the key, strict
            // at the first one above it. For greatest keys 10, 20, 20, 30 and key 20 the results
            // are 1 and 3. A result equal to the count means the last child.
            int lo = 0, hi = count;
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                const int c = t.order.compare(keys + mid * L, key);
                if (c < 0 || (strict && c == 0))
                    lo = mid + 1;
                else
                    hi = mid;
            }
            return lo;
        };
        int i;
        if (record == 0) {
            i = bound(false);
        } else if (record == kAfterAll) {
            i = bound(true);
        } else { // the first of those children that reaches the record
            // Continuing with key 20 and children 1 and 2: if they end on records 7 and 15, record
            // 12 goes to child 2 and record 20 passes both and goes to child 3.
            int lo = bound(false), hi = bound(true);
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (greatestRecord(t, n.ptr[size_t(mid)], depth + 1) < record)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            i = lo;
        }
        path.push_back({page, i});
        page = n.ptr[size_t(i)];
    }
}

// Extends the file only in memory; flush() writes the block and then the new count. With 2-page
// blocks and 10 pages it returns page 10 and the count becomes 12. Blocks dropped by removals are
// not reused.
uint32_t MdxFile::allocate() {
    const uint32_t page = m_pageCount;
    m_pageCount += uint32_t(m_pagesPerBlock);
    m_fresh.push_back(page);
    return page;
}

// A page is listed once. The linear search is cheap because one operation changes only a few
// nodes.
void MdxFile::touch(const Node& n) {
    if (std::find(m_dirty.begin(), m_dirty.end(), n.page) == m_dirty.end())
        m_dirty.push_back(n.page);
}

// Splits an overfull node and, as needed, its ancestors: the old page keeps the first half,
// a new block takes the rest, the parent gains an entry for the old page.
void MdxFile::splitUp(Tag& t, Node* cur, std::vector<Step>& path) {
    const int L = t.keyLength;
    for (;;) {
        // An interior node with maxKeys entries would be read back as a leaf by decodeNode(),
        // hence the lower limit.
        const int limit = cur->leaf ? t.maxKeys : t.maxKeys - 1; // interior nodes never full
        if (cur->count() <= limit)
            return;
        Node right;
        right.page = allocate();
        right.tag = cur->tag;
        right.leaf = cur->leaf;
        QByteArray leftGreatest;
        if (cur->leaf) {
            // With maxKeys 4, a leaf that reached 5 entries keeps 3 and gives 2 to the new block;
            // its third key goes up to the parent.
            const int keep = (cur->count() + 1) / 2;
            right.ptr.assign(cur->ptr.begin() + keep, cur->ptr.end());
            right.keys = cur->keys.mid(keep * L);
            cur->ptr.resize(size_t(keep));
            cur->keys.truncate(keep * L);
            leftGreatest = cur->keys.mid((keep - 1) * L, L);
        } else {
            const int children = cur->count() + 1;
            // With maxKeys 4, an interior node that reached 4 keys and 5 children keeps 3 children
            // and 2 keys. The third key moves up to name the left half, and the right half gets 2
            // children and 1 key.
            const int keep = (children + 1) / 2;
            right.ptr.assign(cur->ptr.begin() + keep, cur->ptr.end());
            right.keys = cur->keys.mid(keep * L);
            right.lastKey = cur->lastKey;
            leftGreatest = cur->keys.mid((keep - 1) * L, L);
            cur->ptr.resize(size_t(keep));
            cur->keys.truncate((keep - 1) * L);
            cur->lastKey = leftGreatest;
        }
        const uint32_t leftPage = cur->page;
        touch(*cur);
        touch(keep(std::move(right)));
        // `right` has been moved into the cache, so its page number is taken from the last
        // allocation.
        const uint32_t rightPage = m_fresh.back();
        // An empty path means the root itself was split. The tree gains a level, and
        // writeChanges() copies the new root page into the tag header.
        if (path.empty()) {
            Node root;
            root.page = allocate();
            root.tag = cur->tag;
            root.leaf = false;
            root.ptr = {leftPage, rightPage};
            root.keys = leftGreatest;
            t.root = root.page;
            touch(keep(std::move(root)));
            return;
        }
        const Step s = path.back();
        path.pop_back();
        Node& parent = node(t, s.page);
        // The right half still ends on the old greatest key, so it takes over the existing entry
        // and only the left half needs a new one. This also holds for the last child, which has no
        // key to update.
        parent.ptr[size_t(s.child)] = rightPage;
        parent.ptr.insert(parent.ptr.begin() + s.child, leftPage);
        parent.keys.insert(s.child * L, leftGreatest);
        touch(parent);
        cur = &parent;
    }
}

// The subtree at the end of `path` now ends on `greatest`: update the entry that names it.
void MdxFile::fixGreatest(const Tag& t, std::vector<Step> path, QByteArray greatest) {
    // A last child has no key in its parent, so the climb goes on to the first ancestor that names
    // the subtree. If there is none, the change lies at the end of the tag and no entry needs
    // correcting.
    while (!path.empty()) {
        const Step s = path.back();
        path.pop_back();
        Node& p = node(t, s.page);
        if (s.child < p.count()) {
            p.keys.replace(s.child * t.keyLength, t.keyLength, greatest);
            touch(p);
            return;
        }
    }
}

// The child at the end of `path` is empty: drop it from its parent, and so on upwards.
void MdxFile::removeChild(Tag& t, std::vector<Step>& path) {
    const int L = t.keyLength;
    while (!path.empty()) {
        const Step s = path.back();
        path.pop_back();
        Node& p = node(t, s.page);
        const int count = p.count();
        touch(p);
        // The next child takes over the range of the one removed, so no other key has to change.
        if (s.child < count) {
            p.ptr.erase(p.ptr.begin() + s.child);
            p.keys.remove(s.child * L, L);
            return;
        }
        if (count == 0) { // its only child: the node goes too
            // The root emptied completely: it turns into an empty leaf on the same page, so the
            // tag keeps a valid root.
            if (path.empty()) {
                p.leaf = true;
                p.ptr.clear();
                p.keys.clear();
                p.lastKey.clear();
                return;
            }
            continue;
        }
        // The last child goes, so the one before it becomes last: its key leaves the counted
        // entries, and the ancestors are told that the subtree now ends on it.
        const QByteArray greatest = p.keys.mid((count - 1) * L, L);
        p.ptr.pop_back();
        p.keys.truncate((count - 1) * L);
        p.lastKey = greatest;
        fixGreatest(t, path, greatest);
        return;
    }
}

// The nodes an operation changed wait in the cache for flush(), which the end of a run of
// changes calls (a run that dies unended leaves the upkeep record saying so).
void MdxFile::writeChanges(Tag& t) {
    if (m_dirty.empty() && m_fresh.empty())
        return;
    // New pages are flagged first. They usually appear in m_dirty too, and the flag keeps the next
    // loop from queuing them again as changed blocks.
    for (uint32_t page : m_fresh) {
        m_nodes.at(page)->unwritten = true;
        m_newBlocks.push_back(page);
    }
    for (uint32_t page : m_dirty) {
        Node& n = *m_nodes.at(page);
        if (!n.unwritten) {
            n.unwritten = true;
            m_changedBlocks.push_back(page);
        }
    }
    const size_t tagNo = size_t(&t - m_tags.data());
    QByteArray& th = m_tagHeaders[tagNo];
    setU32(th, 0, t.root);
    // The tag's page total grows with each block allocated; blocks dropped by removals are not
    // subtracted.
    setU32(th, 4, u32(th, 4) + uint32_t(m_fresh.size() * size_t(m_pagesPerBlock)));
    m_changedTags.resize(m_tags.size(), false);
    m_changedTags[tagNo] = true;
    m_dirty.clear();
    m_fresh.clear();
    // Keeps a long run from piling up unwritten nodes. The state in the header still says writing
    // after such an early flush.
    if (m_newBlocks.size() + m_changedBlocks.size() > kCachedNodes / 2)
        flush();
}

// New blocks first, then the page count that covers them, then the nodes that point to them,
// then the tag headers: a process killed midway leaves a tree that misses keys, never one that
// points outside the file.
void MdxFile::flush() {
    // Blocks that follow each other in the file go out in one write.
    const auto write = [&](std::vector<uint32_t>& pages) {
        // Sorting brings neighbours together. With 2-page blocks, pages 10, 12 and 20 become one
        // 2048-byte write at offset 5120 and one of 1024 bytes at 10240.
        std::sort(pages.begin(), pages.end());
        for (size_t i = 0; i < pages.size();) {
            size_t end = i + 1;
            while (end < pages.size() && pages[end] == pages[end - 1] + uint32_t(m_pagesPerBlock))
                ++end;
            m_block.resize(qsizetype(end - i) * m_blockLength);
            for (size_t k = i; k < end; ++k) {
                Node& n = *m_nodes.at(pages[k]);
                encodeNode(m_tags[size_t(n.tag)], n, m_block.data() + qsizetype(k - i) * m_blockLength);
                n.unwritten = false;
            }
            writeAt(uint64_t(pages[i]) * 512, m_block);
            i = end;
        }
        pages.clear();
    };
    write(m_newBlocks);
    // Skipped when nothing was allocated. The count must reach the file before the nodes written
    // next, because a reader refuses a child page beyond it.
    if (u32(m_header, 32) != m_pageCount) {
        setU32(m_header, 32, m_pageCount);
        writeAt(32, m_header.constData() + 32, 4);
    }
    write(m_changedBlocks);
    // Tag headers in consecutive blocks (the layout we create) go out whole in one write.
    std::vector<size_t> changed;
    for (size_t i = 0; i < m_changedTags.size(); ++i)
        if (m_changedTags[i]) {
            QByteArray& th = m_tagHeaders[i];
            // One step per flush, wrapping from 255 to 0, lets other processes see a change even
            // when the root page stays the same.
            th[20] = char(uint8_t(th[20]) + 1);
            changed.push_back(i);
        }
    std::sort(changed.begin(), changed.end(),
              [&](size_t a, size_t b) { return m_tags[a].headerPage < m_tags[b].headerPage; });
    for (size_t i = 0; i < changed.size();) {
        size_t end = i + 1;
        while (end < changed.size()
               && m_tags[changed[end]].headerPage == m_tags[changed[end - 1]].headerPage + uint32_t(m_pagesPerBlock))
            ++end;
        const uint64_t at = uint64_t(m_tags[changed[i]].headerPage) * 512;
        // For a single header, the 24 bytes that can have changed are enough. A joined write has
        // to carry each block whole, because it also covers the bytes between them.
        if (end - i == 1) {
            writeAt(at, m_tagHeaders[changed[i]].constData(), 24);
        } else {
            m_block.clear();
            for (size_t k = i; k < end; ++k)
                m_block.append(m_tagHeaders[changed[k]]);
            writeAt(at, m_block);
        }
        i = end;
    }
    m_changedTags.clear();
}

// `key` must have the tag's key length. In a tag that is not unique, nothing checks whether the
// pair is already present, so inserting it twice stores it twice.
void MdxFile::insert(int tag, const QByteArray& key, uint32_t record, bool highest) {
    trimCache();
    Tag& t = m_tags[size_t(tag)];
    Q_ASSERT(key.size() == t.keyLength);
    std::vector<Step> path;
    int pos = 0;
    if (t.unique) {
        Node& n = descend(t, key.constData(), 0, path, pos);
        if (pos < n.count() && t.order.compare(n.keys.constData() + pos * t.keyLength, key.constData()) == 0) {
            // A unique tag keeps the lowest record of each key: if record 9 holds it, inserting 5
            // replaces the 9, while inserting 12 changes nothing.
            if (n.ptr[size_t(pos)] > record) { // the lower record holds the key
                n.ptr[size_t(pos)] = record;
                touch(n);
                writeChanges(t);
            }
            return;
        }
    }
    // `highest` is the caller's promise that no entry of this key has a greater record, as for an
    // appended one. The descent then goes straight past the equal keys without looking up the last
    // record of each child.
    Node& leaf = descend(t, key.constData(), highest ? kAfterAll : record, path, pos);
    leaf.ptr.insert(leaf.ptr.begin() + pos, record);
    leaf.keys.insert(pos * t.keyLength, key);
    touch(leaf);
    splitUp(t, &leaf, path);
    writeChanges(t);
}

// Returns false and changes nothing when the exact pair is absent. In a unique tag this includes a
// key held by another record.
bool MdxFile::remove(int tag, const QByteArray& key, uint32_t record) {
    trimCache();
    Tag& t = m_tags[size_t(tag)];
    std::vector<Step> path;
    int pos = 0;
    Node& leaf = descend(t, key.constData(), record, path, pos);
    const int L = t.keyLength;
    if (pos >= leaf.count() || leaf.ptr[size_t(pos)] != record
        || t.order.compare(leaf.keys.constData() + pos * L, key.constData()) != 0)
        return false;
    leaf.ptr.erase(leaf.ptr.begin() + pos);
    leaf.keys.remove(pos * L, L);
    touch(leaf);
    // An emptied leaf is removed from its parent, unless it is the root, which may stay empty. If
    // only the leaf's last entry went, the ancestors must learn its new greatest key.
    if (leaf.count() == 0 && !path.empty())
        removeChild(t, path);
    else if (pos == leaf.count() && pos > 0)
        fixGreatest(t, path, leaf.keys.mid((pos - 1) * L, L));
    // A root left with a single child gives way to it.
    for (Node* root = &node(t, t.root); !root->leaf && root->count() == 0; root = &node(t, t.root))
        t.root = root->ptr.front();
    // Runs after the root may have moved down to its single child, so the tag header gets the
    // final root page.
    writeChanges(t);
    return true;
}

// Seeks record 0, below every real record number, so the answer is the lowest record holding the
// key, or nothing when the key is absent.
std::optional<uint32_t> MdxFile::find(int tag, const QByteArray& key) {
    trimCache();
    const Tag& t = m_tags[size_t(tag)];
    std::vector<Step> path;
    int pos = 0;
    const Node& n = descend(t, key.constData(), 0, path, pos);
    if (pos < n.count() && t.order.compare(n.keys.constData() + pos * t.keyLength, key.constData()) == 0)
        return n.ptr[size_t(pos)];
    return std::nullopt;
}

bool MdxFile::contains(int tag, const QByteArray& key, uint32_t record, bool highest) {
    trimCache();
    const Tag& t = m_tags[size_t(tag)];
    const int L = t.keyLength;
    std::vector<Step> path;
    int pos = 0;
    if (highest) { // its entry ends the key's entries: one path down, where an append puts it
        const Node& n = descend(t, key.constData(), kAfterAll, path, pos);
        if (pos > 0 && n.ptr[size_t(pos - 1)] == record
            && t.order.compare(n.keys.constData() + (pos - 1) * L, key.constData()) == 0)
            return true;
    }
    // Also needed when the key's entries end with the previous leaf: the first descent then stops
    // at position 0 of the next leaf and cannot tell whether the record is there.
    const Node& n = descend(t, key.constData(), record, path, pos);
    return pos < n.count() && n.ptr[size_t(pos)] == record
           && t.order.compare(n.keys.constData() + pos * L, key.constData()) == 0;
}

void MdxFile::walk(const Tag& t, uint32_t page, int depth, QList<MdxEntry>& out, std::vector<bool>& seen) {
    // A page met twice means a loop or a child shared by two parents; either would list entries
    // more than once.
    if (depth > kMaxDepth || page >= seen.size() || seen[page])
        damaged(QStringLiteral("boucle dans l'étiquette %1").arg(t.name));
    seen[page] = true;
    // Nodes not cached already are read without keeping them: a walk of a whole tag must not
    // fill the memory.
    const auto cached = m_nodes.find(page);
    // The cached copy comes first because it may hold changes that the file does not have yet.
    const Node n = cached != m_nodes.end() && cached->second->tag == int(&t - m_tags.data()) ? *cached->second
                                                                                          : readNode(t, page);
    if (n.leaf) {
        for (int i = 0; i < n.count(); ++i)
            out.append({n.ptr[size_t(i)], n.keys.mid(i * t.keyLength, t.keyLength)});
        return;
    }
    for (uint32_t child : n.ptr)
        walk(t, child, depth + 1, out, seen);
}

// Returns the whole tag in index order, unwritten changes included. All the keys are held in
// memory at once.
QList<MdxEntry> MdxFile::entries(int tag) {
    QList<MdxEntry> out;
    std::vector<bool> seen(m_pageCount, false);
    walk(m_tags[size_t(tag)], m_tags[size_t(tag)].root, 0, out, seen);
    return out;
}

// A tag that is a single leaf has 1 level. Following the last children is enough, since splits and
// removals keep all leaves at the same depth.
int MdxFile::levels(int tag) {
    trimCache();
    const Tag& t = m_tags[size_t(tag)];
    int levels = 1;
    for (const Node* n = &node(t, t.root); !n->leaf; n = &node(t, n->ptr.back()))
        if (++levels > kMaxDepth)
            damaged(QStringLiteral("boucle dans l'étiquette %1").arg(t.name));
    return levels;
}

bool MdxFile::holdsRecords(uint32_t recordCount) {
    for (int i = 0; i < tagCount(); ++i) {
        const Tag& t = m_tags[size_t(i)];
        // A unique tag leaves out records with repeated keys, so its entry count cannot be
        // compared with the table's.
        if (t.unique)
            continue;
        const QList<MdxEntry> all = entries(i);
        if (all.size() != qsizetype(recordCount))
            return false;
        std::vector<bool> present(recordCount + 1, false);
        for (qsizetype k = 0; k < all.size(); ++k) {
            const uint32_t r = all[k].record;
            // Record numbers start at 1. With the counts equal, refusing repeats and out-of-range
            // numbers proves that every record is there exactly once.
            if (r == 0 || r > recordCount || present[r])
                return false;
            present[r] = true;
            // The order must be strictly rising by key, then record. Keys are compared with each
            // other only, not with what the records contain.
            if (k > 0 && compareEntry(t, all[k - 1].key.constData(), all[k - 1].record, all[k].key.constData(), r) >= 0)
                return false;
        }
    }
    return true;
}

void MdxFile::sync() {
    if (m_fd < 0 || !m_forWriting)
        return;
    // The queued nodes must be handed to the system first, because fdatasync only covers data
    // already written to the file.
    flush();
    ::fdatasync(m_fd);
}

// --- whole files ---

QByteArray MdxFile::buildFile(QByteArray header, std::vector<QByteArray> tagHeaders, const std::vector<Tag>& tags,
                              const QList<MdxColumn>& columns, uint32_t recordCount, const RecordSource& records) {
    // Block sizes come from the header given, so a rebuilt file keeps the layout it had.
    const int ppb = u16(header, 20);
    const int blockLength = u16(header, 22);
    const size_t tagCount = tags.size();

    // Keys of every record, deleted ones included, one flat array per tag.
    std::vector<QByteArray> keys(tagCount);
    for (size_t i = 0; i < tagCount; ++i)
        keys[i].reserve(qsizetype(recordCount) * tags[i].keyLength);
    // The records are read once, in order, and feed all tags; entry r - 1 of each flat array
    // belongs to record r.
    for (uint32_t r = 1; r <= recordCount; ++r) {
        const QByteArray rec = records(r);
        for (size_t i = 0; i < tagCount; ++i)
            keys[i].append(columnKey(tags[i].keyType, columns[tags[i].column], rec));
    }

    QByteArray body;
    // The nodes follow the four header pages and one block per tag header: with 2-page blocks and
    // 3 tags the first node is at page 4 + 6 = 10.
    uint32_t next = 4 + uint32_t(ppb * int(tagCount));
    const auto place = [&](const QByteArray& block) {
        body.append(block);
        const uint32_t page = next;
        next += uint32_t(ppb);
        return page;
    };
    const auto blank = [&] { return QByteArray(blockLength, '\0'); };

    for (size_t i = 0; i < tagCount; ++i) {
        const Tag& t = tags[i];
        const int L = t.keyLength;
        const char* k = keys[i].constData();
        std::vector<uint32_t> order(recordCount);
        std::iota(order.begin(), order.end(), 0u);
        // Stability matters: equal keys stay in record order, the order that compareEntry() and
        // the searches expect.
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return t.order.compare(k + qsizetype(a) * L, k + qsizetype(b) * L) < 0;
        });
        if (t.unique) // the first record of each key
            order.erase(std::unique(order.begin(), order.end(),
                                    [&](uint32_t a, uint32_t b) {
                                        return t.order.compare(k + qsizetype(a) * L, k + qsizetype(b) * L) == 0;
                                    }),
                        order.end());

        const uint32_t firstPage = next;
        struct Child {
            uint32_t page;
            const char* greatest;
        };
        std::vector<Child> level;
        size_t at = 0;
        do { // leaves: K keys each, the last fewer; an empty tag is one empty leaf
            const size_t n = std::min(order.size() - at, size_t(t.maxKeys));
            QByteArray b = blank();
            setU32(b, 0, uint32_t(n));
            for (size_t j = 0; j < n; ++j) {
                const int off = 8 + int(j) * t.item;
                // The sort works on positions from 0, whereas the index stores record numbers from
                // 1.
                setU32(b, off, order[at + j] + 1);
                std::memcpy(b.data() + off + 4, k + qsizetype(order[at + j]) * L, size_t(L));
            }
            // Points into the tag's key array, which does not change while the levels above are
            // built, so no key needs copying.
            const char* greatest = n ? k + qsizetype(order[at + n - 1]) * L : nullptr;
            level.push_back({place(b), greatest});
            at += n;
        } while (at < order.size());

        while (level.size() > 1) { // interior levels: at most K children, spread evenly
            // With maxKeys 4 and 9 nodes there are 3 groups of 3, where filling each group in turn
            // would give 4, 4 and a lone child. With 10 nodes the groups are 4, 3 and 3.
            const size_t groups = (level.size() + size_t(t.maxKeys) - 1) / size_t(t.maxKeys);
            const size_t base = level.size() / groups, extra = level.size() % groups;
            std::vector<Child> up;
            size_t c = 0;
            for (size_t g = 0; g < groups; ++g) {
                const size_t n = base + (g < extra ? 1 : 0);
                QByteArray b = blank();
                // A group of n children counts n - 1 keys, so even a group of maxKeys children
                // stays below the count that would read as a leaf.
                setU32(b, 0, uint32_t(n - 1));
                for (size_t j = 0; j < n; ++j) {
                    const int off = 8 + int(j) * t.item;
                    setU32(b, off, level[c + j].page);
                    if (level[c + j].greatest)
                        std::memcpy(b.data() + off + 4, level[c + j].greatest, size_t(L));
                }
                up.push_back({place(b), level[c + n - 1].greatest});
                c += n;
            }
            level = std::move(up);
        }

        QByteArray& th = tagHeaders[i];
        th.resize(blockLength, '\0');
        setU32(th, 0, level.front().page);
        // The tag's total counts its node blocks and its own header block.
        setU32(th, 4, (next - firstPage) + uint32_t(ppb));
        th[20] = char(uint8_t(th[20]) + 1);
        // Tag headers are placed one after another from page 4, in the order they are appended
        // below; flush() can then write neighbouring ones together.
        setU32(header, kTagTable + kTagEntry * int(i), 4 + uint32_t(ppb * int(i)));
    }

    setU32(header, 32, next);
    setU32(header, 36, 0);
    setU32(header, 40, 0);
    setDate(header, 44, QDate::currentDate());
    QByteArray file = header;
    file.resize(4 * 512, '\0');
    for (size_t i = 0; i < tagCount; ++i)
        file.append(tagHeaders[i]);
    file.append(body);
    file.resize(qsizetype(next) * 512, '\0');
    return file;
}

// QSaveFile writes a temporary file and renames it on commit, so a reader opening the path gets
// either the old index or the complete new one. Processes that still hold the old file find out
// through its link count in refresh().
void MdxFile::replaceFile(const QString& path, const QByteArray& content) {
    QSaveFile out(path);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        throw DatabaseError(QStringLiteral("Impossible d'écrire l'index « %1 » : %2.")
                                .arg(QFileInfo(path).fileName(), fileReason(out)));
    // Syncing the directory makes the rename itself last through a power failure. The new file is
    // already in place by then, so failing to open the directory is not an error.
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Everything is rebuilt from the records, so changes still queued in the cache are not written. If
// the replacement fails, this object goes on with the old file.
void MdxFile::rebuild(uint32_t recordCount, const RecordSource& records) {
    replaceFile(m_path, buildFile(m_header, m_tagHeaders, m_tags, m_columns, recordCount, records));
    // The descriptor still refers to the file just replaced; only opening the path again reaches
    // the new one.
    closeFile();
    openFile();
    load();
}

void MdxFile::create(const QString& path, const QList<MdxColumn>& columns, uint8_t languageDriver,
                     const QList<MdxTagDef>& defs, uint32_t recordCount, const RecordSource& records) {
    constexpr int ppb = 2, blockLength = 1024;
    if (defs.size() > kMaxTags)
        throw DatabaseError(QStringLiteral("Un index ne peut avoir plus de %1 étiquettes.").arg(kMaxTags));
    QByteArray header(kHeaderLength, '\0');
    header[0] = 2;
    setDate(header, 1, QDate::currentDate());
    // The name takes bytes 4 to 19 at most, which ends just before the pages per block at 20.
    const QByteArray base = QFileInfo(path).completeBaseName().toLatin1().left(16);
    std::memcpy(header.data() + 4, base.constData(), size_t(base.size()));
    setU16(header, 20, ppb);
    setU16(header, 22, blockLength);
    header[24] = 1;
    header[25] = 48;
    setU16(header, 26, kTagEntry);
    setU16(header, 28, uint16_t(defs.size()));
    header[31] = char(languageDriver);
    header[529] = 1;
    setU32(header, kRecordsAt, recordCount); // built from every card: current
    std::memcpy(header.data() + kStateAt, kCurrent, 4);

    std::vector<Tag> tags;
    std::vector<QByteArray> tagHeaders;
    std::vector<QByteArray> names;
    for (int i = 0; i < defs.size(); ++i) {
        const MdxTagDef& d = defs[i];
        Tag t;
        t.name = d.name.toUpper();
        t.column = columnNamed(columns, d.field);
        // Ten characters leave room for a closing NUL in the 11-byte name of the tag entry.
        if (t.column < 0 || t.name.isEmpty() || t.name.size() > 10)
            throw DatabaseError(QStringLiteral("L'étiquette « %1 » ne peut pas être créée sur le champ « %2 ».")
                                    .arg(d.name, d.field));
        const MdxColumn& col = columns[t.column];
        t.keyType = tagKeyType(col.type);
        t.keyLength = keyLengthFor(t.keyType, col.length);
        const auto* weights = t.keyType == 'C' ? mdxCollation(languageDriver) : nullptr;
        // The limits of readTags(): text keys of at most 100 bytes and a known collation. Without
        // them the file could be created but not opened again.
        if (!t.keyType || t.keyLength > 100 || (t.keyType == 'C' && !weights))
            throw DatabaseError(QStringLiteral("L'étiquette « %1 » ne peut pas être créée sur le champ « %2 ».")
                                    .arg(d.name, d.field));
        t.descending = d.descending;
        t.unique = d.unique;
        t.expression = col.name;
        t.item = itemLength(t.keyLength);
        // The 12 bytes set aside are the 8 before the entries and the 4 of the pointer after them.
        // A 10-byte key takes 16 bytes, so (1024 - 12) / 16 = 63 keys, and 8 + 63 * 16 + 4 = 1020
        // still fits.
        t.maxKeys = (blockLength - 12) / t.item;
        t.order = MdxKeyOrder(t.keyType, t.keyLength, weights, t.descending);

        QByteArray th(blockLength, '\0');
        th[8] = char(0x10 | (t.descending ? 0x08 : 0) | (t.unique ? 0x40 : 0));
        th[9] = t.keyType;
        setU16(th, 12, uint16_t(t.keyLength));
        setU16(th, 14, uint16_t(t.maxKeys));
        setU16(th, 16, t.keyType == 'D' ? 1 : 0);
        setU16(th, 18, uint16_t(t.item));
        th[23] = t.unique ? 1 : 0;
        // 219 bytes leave a closing NUL in the 220 that readTags() looks at.
        const QByteArray expr = t.expression.toLatin1().left(219);
        std::memcpy(th.data() + 24, expr.constData(), size_t(expr.size()));

        // Tag entry, with the threads of the binary search tree of the names.
        const int e = kTagTable + kTagEntry * i;
        QByteArray name = t.name.toLatin1();
        name.resize(11, '\0');
        std::memcpy(header.data() + e + 4, name.constData(), 11);
        header[e + 15] = 0x10;
        header[e + 19] = 0x02;
        header[e + 20] = t.keyType;
        if (i > 0) {
            int at = 0;
            for (;;) {
                // Bytes 16 and 17 link to a smaller and a greater name, as entry number + 1 with 0
                // for none; byte 18 names the parent. After NAME, CITY and ZIP, a fourth tag DATE
                // goes left to CITY, then right: CITY's byte 17 becomes 4 and DATE's byte 18
                // becomes 2.
                const int slot = std::memcmp(name.constData(), names[size_t(at)].constData(), 11) < 0 ? 16 : 17;
                const int link = uint8_t(header[kTagTable + kTagEntry * at + slot]);
                if (link == 0) {
                    header[kTagTable + kTagEntry * at + slot] = char(i + 1);
                    header[e + 18] = char(at + 1);
                    break;
                }
                at = link - 1;
            }
        }
        names.push_back(name);
        tags.push_back(t);
        tagHeaders.push_back(th);
    }
    // The root pages, page totals and tag header positions are still zero here; buildFile() fills
    // them in once the layout is known.
    replaceFile(path, buildFile(header, tagHeaders, tags, columns, recordCount, records));
}

} // namespace zuk
