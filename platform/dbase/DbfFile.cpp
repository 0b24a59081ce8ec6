/*
 * Reads and writes dBASE table files directly through file descriptors, sharing them with other
 * programs by byte-range locks. open() checks the header, works out columns and record count,
 * repairs the end of a writable file and attaches the production index. Reads go through a block
 * buffer in recordData(), and the decode methods interpret the bytes it returns. A write takes the
 * write lock, reads the count again, writes the record, then the header's date and count, tells
 * the index keeper and unlocks; a batch holds that lock across many writes. Refusals are kept as a
 * message that checkWritable() throws.
 */
#include "platform/dbase/DbfFile.h"

#include "platform/core/Exception.h"
#include "platform/core/CodePage.h"
#include "platform/core/SystemError.h"
#include "platform/dbase/DayStamp.h"
#include "platform/dbase/IndexKeeper.h"
#include "platform/dbase/MemoFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zuk {

IndexKeeper::~IndexKeeper() = default;

namespace {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr char kTerminator = 0x0D;
constexpr char kEndOfFile = 0x1A;
constexpr int kMaxColumns = 255;
// Block sizes in bytes, 1,048,576 and 16,384. recordData() divides them by the record length:
// records of 100 bytes give 10,485 rows in a large block and 163 in a small one.
constexpr qsizetype kReadBlock = 1 << 20;
constexpr qsizetype kSmallBlock = 16 << 10;

// Lock ranges, far past any data so that they never block reads. Every opener holds a read
// lock on the open marker; an exclusive opener holds a write lock on it. Writers take the
// write range while they append or rewrite a record, and hold a read lock on the wait marker
// while they try for it.
constexpr off_t kOpenMarker = 0x7FFFFFF0;
constexpr off_t kWriteRange = 0x7FFFFFF1;
constexpr off_t kWaitMarker = 0x7FFFFFF2;

// The format stores its numbers with the low byte first; these helpers give the same result
// whatever the byte order of the machine, and need no alignment of p.
quint16 u16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char* p) { return qFromLittleEndian<quint32>(p); }
void putU16(char* p, quint16 v) { qToLittleEndian(v, p); }
void putU32(char* p, quint32 v) { qToLittleEndian(v, p); }

// Bytes 1..3 of the header: today.
void putToday(char* p)
{
    putDayStamp(p, currentDay());
}

QString hexByte(quint8 b)
{
    return QStringLiteral("0x%1").arg(b, 2, 16, QLatin1Char('0'));
}

bool isDbase(quint8 version)
{
    return version == 0x03 || version == 0x83 || version == 0x8B;
}

bool isFoxPro(quint8 version)
{
    return version == 0x30 || version == 0x31 || version == 0xF5;
}

// The name of a version we recognise but do not read, or an empty text.
QString unsupportedVersion(quint8 version)
{
    switch (version) {
    case 0x02: return QStringLiteral("dBASE II");
    case 0x04:
    case 0x8C: return QStringLiteral("dBASE 7");
    case 0x43:
    case 0x63:
    case 0x8E:
    case 0xCB: return QStringLiteral("dBASE IV SQL");
    case 0xFB: return QStringLiteral("FoxBASE");
    case 0x32: return QStringLiteral("Visual FoxPro (champs variables)");
    default: return {};
    }
}

// The kind is chosen so that each number of that width fits. Four digits reach 9999, within 16
// bits; nine digits reach 999999999, within 32 bits; ten could exceed 2147483647 and become Float,
// as does a column with decimals.
ColumnKind kindOf(char type, int length, int decimals)
{
    switch (type) {
    case 'D': return ColumnKind::Date;
    case 'L': return ColumnKind::Bool;
    case 'N':
    case 'F':
        if (decimals > 0 || length >= 10)
            return ColumnKind::Float;
        return length <= 4 ? ColumnKind::Int16 : ColumnKind::Int32;
    default: return ColumnKind::Text;
    }
}

QByteArrayView trimmed(QByteArrayView v)
{
    qsizetype b = 0, e = v.size();
    while (b < e && (v[b] == ' ' || v[b] == '\0'))
        ++b;
    while (e > b && (v[e - 1] == ' ' || v[e - 1] == '\0'))
        --e;
    return v.sliced(b, e - b);
}

QByteArrayView rightTrimmed(QByteArrayView v)
{
    qsizetype e = v.size();
    // Eight blanks at a time first: text columns are mostly padding.
    constexpr quint64 blanks = 0x2020202020202020ull;
    // The eight bytes compared are all alike, so byte order does not matter, and memcpy allows an
    // unaligned address. The first group holding anything else ends this loop, and the byte loop
    // below finishes the work, NULs included.
    while (e >= 8) {
        quint64 w;
        std::memcpy(&w, v.data() + e - 8, 8);
        if (w != blanks)
            break;
        e -= 8;
    }
    while (e > 0 && (v[e - 1] == ' ' || v[e - 1] == '\0'))
        --e;
    return v.first(e);
}

// Turns the text of a numeric column into a number, or nothing when it is blank or unreadable. For
// example "  12,5" is trimmed, copied as "12.5" and read as 12.5.
std::optional<double> parseNumber(QByteArrayView raw)
{
    QByteArrayView v = trimmed(raw);
    if (v.isEmpty())
        return std::nullopt;
    // A column filled with '*' is the overflow mark of several writers (GIS tools): null.
    if (std::all_of(v.begin(), v.end(), [](char c) { return c == '*'; }))
        return std::nullopt;
    char buf[64];
    // A column's length is one byte in the header and can go up to 255, so text that would not fit
    // in the buffer reads as null.
    if (v.size() >= qsizetype(sizeof buf))
        return std::nullopt;
    qsizetype n = 0;
    for (char c : v)
        buf[n++] = c == ',' ? '.' : c; // some writers store a decimal comma
    const char* first = buf;
    // std::from_chars accepts a leading minus but not a leading plus.
    if (*first == '+')
        ++first;
    double value = 0;
    const auto [end, ec] = std::from_chars(first, buf + n, value);
    // Junk (NULs inside, letters) reads as null rather than as a wrong number.
    if (ec != std::errc() || end != buf + n)
        return std::nullopt;
    return value;
}

std::optional<QDate> parseDate(QByteArrayView raw)
{
    const QByteArrayView v = trimmed(raw);
    // A blank date is trimmed to nothing and reads as null here, as does a date with fewer than
    // eight characters.
    if (v.size() != 8)
        return std::nullopt;
    return parseYmd(v.data());
}

std::optional<bool> parseBool(char c)
{
    switch (c) {
    case 'T': case 't': case 'Y': case 'y': return true;
    case 'F': case 'f': case 'N': case 'n': return false;
    // A blank, '?' or another character means that the value was not filled in: null, not false.
    default: return std::nullopt;
    }
}

QString typeText(const DbfColumn& c)
{
    if (c.type == 'N' || c.type == 'F')
        return QStringLiteral("%1(%2,%3)").arg(QLatin1Char(c.type)).arg(c.length).arg(c.decimals);
    return QStringLiteral("%1(%2)").arg(QLatin1Char(c.type)).arg(c.length);
}

// Bool is left out on purpose of the list: setField() refuses it for numeric columns and tests for
// it separately in logical ones.
bool isIntegerType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// The write lock stayed with another process past the timeout: a later write may succeed.
struct LockBusy : DatabaseError {
    using DatabaseError::DatabaseError;
};

// Sets, changes or releases a lock without waiting; false leaves the reason in errno. These locks
// belong to the open file description, not to the process, so two openings of one file inside the
// same program exclude each other too.
bool ofdLock(int fd, short type, off_t start, off_t len)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    // Open file description locks require a zero pid; the call is refused otherwise.
    fl.l_pid = 0;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno == EINTR)
            continue;
        return false;
    }
}

// pread / pwrite of the whole range, resumed after interruptions and short transfers.
template <typename Buffer, typename Op>
bool transferAll(Op op, int fd, Buffer* buf, size_t len, off_t at)
{
    while (len > 0) {
        const ssize_t n = op(fd, buf, len, at);
        if (n < 0 && errno == EINTR)
            continue;
        // A transfer of 0 bytes counts as failure. For a read it means that the file ends before
        // the range does, so readAll() is true only when the whole range was read.
        if (n <= 0)
            return false;
        buf += n;
        len -= size_t(n);
        at += n;
    }
    return true;
}

bool readAll(int fd, char* buf, size_t len, off_t at)
{
    return transferAll(::pread, fd, buf, len, at);
}

bool writeAll(int fd, const char* buf, size_t len, off_t at)
{
    return transferAll(::pwrite, fd, buf, len, at);
}

QString unkeptIndexRefusal(const QString& file)
{
    return QStringLiteral("Le fichier '%1' a un index de production (.mdx) que ce programme ne sait pas tenir à jour : modification refusée").arg(file);
}

} // namespace

// The state of one opening. open() replaces the whole object, so nothing of the former file
// remains except the lock timeout, which it carries over.
struct DbfFile::Private {
    int fd = -1;
    QString path;
    OpenMode mode = OpenMode::ReadOnly;
    QStringList warnings;
    // Empty while writing is allowed; otherwise the message that checkWritable() throws. It can
    // also be filled after opening, when the index can no longer be kept in step.
    QString writeRefusal;

    quint8 version = 0;
    quint8 ldid = 0;
    // Byte 28 of the header. Its lowest bit announces an index file that goes with the table: .mdx
    // for the dBASE versions, .cdx for the FoxPro ones.
    quint8 flags28 = 0;
    QDate lastUpdate;
    int headerLength = 0;
    int recordLength = 0;
    // The number that the header states, kept apart from count, the number of records that can be
    // read. They differ when the file is shorter than its header says.
    quint32 headerCount = 0;
    quint32 announced = 0; // headerCount at opening
    quint32 count = 0;
    QList<DbfColumn> columns;
    CodePage codePage = CodePage::byNumber(1252);
    bool hasMemo = false;
    MemoFile memo;
    std::unique_ptr<IndexKeeper> keeper;

    // Read buffer: rows [bufFirst, bufFirst + bufRows).
    mutable QByteArray buf;
    mutable quint32 bufFirst = 0;
    mutable quint32 bufRows = 0;

    // Number of beginBatch() calls still open. While it is above zero the write lock is held, and
    // lockWrites(), tryLockWrites() and unlockWrites() leave it alone.
    int batchDepth = 0;
    int lockTimeoutMs = 10000;
    // Set after bytes have been written and cleared once sync() has brought them to disk. close()
    // synchronises only when it is set.
    bool dirty = false;
    bool indexPending = false; // the index keeper waits for the write lock another process held at opening
    bool tailPending = false;  // the end of the file is checked at the first hold of the write lock

    QString name() const { return QDir::toNativeSeparators(path); }
    [[noreturn]] void fail(const QString& message) const { throw DatabaseError(message); }
    [[noreturn]] void damaged(const QString& why) const
    {
        fail(QStringLiteral("L'en-tête du fichier '%1' est endommagé : %2").arg(name(), why));
    }
    [[noreturn]] void writeFailed() const
    {
        fail(QStringLiteral("Écriture impossible dans le fichier '%1' : %2").arg(name(), systemReason(errno)));
    }
    void checkLength(const QByteArray& rec) const
    {
        if (rec.size() != recordLength)
            fail(QStringLiteral("Enregistrement de %1 octets au lieu de %2").arg(rec.size()).arg(recordLength));
    }
    // Zero rows means that no row is found in the buffer; the memory itself is kept for the next
    // read.
    void dropBuffer() const { bufRows = 0; }

    void readHeader(QByteArray& header, qint64 fileSize);
    void parseColumns(const QByteArray& header, qint64 fileSize);
    bool recordsHaveColumnsLength(int columnsLength, qint64 fileSize) const;
    void computeCount(qint64 fileSize);
    void reReadCount();
    void checkRow(quint32 row) const;
    void checkWritable() const;
    void lockWrites();
    bool tryLockWrites();
    bool lockedElsewhere(off_t at) const;
    bool othersWait() const;
    bool othersWrite() const;
    void waitForWrites(bool giveWay);
    void repairTail();
    void unlockWrites();
    void writeCount(quint32 newCount);
    void rewrite(quint32 row, const std::function<int(QByteArray&)>& change);
    void updateIndex(const std::function<void()>& update);
    void openPendingIndex(DbfFile& owner);
    void closeFd();

    // Holds the write lock for one write (outside a batch).
    struct WriteLock {
        // The tag selects a lock already taken with tryLockWrites(): the object then takes nothing
        // and only releases it at the end of the scope.
        enum Held { held };
        explicit WriteLock(Private* d) : d(d) { d->lockWrites(); }
        WriteLock(Private* d, Held) : d(d) {}
        ~WriteLock() { d->unlockWrites(); }
        Private* d;
    };
};

void DbfFile::Private::closeFd()
{
    if (fd >= 0)
        ::close(fd); // releases the OFD locks of this description
    fd = -1;
}

// The record is written when the index is told: a failure there must not let the caller write
// the card again, nor later writes go on with an index in an unknown state.
void DbfFile::Private::updateIndex(const std::function<void()>& update)
{
    try {
        update();
    } catch (...) {
        QString why;
        // Throws the current exception again to sort it by type: one of our own gives its message,
        // another leaves the reason empty.
        try {
            throw;
        } catch (const Exception& e) {
            why = e.message();
        } catch (...) {
        }
        // The refusal is recorded before fail() throws, so that the next write is already refused
        // whatever the caller does with this exception.
        writeRefusal = QStringLiteral("%1 La fiche est enregistrée dans le fichier '%2', mais son index n'est plus à jour : "
                                      "modification refusée jusqu'à la réouverture de la table")
                           .arg(why, name()).trimmed();
        fail(why + QStringLiteral(" : la fiche est enregistrée, mais l'index n'est plus à jour ; "
                                 "les autres modifications sont refusées jusqu'à la réouverture de la table"));
    }
}

void DbfFile::Private::openPendingIndex(DbfFile& owner)
{
    if (!indexPending)
        return;
    // Cleared before the index is opened: the batch begun there comes back through beginBatch() to
    // this method, which must then return at once instead of opening the index again.
    indexPending = false; // openProductionIndex() begins a batch of its own
    try {
        keeper = openProductionIndex(owner, true);
    } catch (const LockBusy&) {
        indexPending = true; // the next write tries again
        throw;
    } catch (const Exception& e) {
        writeRefusal = e.message();
        throw;
    }
    // No keeper and no exception means that the index exists but cannot be maintained. Writing
    // would leave it out of date, so this write and later ones are refused.
    if (!keeper) {
        writeRefusal = unkeptIndexRefusal(name());
        fail(writeRefusal);
    }
}

// Reads the header in two steps: the 32 fixed bytes, which are checked and give the full length,
// then the rest with the column descriptors. `header` ends up holding the whole of it for
// parseColumns().
void DbfFile::Private::readHeader(QByteArray& header, qint64 fileSize)
{
    if (fileSize == 0)
        fail(QStringLiteral("Le fichier '%1' est vide : ce n'est pas un fichier dBASE").arg(name()));
    if (fileSize < kHeaderSize + 1)
        fail(QStringLiteral("Le fichier '%1' n'est pas un fichier dBASE (trop court)").arg(name()));
    header.resize(kHeaderSize);
    if (!readAll(fd, header.data(), kHeaderSize, 0))
        fail(QStringLiteral("Lecture impossible du fichier '%1'").arg(name()));
    const char* h = header.constData();
    version = quint8(h[0]);
    const int month = uchar(h[2]), day = uchar(h[3]);
    // A quick test that turns away files of another nature. Zero is let through for month and day,
    // in which case the date of last update is simply invalid.
    if (month > 12 || day > 31)
        fail(QStringLiteral("Le fichier '%1' n'est pas un fichier dBASE").arg(name()));
    if (!isDbase(version) && !isFoxPro(version)) {
        const QString known = unsupportedVersion(version);
        if (!known.isEmpty())
            fail(QStringLiteral("Le fichier '%1' est au format %2, qui n'est pas pris en charge").arg(name(), known));
        fail(QStringLiteral("Le fichier '%1' n'est pas un fichier dBASE").arg(name()));
    }
    if (h[15] != 0)
        fail(QStringLiteral("Le fichier '%1' est chiffré, ce qui n'est pas pris en charge").arg(name()));
    lastUpdate = dayStamp(h + 1);
    headerCount = u32(h + 4);
    headerLength = u16(h + 8);
    recordLength = u16(h + 10);
    flags28 = quint8(h[28]);
    ldid = quint8(h[29]);
    if (headerLength < kHeaderSize + 1)
        damaged(QStringLiteral("longueur d'en-tête %1").arg(headerLength));
    // Checked before the header is resized and read, so that a false length gives a clear message
    // instead of a failed read.
    if (headerLength > fileSize)
        damaged(QStringLiteral("l'en-tête (%1 octets) dépasse la taille du fichier (%2 octets)").arg(headerLength).arg(fileSize));
    if (recordLength < 1)
        damaged(QStringLiteral("longueur d'enregistrement nulle"));
    header.resize(headerLength);
    if (!readAll(fd, header.data() + kHeaderSize, size_t(headerLength - kHeaderSize), kHeaderSize))
        fail(QStringLiteral("Lecture impossible du fichier '%1'").arg(name()));
}

// Walks the 32-byte descriptors and fills the column list, adding up the lengths to place each
// column in the record. The total is then compared with the record length in the header, which
// decides whether the file is read normally, read without writing, or refused.
void DbfFile::Private::parseColumns(const QByteArray& header, qint64 fileSize)
{
    bool known = true;
    codePage = CodePage::forLanguageDriver(ldid, &known);
    if (!known)
        warnings << QStringLiteral("Pilote de langue %1 inconnu : page de code 1252 supposée").arg(hexByte(ldid));
    else if (!codePage.isSupported())
        warnings << QStringLiteral("Page de code %1 non prise en charge : texte lu en page 1252").arg(codePage.number());

    columns.clear();
    int pos = kHeaderSize;
    // Byte 0 of a record is the deletion flag, so data starts at 1. A C(10) followed by a D(8)
    // gets offsets 1 and 11, and the total of 19 is the expected record length.
    int offset = 1;
    for (;;) {
        if (pos < headerLength && header[pos] == kTerminator)
            break;
        // Writers that omit the terminator fill the header exactly with descriptors.
        if (pos == headerLength && !columns.isEmpty())
            break;
        // Neither a terminator nor a full descriptor remains before the end of the header.
        if (pos + kDescriptorSize > headerLength)
            damaged(QStringLiteral("descripteurs de champs incomplets"));
        if (columns.size() == kMaxColumns)
            damaged(QStringLiteral("plus de %1 champs").arg(kMaxColumns));
        const char* p = header.constData() + pos;
        // The name ends at the first NUL; some writers leave junk after it.
        const QByteArrayView rawName(p, qstrnlen(p, 11));
        DbfColumn c;
        c.name = codePage.decode(rawName).trimmed();
        c.type = p[11];
        c.length = uchar(p[16]);
        c.decimals = uchar(p[17]);
        c.offset = offset;
        const int n = columns.size() + 1;
        if (c.name.isEmpty())
            damaged(QStringLiteral("le champ %1 n'a pas de nom").arg(n));
        const QString type = QString::fromLatin1(&c.type, 1);
        switch (c.type) {
        case 'C':
            if (c.decimals != 0) // FoxPro and Clipper keep the high byte of long texts there
                fail(QStringLiteral("Le champ '%1' du fichier '%2' est un texte de plus de 255 caractères, ce qui n'est pas pris en charge")
                         .arg(c.name, name()));
            if (c.length < 1)
                damaged(QStringLiteral("le champ '%1' est de longueur nulle").arg(c.name));
            break;
        case 'N':
        case 'F':
            // A column N(5,5) would have no place left for the decimal point, so as many decimals
            // as characters is taken for damage.
            if (c.length < 1 || c.decimals >= c.length)
                damaged(QStringLiteral("le champ numérique '%1' a une taille incorrecte (%2,%3)").arg(c.name).arg(c.length).arg(c.decimals));
            break;
        case 'D':
            if (c.length != 8)
                damaged(QStringLiteral("le champ date '%1' a une longueur de %2").arg(c.name).arg(c.length));
            break;
        case 'L':
            if (c.length != 1)
                damaged(QStringLiteral("le champ logique '%1' a une longueur de %2").arg(c.name).arg(c.length));
            break;
        case 'M':
            // A memo column holds a reference to the memo file, not the text: ten characters, or
            // four bytes in the FoxPro versions.
            if (c.length != 10 && !(isFoxPro(version) && c.length == 4))
                damaged(QStringLiteral("le champ mémo '%1' a une longueur de %2").arg(c.name).arg(c.length));
            hasMemo = true;
            break;
        default:
            fail(QStringLiteral("Le champ '%1' du fichier '%2' est de type '%3', qui n'est pas pris en charge")
                     .arg(c.name, name(), type));
        }
        c.kind = kindOf(c.type, c.length, c.decimals);
        // dBASE IV's record-lock option adds this column for its own bookkeeping.
        c.hidden = c.name.compare(QLatin1String("_DBASELOCK"), Qt::CaseInsensitive) == 0;
        offset += c.length;
        columns.append(c);
        pos += kDescriptorSize;
    }
    if (columns.isEmpty())
        fail(QStringLiteral("Le fichier '%1' ne contient aucun champ").arg(name()));
    // At this point offset is the flag plus all the columns. Columns longer than the record would
    // make decoding run into the next one, so this is accepted only when the file's size confirms
    // the longer length.
    if (offset > recordLength && !recordsHaveColumnsLength(offset, fileSize))
        damaged(QStringLiteral("ses champs occupent %1 octets, plus que la longueur d'enregistrement (%2 octets)")
                    .arg(offset).arg(recordLength));
    if (offset != recordLength) {
        // Read with the longer of the two lengths, and never write to such a file.
        warnings << QStringLiteral("Longueur d'enregistrement %1 au lieu de %2").arg(recordLength).arg(offset);
        writeRefusal = QStringLiteral("La longueur d'enregistrement du fichier '%1' ne correspond pas à ses champs : modification refusée").arg(name());
        // computeCount() and each later position use this length, so it must be settled before
        // they run. A header length of 18 for columns that take 19 becomes 19.
        recordLength = std::max(recordLength, offset);
    }
}

// Some writers store a record length one short of the columns (seen in an export of map stations): the
// records then really have the columns' length, which the file's size shows. Anything else is a
// damaged header.
bool DbfFile::Private::recordsHaveColumnsLength(int columnsLength, qint64 fileSize) const
{
    if (columnsLength != recordLength + 1)
        return false;
    // With a header of 97 bytes and 10 records of 19, the file must have 287 bytes, or 288 with
    // the end mark. Other sizes do not confirm the longer length.
    const qint64 extra = fileSize - headerLength - qint64(headerCount) * columnsLength;
    return extra == 0 || extra == 1;
}

// The end-of-file mark is optional (many writers omit it): the count and the size decide.
void DbfFile::Private::computeCount(qint64 fileSize)
{
    // The division drops a record that is only partly there. A file of 350 bytes with a header of
    // 97 and records of 20 has 253 / 20 = 12 whole records; a header count of 10 then gives 10,
    // and one of 15 starts the scan below over 12.
    const quint64 present = quint64(std::max<qint64>(0, fileSize - headerLength)) / quint64(recordLength);
    if (headerCount <= present) {
        count = headerCount; // records past the count are an unfinished append
        return;
    }
    // Header count larger than the file (seen after crashed writers): use the records present,
    // and stop at an end-of-file mark where a record should start.
    quint32 n = quint32(std::min<quint64>(present, headerCount));
    for (quint32 row = 0; row < n; ++row) {
        char flag = 0;
        // Only the first byte of each record is read: that is where an end mark would stand. A
        // failed read ends the count at that row as well.
        if (!readAll(fd, &flag, 1, off_t(headerLength) + off_t(row) * recordLength) || flag == kEndOfFile) {
            n = row;
            break;
        }
    }
    warnings << QStringLiteral("L'en-tête annonce %1 enregistrements, le fichier en contient %2").arg(headerCount).arg(n);
    count = n;
}

// Brings the count and date up to date with what other programs have written. Only the first 8
// bytes are read, as the columns are taken to be unchanged while the file is open.
void DbfFile::Private::reReadCount()
{
    char h[8];
    if (!readAll(fd, h, sizeof h, 0))
        fail(QStringLiteral("Lecture impossible du fichier '%1'").arg(name()));
    const quint32 known = headerCount;
    headerCount = u32(h + 4);
    // The file's size only matters when the header counts more records than were there.
    if (headerCount != known || count != known) {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            fail(QStringLiteral("Lecture impossible du fichier '%1'").arg(name()));
        // computeCount() adds a warning when header and size disagree. The list made at opening is
        // put back, so that it does not grow with each write.
        const QStringList atOpen = warnings;
        computeCount(st.st_size);
        warnings = atOpen;
    }
    lastUpdate = dayStamp(h + 1);
}

void DbfFile::Private::checkRow(quint32 row) const
{
    if (fd < 0)
        fail(QStringLiteral("La table n'est pas ouverte"));
    // Rows are numbered from 0 here and from 1 in messages. The conversion to 64 bits comes before
    // the addition, so that the highest row number does not wrap to 0.
    if (row >= count)
        fail(QStringLiteral("L'enregistrement %1 n'existe pas dans le fichier '%2'").arg(qulonglong(row) + 1).arg(name()));
}

void DbfFile::Private::checkWritable() const
{
    if (fd < 0)
        fail(QStringLiteral("La table n'est pas ouverte"));
    if (!writeRefusal.isEmpty())
        fail(writeRefusal);
}

// Takes the write range, then refreshes what it protects. Inside a batch the lock is already held
// and the count is known, so nothing is done.
void DbfFile::Private::lockWrites()
{
    if (batchDepth > 0)
        return;
    // Another program waiting goes first: a program writing card after card would otherwise take
    // the lock back before the waiter looks again, and keep it for its whole run.
    const bool giveWay = othersWait();
    if (giveWay || !tryLockWrites())
        waitForWrites(giveWay);
    try {
        // The count is read again only once the lock is held. Another writer may have added cards
        // since, and an append based on the old count would overwrite them.
        reReadCount();
        if (tailPending)
            repairTail();
    } catch (...) {
        // A throw here leaves the WriteLock constructor unfinished, so its destructor will not
        // run; the lock has to be released by hand.
        ofdLock(fd, F_UNLCK, kWriteRange, 1);
        throw;
    }
}

// Whether another opening holds a lock on the byte at `at`.
bool DbfFile::Private::lockedElsewhere(off_t at) const
{
    struct flock fl {};
    // Asking about a write lock reveals both kinds of lock, since it conflicts with a read lock
    // too. F_OFD_GETLK only reports and takes nothing, and this opening's own locks do not count.
    // If the call fails, the answer is no.
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// Whether another opening waits for the write range.
bool DbfFile::Private::othersWait() const { return lockedElsewhere(kWaitMarker); }

// Whether another opening holds the write range.
bool DbfFile::Private::othersWrite() const { return lockedElsewhere(kWriteRange); }

namespace {

// Waiting a moment, again and again: spins through the first milliseconds (another program's
// card being written), then sleeps longer and longer.
struct Patience {
    using clock = std::chrono::steady_clock;
    // Pauses after the first 2 milliseconds go 100, 200, 400 microseconds and so on up to 12,800,
    // then stay at 20,000. A long wait therefore costs little processor time, and a freed lock is
    // noticed within about 20 milliseconds.
    const clock::time_point start = clock::now();
    std::chrono::microseconds pause{100};

    std::chrono::milliseconds waited() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start);
    }
    void wait()
    {
        if (clock::now() - start < std::chrono::milliseconds(2)) {
            std::this_thread::yield();
            return;
        }
        QThread::usleep(quint64(pause.count()));
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
};

} // namespace

// Takes the write range, waiting at most the lock timeout; the wait marker tells the holder.
// Giving way, it first lets one of the others waiting take its turn (for one of their pauses at
// most). It says it waits only once it tries for the lock itself: writers giving way would
// otherwise wait for one another while the lock stays free.
void DbfFile::Private::waitForWrites(bool giveWay)
{
    const std::chrono::milliseconds timeout(lockTimeoutMs);
    // Started before the courtesy wait, so that the time spent giving way counts towards the
    // timeout.
    Patience patience;
    if (giveWay) {
        Patience courtesy;
        // The courtesy ends as soon as a waiter has obtained the write range, nobody waits any
        // more, or 25 milliseconds have passed, whichever comes first. A timeout of 0 skips it.
        while (othersWait() && !othersWrite() && courtesy.waited() < std::min(timeout, std::chrono::milliseconds(25)))
            courtesy.wait();
    }
    // A read lock, so that several waiters can hold the marker together. othersWait() in the other
    // openings sees it.
    ofdLock(fd, F_RDLCK, kWaitMarker, 1);
    // Takes the marker away both when the lock is obtained and when the timeout throws. Left
    // behind, it would make other writers go on giving way to nobody.
    struct Waited {
        int fd;
        ~Waited() { ofdLock(fd, F_UNLCK, kWaitMarker, 1); }
    } waited{fd};
    while (!tryLockWrites()) {
        // Tested after a failed attempt, so even a timeout of 0 tries for the lock once here
        // before giving up.
        if (patience.waited() >= timeout)
            throw LockBusy(QStringLiteral("Le fichier '%1' est verrouillé par un autre programme ; réessayez plus tard").arg(name()));
        patience.wait();
    }
}

// The write lock without waiting: false when another process holds it.
bool DbfFile::Private::tryLockWrites()
{
    if (batchDepth > 0)
        return true;
    if (ofdLock(fd, F_WRLCK, kWriteRange, 1))
        return true;
    // These two codes mean that another opening holds the range. Other errors, such as a file
    // system without locks, would not go away by waiting and are reported at once.
    if (errno != EAGAIN && errno != EACCES)
        fail(QStringLiteral("Verrouillage impossible du fichier '%1' : %2").arg(name(), systemReason(errno)));
    return false;
}

// Under the write lock, once for each opening for writing. A writer killed between a card and
// the count leaves cards or part of one past the count, which readers count differently; a power
// cut can leave a count whose last cards never reached the disk (zero bytes). The file is cut
// back to the cards counted, trailing cards of zero bytes leave the count, and the end mark
// follows the last card; the header's date and everything else stay as they are.
void DbfFile::Private::repairTail()
{
    // Cleared before the work, so that a repair that fails is not tried again at each later write.
    tailPending = false;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        fail(QStringLiteral("Lecture impossible du fichier '%1'").arg(name()));
    quint32 n = count;
    QByteArray rec(recordLength, Qt::Uninitialized);
    while (n > 0) {
        if (!readAll(fd, rec.data(), size_t(recordLength), off_t(headerLength) + off_t(n - 1) * recordLength))
            fail(QStringLiteral("Lecture impossible de l'enregistrement %1 du fichier '%2'").arg(qulonglong(n)).arg(name()));
        // One non-zero byte makes the card real. Even an empty card has blanks (0x20) in its
        // columns, so it is not taken for one that never reached the disk.
        if (std::any_of(rec.cbegin(), rec.cend(), [](char c) { return c != 0; }))
            break;
        --n;
    }
    const off_t end = off_t(headerLength) + off_t(n) * recordLength;
    char mark = 0;
    const bool tidy = st.st_size == end // no end mark, as many writers leave it
                      || (st.st_size == end + 1 && readAll(fd, &mark, 1, end) && mark == kEndOfFile);
    // Both conditions are needed: a file of the right size for n cards may still have a header
    // that counts more or fewer.
    if (tidy && n == headerCount)
        return;
    // The mark first, so that a reader scanning to it stops at the last card counted.
    if (!writeAll(fd, &kEndOfFile, 1, end) || ::ftruncate(fd, end + 1) != 0)
        writeFailed();
    // Writes bytes 4 to 7 alone, the count, and leaves the date in bytes 1 to 3 untouched.
    if (n != headerCount) {
        char c[4];
        putU32(c, n);
        if (!writeAll(fd, c, sizeof c, 4))
            writeFailed();
    }
    headerCount = count = n;
    dirty = true;
    // The buffer may hold rows that have just been cut off.
    dropBuffer();
}

void DbfFile::Private::unlockWrites()
{
    if (batchDepth > 0)
        return;
    // The index keeper is told while the lock is still held, so that it finishes before another
    // program can start writing.
    if (keeper)
        keeper->writesEnd();
    ofdLock(fd, F_UNLCK, kWriteRange, 1);
}

// Date and record count: bytes 1..7 of the header, nothing else.
void DbfFile::Private::writeCount(quint32 newCount)
{
    // Three bytes of date and four of count. They are written from position 1, after the version
    // byte, in a single call, so that date and count change together.
    char h[7];
    putToday(h);
    putU32(h + 3, newCount);
    if (!writeAll(fd, h, sizeof h, 1))
        writeFailed();
    // Set only after the write has succeeded, so that memory does not count a record that the
    // header lacks.
    headerCount = newCount;
    count = newCount;
    lastUpdate = currentDay();
}

DbfFile::DbfFile() : d(std::make_unique<Private>()) {}

DbfFile::~DbfFile()
{
    // close() can throw when its sync() fails, before the descriptor is closed. An exception must
    // not leave a destructor, so the keeper and the descriptor are released here instead.
    try {
        close();
    } catch (...) {
        d->keeper.reset();
        d->closeFd();
    }
}

// Writes a new empty table: header, descriptors, terminator and end mark. Every column is checked
// before the file is created, so a refused definition leaves nothing on disk. The lambda `refuse`
// throws each time, hence no return after it.
void DbfFile::create(const QString& path, const QList<ColumnDef>& columns, quint8 languageDriver)
{
    const QString shown = QDir::toNativeSeparators(path);
    auto refuse = [&](const QString& why) {
        throw DatabaseError(QStringLiteral("Création du fichier '%1' impossible : %2").arg(shown, why));
    };
    if (columns.isEmpty())
        refuse(QStringLiteral("aucun champ"));
    if (columns.size() > kMaxColumns)
        refuse(QStringLiteral("plus de %1 champs").arg(kMaxColumns));
    // 32 fixed bytes, 32 for each column and the terminator: three columns give 129.
    const int hl = kHeaderSize + kDescriptorSize * int(columns.size()) + 1;
    QByteArray header(hl, '\0');
    int rl = 1;
    QStringList seen;
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnDef& c = columns[i];
        const QString& n = c.name;
        // Names are limited to 10 ASCII characters. The field has 11 bytes and the header is
        // filled with zeros, so the name is followed by a NUL, where parseColumns() stops reading
        // it.
        bool nameOk = !n.isEmpty() && n.size() <= 10 && n[0].isLetter() && n[0].unicode() < 0x80;
        for (QChar ch : n)
            nameOk = nameOk && ch.unicode() < 0x80 && (ch.isLetterOrNumber() || ch == QLatin1Char('_'));
        if (!nameOk)
            refuse(QStringLiteral("nom de champ '%1' incorrect (1 à 10 lettres, chiffres ou '_', en commençant par une lettre)").arg(n));
        if (seen.contains(n, Qt::CaseInsensitive))
            refuse(QStringLiteral("le champ '%1' figure deux fois").arg(n));
        seen << n;
        bool sizeOk = false;
        switch (c.type) {
        case 'C': sizeOk = c.length >= 1 && c.length <= 254 && c.decimals == 0; break;
        case 'N':
        // Two places are kept for a digit and the decimal point. N(5,2) can hold 99.99; N(3,2) is
        // refused because 2 is more than 3 - 2.
        case 'F': sizeOk = c.length >= 1 && c.length <= 20 && c.decimals >= 0 && (c.decimals == 0 || c.decimals <= c.length - 2); break;
        case 'D': sizeOk = c.length == 8 && c.decimals == 0; break;
        case 'L': sizeOk = c.length == 1 && c.decimals == 0; break;
        default:
            refuse(QStringLiteral("type '%1' du champ '%2' inconnu").arg(QLatin1Char(c.type)).arg(n));
        }
        if (!sizeOk)
            refuse(QStringLiteral("taille %1,%2 incorrecte pour le champ '%3' de type %4")
                       .arg(c.length).arg(c.decimals).arg(n).arg(QLatin1Char(c.type)));
        char* p = header.data() + kHeaderSize + kDescriptorSize * i;
        const QByteArray ascii = n.toLatin1();
        std::memcpy(p, ascii.constData(), size_t(ascii.size()));
        p[11] = c.type;
        p[16] = char(c.length);
        p[17] = char(c.decimals);
        rl += c.length;
    }
    // The record length has only two bytes in the header, and a larger value would be cut when
    // stored.
    if (rl > 65535)
        refuse(QStringLiteral("enregistrement trop long (%1 octets)").arg(rl));
    char* h = header.data();
    h[0] = 0x03;
    putToday(h + 1);
    putU32(h + 4, 0);
    putU16(h + 8, quint16(hl));
    putU16(h + 10, quint16(rl));
    h[29] = char(languageDriver);
    header[hl - 1] = kTerminator;
    // The end mark follows the header and is not part of the header length. The first appended
    // record overwrites it.
    header.append(kEndOfFile);

    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes the check and the creation one step: an existing table is not truncated, even
    // if it appears at that very moment.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            refuse(QStringLiteral("le fichier existe déjà"));
        refuse(systemReason(errno));
    }
    const bool ok = writeAll(fd, header.constData(), size_t(header.size()), 0) && ::fsync(fd) == 0;
    // Saved at once, because close() and unlink() may change errno before the reason is shown.
    const int err = errno;
    ::close(fd);
    if (!ok) {
        ::unlink(native.constData());
        refuse(systemReason(err));
    }
}

// Opens the file in a fixed order: descriptor, open marker lock, header, columns, count, memo
// file, repair of the end, index. Each step uses what the former ones found. On failure the object
// is left closed and empty, with the exception passed on.
void DbfFile::open(const QString& path, OpenMode mode)
{
    close();
    // The timeout may have been set before opening, and must outlive the replacement of the
    // private state.
    const int lockTimeoutMs = d->lockTimeoutMs;
    d = std::make_unique<Private>();
    d->lockTimeoutMs = lockTimeoutMs;
    d->path = path;
    d->mode = mode;
    const QString shown = d->name();

    const QFileInfo info(path);
    if (!info.exists())
        d->fail(QStringLiteral("Le fichier '%1' n'existe pas").arg(shown));
    if (info.isDir())
        d->fail(QStringLiteral("'%1' est un répertoire et non un fichier dBASE").arg(shown));

    const QByteArray native = QFile::encodeName(path);
    const int flags = (mode == OpenMode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    d->fd = ::open(native.constData(), flags);
    // Only a shared opening falls back to reading. An exclusive one needs a writable descriptor
    // for its write lock, and so fails instead.
    if (d->fd < 0 && mode == OpenMode::Shared && (errno == EACCES || errno == EROFS)) {
        // A file that may only be read still opens for reading.
        d->fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (d->fd >= 0)
            d->writeRefusal = QStringLiteral("Le fichier '%1' est protégé en écriture : modification refusée").arg(shown);
    }
    if (d->fd < 0) {
        const int err = errno;
        d = std::make_unique<Private>();
        if (err == EACCES || err == EPERM || err == EROFS)
            throw DatabaseError(QStringLiteral("Accès refusé au fichier '%1'").arg(shown));
        throw DatabaseError(QStringLiteral("Ouverture impossible du fichier '%1' : %2").arg(shown, systemReason(err)));
    }

    try {
        if (mode == OpenMode::Exclusive) {
            // A write lock on the marker conflicts with the read lock that each other opening
            // holds there. Exclusive opening thus fails while anyone has the file open, and later
            // openings fail while it lasts.
            if (!ofdLock(d->fd, F_WRLCK, kOpenMarker, 1))
                d->fail(QStringLiteral("Le fichier '%1' est ouvert par un autre programme : ouverture exclusive impossible").arg(shown));
        } else if (!ofdLock(d->fd, F_RDLCK, kOpenMarker, 1)) {
            d->fail(QStringLiteral("Le fichier '%1' est utilisé en exclusivité par un autre programme").arg(shown));
        }
        struct stat st {};
        if (::fstat(d->fd, &st) != 0)
            d->fail(QStringLiteral("Lecture impossible du fichier '%1'").arg(shown));
        QByteArray header;
        d->readHeader(header, st.st_size);
        d->parseColumns(header, st.st_size);
        // Comes after parseColumns(), which may have lengthened the record: the count is a
        // division by that length.
        d->computeCount(st.st_size);
        d->announced = d->headerCount;
        if (d->hasMemo && !d->memo.open(path, d->version))
            d->warnings << QStringLiteral("Fichier mémo du fichier '%1' absent : les mémos sont vides").arg(shown);
        // Each refusal below is set only if none exists yet, so the first reason found is the one
        // the user sees.
        if (mode == OpenMode::ReadOnly && d->writeRefusal.isEmpty())
            d->writeRefusal = QStringLiteral("Le fichier '%1' est ouvert en lecture seule").arg(shown);
        if (d->writeRefusal.isEmpty() && !d->codePage.isSupported())
            d->writeRefusal = QStringLiteral("La page de code %1 du fichier '%2' n'est pas prise en charge : modification refusée")
                                  .arg(d->codePage.number()).arg(shown);
        if (isFoxPro(d->version) && (d->flags28 & 0x01) && d->writeRefusal.isEmpty())
            d->writeRefusal = QStringLiteral("Le fichier '%1' a un index structurel (.cdx) que ce programme ne tient pas à jour : modification refusée").arg(shown);
        if (d->writeRefusal.isEmpty()) {
            // Another writer's hold: the first write of this opening repairs instead.
            d->tailPending = true;
            if (d->tryLockWrites()) {
                // Adopts the lock just taken, so that it is released at the end of this block even
                // if the repair throws.
                const Private::WriteLock lock(d.get(), Private::WriteLock::held);
                d->reReadCount();
                d->repairTail();
            }
        }
        // Done after the repair, so that the index is opened on the final number of records.
        if (hasProductionIndex()) {
            const bool forWriting = d->writeRefusal.isEmpty();
            try {
                d->keeper = openProductionIndex(*this, forWriting);
            } catch (const LockBusy&) {
                d->indexPending = true; // another writer's batch: the first write opens the index
            } catch (const Exception& e) {
                // An index that cannot be opened does not prevent reading: it becomes a warning,
                // and a refusal if writing was possible until now.
                d->warnings << e.message();
                if (forWriting)
                    d->writeRefusal = e.message();
            }
            if (forWriting && !d->keeper && !d->indexPending && d->writeRefusal.isEmpty())
                d->writeRefusal = unkeptIndexRefusal(shown);
        }
    } catch (...) {
        // The keeper goes before the descriptor, since it works on this file. closeFd() also drops
        // the locks, so that a failed opening blocks nobody.
        d->keeper.reset();
        d->closeFd();
        d = std::make_unique<Private>();
        throw;
    }
}

void DbfFile::close()
{
    if (d->fd < 0)
        return;
    // Batches still open are ended first, which tells the keeper and frees the lock. sync()
    // follows while the descriptor is valid, then the keeper goes, and the descriptor last.
    while (d->batchDepth > 0)
        endBatch();
    if (d->dirty)
        sync();
    d->keeper.reset();
    d->closeFd();
    d->dropBuffer();
    d->buf = QByteArray();
}

bool DbfFile::isOpen() const { return d->fd >= 0; }
QString DbfFile::path() const { return d->path; }
DbfFile::OpenMode DbfFile::mode() const { return d->mode; }

QString DbfFile::writeRefusal() const
{
    if (d->fd < 0)
        return QStringLiteral("La table n'est pas ouverte");
    return d->writeRefusal;
}

QStringList DbfFile::warnings() const { return d->warnings; }
quint8 DbfFile::version() const { return d->version; }
quint8 DbfFile::languageDriver() const { return d->ldid; }
int DbfFile::codePage() const { return d->codePage.number(); }
int DbfFile::headerLength() const { return d->headerLength; }
int DbfFile::recordLength() const { return d->recordLength; }
QDate DbfFile::lastUpdate() const { return d->lastUpdate; }
// True for the dBASE versions alone. The same bit in a FoxPro file announces a .cdx index, which
// open() treats as a reason to refuse writing.
bool DbfFile::hasProductionIndex() const { return isDbase(d->version) && (d->flags28 & 0x01); }
IndexKeeper* DbfFile::indexKeeper() const { return d->keeper.get(); }
int DbfFile::columnCount() const { return int(d->columns.size()); }
const QList<DbfColumn>& DbfFile::columns() const { return d->columns; }

const DbfColumn& DbfFile::column(int col) const
{
    if (col < 0 || col >= d->columns.size())
        d->fail(QStringLiteral("Le fichier '%1' n'a pas de champ numéro %2").arg(d->name()).arg(col + 1));
    return d->columns[col];
}

// Compares names without regard to case or surrounding blanks and returns the first match, or -1,
// which callers must test: column() throws on it.
int DbfFile::columnIndex(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < d->columns.size(); ++i)
        if (d->columns[i].name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

quint32 DbfFile::recordCount() const { return d->count; }
quint32 DbfFile::announcedCount() const { return d->announced; }

// Besides the count, this drops the buffer, so that following reads also show what other programs
// changed in existing records. A closed file gives 0.
quint32 DbfFile::refreshCount()
{
    if (d->fd < 0)
        return 0;
    d->reReadCount();
    d->dropBuffer();
    return d->count;
}

// Returns a pointer into the shared read buffer. It holds until another row is read or the buffer
// is dropped and filled again, so callers decode or copy before going on; rawRecord() gives a copy
// to keep.
const char* DbfFile::recordData(quint32 row) const
{
    d->checkRow(row);
    // The first test protects the subtraction, which is unsigned and would wrap for a row before
    // the buffer.
    if (row >= d->bufFirst && row - d->bufFirst < d->bufRows)
        return d->buf.constData() + qsizetype(row - d->bufFirst) * d->recordLength;
    // Large blocks for scans in either direction, small ones for isolated reads.
    const qsizetype rl = d->recordLength;
    // At least one row, since a record may be as long as 65,535 bytes and then exceeds the small
    // block.
    const quint32 large = quint32(std::max<qsizetype>(1, kReadBlock / rl));
    const quint32 small = quint32(std::max<qsizetype>(1, kSmallBlock / rl));
    quint32 first = row;
    quint32 rows = small;
    // Asking for the row right after the buffer is taken as a forward scan, and for the row right
    // before it as a backward one.
    if (d->bufRows > 0 && row == d->bufFirst + d->bufRows) {
        rows = large;
    } else if (d->bufRows > 0 && row + 1 == d->bufFirst) {
        // The block ends with the row asked for. With 100 rows to a large block, row 249 gives
        // first = 250 - 100 = 150 and rows 150 to 249; near the start of the file, first stops at
        // 0.
        first = row + 1 >= large ? row + 1 - large : 0;
        rows = row + 1 - first;
    }
    // Keeps the block within the counted records, so that the read does not run past the end of
    // the file.
    rows = std::min(rows, d->count - first);
    if (d->buf.size() < qsizetype(rows) * rl)
        d->buf.resize(qsizetype(rows) * rl);
    // Marked empty before the read: if it fails halfway, the mixed bytes are not served later as
    // valid rows.
    d->bufRows = 0;
    // Records start at the header length, not after the terminator: some headers carry extra bytes.
    if (!readAll(d->fd, d->buf.data(), size_t(rows) * size_t(rl), off_t(d->headerLength) + off_t(first) * rl))
        d->fail(QStringLiteral("Lecture impossible de l'enregistrement %1 du fichier '%2'").arg(qulonglong(row) + 1).arg(d->name()));
    d->bufFirst = first;
    d->bufRows = rows;
    return d->buf.constData() + qsizetype(row - first) * rl;
}

QByteArray DbfFile::rawRecord(quint32 row) const
{
    return QByteArray(recordData(row), d->recordLength);
}

// Only '*' marks a deleted record: some writers put 0x00 instead of a blank there.
bool DbfFile::isDeleted(quint32 row) const { return recordData(row)[0] == '*'; }

QString DbfFile::text(quint32 row, int col) const { return decodeText(recordData(row), col); }
std::optional<double> DbfFile::number(quint32 row, int col) const { return decodeNumber(recordData(row), col); }
std::optional<QDate> DbfFile::date(quint32 row, int col) const { return decodeDate(recordData(row), col); }
std::optional<bool> DbfFile::boolean(quint32 row, int col) const { return decodeBool(recordData(row), col); }
QVariant DbfFile::value(quint32 row, int col) const { return decodeValue(recordData(row), col); }

bool DbfFile::isNull(quint32 row, int col) const
{
    const char* rec = recordData(row);
    const DbfColumn& c = column(col);
    switch (c.kind) {
    // A text column is tested on its bytes without decoding. A memo has to be read, because the
    // column itself holds only the reference to it.
    case ColumnKind::Text: return c.type == 'M' ? decodeText(rec, col).isEmpty() : rightTrimmed(field(rec, col)).isEmpty();
    case ColumnKind::Date: return !decodeDate(rec, col);
    case ColumnKind::Bool: return !decodeBool(rec, col);
    default: return !decodeNumber(rec, col);
    }
}

// A view into `rec`, not a copy, so it lives no longer than the record it was taken from.
QByteArrayView DbfFile::field(const char* rec, int col) const
{
    const DbfColumn& c = column(col);
    return QByteArrayView(rec + c.offset, c.length);
}

QString DbfFile::decodeText(const char* rec, int col) const
{
    const QByteArrayView bytes = field(rec, col);
    if (d->columns[col].type == 'M')
        return d->codePage.decode(rightTrimmed(d->memo.read(bytes)));
    return d->codePage.decode(rightTrimmed(bytes));
}

void DbfFile::decodeText(const char* rec, int col, QString& out) const
{
    // Emptied by resize rather than replaced, so that a caller passing the same string again and
    // again can reuse its memory.
    out.resize(0);
    const QByteArrayView bytes = field(rec, col);
    if (d->columns[col].type == 'M')
        d->codePage.decodeAppend(rightTrimmed(d->memo.read(bytes)), out);
    else
        d->codePage.decodeAppend(rightTrimmed(bytes), out);
}

std::optional<double> DbfFile::decodeNumber(const char* rec, int col) const
{
    return parseNumber(field(rec, col));
}

std::optional<QDate> DbfFile::decodeDate(const char* rec, int col) const
{
    return parseDate(field(rec, col));
}

std::optional<bool> DbfFile::decodeBool(const char* rec, int col) const
{
    // The first byte exists for each column, as parseColumns() refuses lengths of zero.
    return parseBool(field(rec, col)[0]);
}

// Gives the value in the type that fits the column's kind, and a null QVariant when number, date
// or boolean is blank or unreadable. Text is different: a blank column yields an empty string, not
// a null.
QVariant DbfFile::decodeValue(const char* rec, int col) const
{
    const DbfColumn& c = column(col);
    switch (c.kind) {
    case ColumnKind::Text:
        return decodeText(rec, col);
    case ColumnKind::Date: {
        const auto v = decodeDate(rec, col);
        return v ? QVariant(*v) : QVariant();
    }
    case ColumnKind::Bool: {
        const auto v = decodeBool(rec, col);
        return v ? QVariant(*v) : QVariant();
    }
    case ColumnKind::Int16:
    case ColumnKind::Int32: {
        const auto v = decodeNumber(rec, col);
        if (!v)
            return {};
        // Integral columns normally hold whole numbers; anything else is kept as read.
        if (*v == std::trunc(*v) && std::abs(*v) <= 2147483647.0)
            return QVariant(int(*v));
        // A column N(4,0) that contains 1.5 returns the double 1.5 instead of losing its decimal
        // part.
        return QVariant(*v);
    }
    case ColumnKind::Float: {
        const auto v = decodeNumber(rec, col);
        return v ? QVariant(*v) : QVariant();
    }
    }
    return {};
}

QString DbfFile::decode(QByteArrayView bytes) const { return d->codePage.decode(bytes); }

// Throws on a character outside the file's code page instead of replacing it, so that no text is
// altered silently when stored or compared.
QByteArray DbfFile::encode(const QString& text) const
{
    QString bad;
    auto bytes = d->codePage.encode(text, &bad);
    if (!bytes)
        d->fail(QStringLiteral("Le caractère '%1' ne peut pas être enregistré dans le fichier '%2' (page de code %3)")
                    .arg(bad, d->name()).arg(d->codePage.number()));
    return *bytes;
}

QByteArray DbfFile::blankRecord() const
{
    // Blanks throughout: the flag says not deleted, and each column reads as empty.
    return QByteArray(d->recordLength, ' ');
}

// Writes one value into its place in `rec`, a record in memory; nothing goes to disk here. The
// value is checked and formatted first, and the record is touched only once it is known to fit. A
// null value skips the formatting and leaves the column blank.
void DbfFile::setField(QByteArray& rec, int col, const QVariant& value) const
{
    const DbfColumn& c = column(col);
    d->checkLength(rec);
    QByteArray bytes;
    auto wrongType = [&] {
        d->fail(QStringLiteral("La valeur '%1' ne convient pas au champ '%2' de type %3")
                    .arg(value.toString(), c.name, typeText(c)));
    };
    if (!value.isNull()) {
        switch (c.type) {
        case 'C': {
            const QString text = value.toString();
            QStringView view(text);
            // Blanks at the end are dropped before the length is judged, since reading drops them
            // too: "AB   " fits a C(2).
            while (!view.isEmpty() && view.back() == QLatin1Char(' '))
                view.chop(1);
            // A column's length comes from a single byte, so 255 is the most that can be encoded.
            char encoded[255];
            QString bad;
            const qsizetype n = d->codePage.encodeInto(view, encoded, c.length, &bad);
            if (n == -1)
                d->fail(QStringLiteral("Le caractère '%1' du champ '%2' ne peut pas être enregistré dans le fichier '%3' (page de code %4)")
                            .arg(bad, c.name, d->name()).arg(d->codePage.number()));
            // Other negative results mean that the encoded text is longer than the column. Text is
            // refused, not cut.
            if (n < 0)
                d->fail(QStringLiteral("Le texte '%1' est trop long pour le champ '%2' (%3 caractères au plus)")
                            .arg(text, c.name).arg(c.length));
            char* dst = rec.data() + c.offset;
            std::memcpy(dst, encoded, size_t(n));
            std::memset(dst + n, ' ', size_t(c.length - n));
            return;
        }
        case 'N':
        case 'F': {
            // Whole numbers are written without passing through a double, which would lose digits
            // beyond about 15. Unsigned 64-bit values take the other way because they may not fit
            // a signed one.
            if (isIntegerType(value) && c.decimals == 0 && value.typeId() != QMetaType::ULongLong) {
                bytes = QByteArray::number(value.toLongLong());
            } else {
                bool ok = false;
                const double v = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
                if (!ok || value.typeId() == QMetaType::Bool)
                    wrongType();
                if (!std::isfinite(v))
                    d->fail(QStringLiteral("La valeur du champ '%1' n'est pas un nombre fini").arg(c.name));
                // Formats with the column's decimals, then reads the result back to see what was
                // lost. For two decimals, 12.345 is off by about 0.005 and refused, while 0.1 +
                // 0.2 gives "0.30" and passes, its error being far below the tolerance.
                bytes = QByteArray::number(v, 'f', c.decimals);
                // A value with more decimals than the column keeps is refused, never rounded.
                if (std::abs(bytes.toDouble() - v) > 1e-9 * std::max(1.0, std::abs(v)))
                    d->fail(QStringLiteral("La valeur %1 ne tient pas dans le champ '%2' (%3)")
                                .arg(QString::number(v, 'g', 15), c.name, typeText(c)));
                // True when the text has nothing but zeros, a point and the sign: "-0.00" has
                // three zeros and one point, plus 1 for the sign, which makes its 5 characters.
                if (bytes.startsWith('-') && bytes.count('0') + bytes.count('.') + 1 == bytes.size())
                    bytes.remove(0, 1); // no "-0.00"
            }
            if (bytes.size() > c.length)
                d->fail(QStringLiteral("La valeur %1 ne tient pas dans le champ '%2' (%3)")
                            .arg(QString::fromLatin1(bytes), c.name, typeText(c)));
            // Numbers are aligned to the right: 12.5 in an N(6,2) is stored as " 12.50".
            bytes = QByteArray(c.length - bytes.size(), ' ') + bytes;
            break;
        }
        case 'D': {
            if (value.typeId() != QMetaType::QDate && value.typeId() != QMetaType::QDateTime)
                wrongType();
            const QDate date = value.toDate();
            // A typed but null date is stored as blanks, like a null value.
            if (date.isNull())
                break;
            // The column has exactly four digits for the year.
            if (!date.isValid() || date.year() < 1 || date.year() > 9999)
                d->fail(QStringLiteral("La date du champ '%1' est hors des limites").arg(c.name));
            bytes = date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
            break;
        }
        case 'L':
            if (value.typeId() != QMetaType::Bool && !isIntegerType(value))
                wrongType();
            bytes = value.toBool() ? "T" : "F";
            break;
        case 'M':
            d->fail(QStringLiteral("Le champ mémo '%1' ne peut pas être modifié").arg(c.name));
        default:
            wrongType();
        }
    }
    char* dst = rec.data() + c.offset;
    // Blanks first, so that an empty `bytes` clears the column and no part of a former value
    // remains.
    std::memset(dst, ' ', size_t(c.length));
    std::memcpy(dst, bytes.constData(), size_t(bytes.size()));
}

QByteArray DbfFile::encodeRecord(const QVariantList& values) const
{
    if (values.size() > d->columns.size())
        d->fail(QStringLiteral("%1 valeurs pour %2 champs").arg(values.size()).arg(d->columns.size()));
    QByteArray rec = blankRecord();
    // Columns beyond the values given stay blank: three values for five columns leave the last two
    // empty.
    for (int i = 0; i < values.size(); ++i)
        setField(rec, i, values[i]);
    return rec;
}

quint32 DbfFile::appendRecord(const QVariantList& values)
{
    // Checked before encoding as well, so that a file that cannot be written says so before any
    // complaint about the values.
    d->checkWritable();
    return appendRaw(encodeRecord(values));
}

quint32 DbfFile::appendRaw(const QByteArray& rec)
{
    d->checkWritable();
    d->checkLength(rec);
    // Comes before the lock and the write: if the index cannot be opened, nothing has been changed
    // yet.
    d->openPendingIndex(*this);
    const Private::WriteLock lock(d.get());
    if (d->keeper)
        d->keeper->writeBegins();
    const quint32 row = d->count;
    // One more record would make the 32-bit count wrap to 0.
    if (row == 0xFFFFFFFFu)
        d->fail(QStringLiteral("Le fichier '%1' est plein").arg(d->name()));
    // Record and end-of-file mark in one write at the end of the counted records, overwriting
    // the old mark or an unfinished append; only then the count that makes it visible.
    QByteArray out;
    out.reserve(rec.size() + 1);
    out.append(rec);
    // A new card is not deleted, whatever flag `rec` carried when it was copied from another one.
    out[0] = ' ';
    out.append(kEndOfFile);
    if (!writeAll(d->fd, out.constData(), size_t(out.size()), off_t(d->headerLength) + off_t(row) * d->recordLength))
        d->writeFailed();
    d->dirty = true;
    d->writeCount(row + 1);
    // If the buffer covers this position, it holds the bytes from before the append.
    if (row >= d->bufFirst && row - d->bufFirst < d->bufRows)
        d->dropBuffer();
    // The index hears of the record last, once it is written and counted. A failure there is
    // turned by updateIndex() into a refusal of later writes.
    if (d->keeper)
        d->updateIndex([&] { d->keeper->recordAppended(row, out.constData()); });
    return row;
}

void DbfFile::updateRecord(quint32 row, const QVariantList& values)
{
    d->checkWritable();
    writeRaw(row, encodeRecord(values));
}

void DbfFile::writeRaw(quint32 row, const QByteArray& rec)
{
    d->checkWritable();
    d->checkLength(rec);
    d->openPendingIndex(*this);
    // The new content is merged inside rewrite(), under the lock, with the record as it is on disk
    // at that moment.
    d->rewrite(row, [&](QByteArray& current) {
        // The deletion flag and the memo pointers stay as they are on disk: another process
        // may have deleted the card since `rec` was read.
        QByteArray next = rec;
        next[0] = current[0] == '*' ? '*' : ' ';
        for (const DbfColumn& c : d->columns)
            if (c.type == 'M')
                std::memcpy(next.data() + c.offset, current.constData() + c.offset, size_t(c.length));
        current = next;
        return d->recordLength;
    });
}

// Marks or unmarks the card without moving anything: the record keeps its row number and its
// content, and can be brought back with `deleted` false.
void DbfFile::setDeleted(quint32 row, bool deleted)
{
    d->checkWritable();
    d->openPendingIndex(*this);
    d->rewrite(row, [&](QByteArray& current) {
        current[0] = deleted ? '*' : ' ';
        return 1; // the flag alone, in place
    });
}

// Under the write lock: reads the record from disk, lets `change` edit it, writes back the
// first bytes that `change` returns, then tells the index keeper.
void DbfFile::Private::rewrite(quint32 row, const std::function<int(QByteArray&)>& change)
{
    const WriteLock lock(this);
    if (keeper)
        keeper->writeBegins();
    // The record is read from disk again, and the buffer would show its old content after the
    // write.
    dropBuffer();
    // Checked under the lock, against the count just read again, since another program may have
    // changed it.
    checkRow(row);
    const off_t at = off_t(headerLength) + off_t(row) * recordLength;
    QByteArray old(recordLength, Qt::Uninitialized);
    if (!readAll(fd, old.data(), size_t(old.size()), at))
        fail(QStringLiteral("Lecture impossible de l'enregistrement %1 du fichier '%2'").arg(qulonglong(row) + 1).arg(name()));
    QByteArray out = old;
    const int length = change(out);
    if (!writeAll(fd, out.constData(), size_t(length), at))
        writeFailed();
    dirty = true;
    writeCount(count); // date of the last update
    // Both images are passed, before and after, so that the keeper can compare the two without
    // reading the file.
    if (keeper)
        updateIndex([&] { keeper->recordChanged(row, old.constData(), out.constData()); });
}

void DbfFile::sync()
{
    if (d->fd < 0)
        return;
    // On failure the flag stays set, so that the next sync() or close() tries again.
    if (d->dirty && ::fdatasync(d->fd) != 0)
        d->writeFailed();
    d->dirty = false;
    // The index follows the table, and is synchronised even when no record was written since the
    // last time.
    if (d->keeper)
        d->keeper->sync();
}

void DbfFile::beginBatch()
{
    d->checkWritable();
    // Only at the outermost level: opening the index takes a batch itself, and inside one the
    // question is already settled.
    if (d->batchDepth == 0)
        d->openPendingIndex(*this);
    d->lockWrites();
    // Counted after the lock is obtained. If lockWrites() throws, the depth is unchanged and no
    // endBatch() is owed.
    ++d->batchDepth;
}

void DbfFile::endBatch()
{
    if (d->batchDepth == 0)
        return;
    // The depth goes down first, because unlockWrites() does nothing while it is above zero. Inner
    // batches only count down; the outermost one releases the lock.
    if (--d->batchDepth == 0)
        d->unlockWrites();
}

bool DbfFile::inBatch() const { return d->batchDepth > 0; }

// Replaces the page deduced from the header, for files whose language byte is wrong or absent.
// Comparing the numbers shows whether the page asked for was really obtained.
void DbfFile::setCodePage(int number)
{
    d->codePage = CodePage::byNumber(number);
    if (d->codePage.number() != number)
        d->fail(QStringLiteral("La page de code %1 n'est pas prise en charge").arg(number));
}

// Negative values become 0, with which a write fails without sleeping when another program holds
// the lock.
void DbfFile::setLockTimeout(int ms) { d->lockTimeoutMs = std::max(0, ms); }

} // namespace zuk
