#pragma once
// A dBASE III / IV table file (.dbf): header, column descriptors, records, code page, locks.
//
// Rows are 0-based positions in the file (dBASE's record number is row + 1) and include deleted
// records; deleted records stay in the file and are only flagged. Columns are 0-based too.
// Every failure throws zuk::DatabaseError with a French message.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace zuk {

class IndexKeeper;

// What a column holds, as reported to the data layer (same order as zuk::FieldKind).
enum class ColumnKind { Text, Int16, Int32, Float, Date, Bool };

// A column to create: name ≤ 10 characters, type letter C, N, F, D or L.
struct ColumnDef {
    QString name;
    char type = 'C';
    int length = 0;
    int decimals = 0;
};

// A column as stored in an open file. Memo columns (type M) report the kind Text: they read
// the text of the memo file and are kept untouched by writes.
struct DbfColumn {
    QString name;       // cut at the first NUL, decoded with the file's code page
    char type = 'C';
    int length = 0;
    int decimals = 0;
    int offset = 0;     // byte offset in the record; byte 0 is the deletion flag
    ColumnKind kind = ColumnKind::Text;
    bool hidden = false; // kept in the record but not shown (dBASE IV's _DBASELOCK)
};

class DbfFile {
public:
    enum class OpenMode {
        ReadOnly,   // reads only; others may read, write and append
        Shared,     // reads and writes; others may do the same
        Exclusive,  // refused while anyone has the file open; refuses later openers
    };

    DbfFile();
    ~DbfFile(); // syncs and closes
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    // Creates a new empty table (dBASE III, no memo). Refuses a path that already exists and
    // invalid definitions: names 1–10 characters, unique; C 1–254; N/F 1–20 with
    // decimals ≤ length − 2 (0 allowed); D 8; L 1.
    static void create(const QString& path, const QList<ColumnDef>& columns, quint8 languageDriver = 0x57);

    void open(const QString& path, OpenMode mode = OpenMode::Shared);
    void close();
    bool isOpen() const;
    QString path() const;
    OpenMode mode() const;

    // Why writes are refused (read-only opening, production index nobody keeps, damaged layout,
    // unsupported code page), or an empty text when writes are allowed.
    QString writeRefusal() const;
    bool isWritable() const { return writeRefusal().isEmpty(); }
    // Oddities met while opening (count larger than the file, unknown language driver ...).
    QStringList warnings() const;

    // Header.
    quint8 version() const;
    quint8 languageDriver() const;
    int codePage() const;           // 1252, 850, 437 ..., 65001 for UTF-8
    int headerLength() const;
    int recordLength() const;       // length actually used to read records
    QDate lastUpdate() const;       // as read at open or refresh
    bool hasProductionIndex() const;
    IndexKeeper* indexKeeper() const;

    // Columns.
    int columnCount() const;
    const QList<DbfColumn>& columns() const;
    const DbfColumn& column(int col) const;
    int columnIndex(const QString& name) const; // case-insensitive, first wins; -1 when absent

    // Records present: the header's count, capped by the records the file really holds.
    quint32 recordCount() const;
    // The header's count as read at opening; more than recordCount() in a damaged file.
    quint32 announcedCount() const;
    // Re-reads the header (other processes may have appended) and drops buffered records.
    quint32 refreshCount();

    // Raw bytes of one record (recordLength() bytes, deletion flag first). The pointer stays
    // valid until the next read or write through this object. Reads are buffered: scans in
    // either direction read large blocks, isolated reads small ones.
    const char* recordData(quint32 row) const;
    QByteArray rawRecord(quint32 row) const;
    bool isDeleted(quint32 row) const;

    // Typed reads of one column of one row; an empty optional is a null (blank) value.
    QString text(quint32 row, int col) const;            // trailing blanks and NULs trimmed
    std::optional<double> number(quint32 row, int col) const;
    std::optional<QDate> date(quint32 row, int col) const;
    std::optional<bool> boolean(quint32 row, int col) const;
    QVariant value(quint32 row, int col) const;          // by kind; null QVariant for null
    bool isNull(quint32 row, int col) const;

    // The same on a raw record obtained from recordData().
    QByteArrayView field(const char* rec, int col) const;
    QString decodeText(const char* rec, int col) const;
    void decodeText(const char* rec, int col, QString& out) const; // reuses out's buffer
    std::optional<double> decodeNumber(const char* rec, int col) const;
    std::optional<QDate> decodeDate(const char* rec, int col) const;
    std::optional<bool> decodeBool(const char* rec, int col) const;
    QVariant decodeValue(const char* rec, int col) const;

    // Reads and writes text in another code page than the header names (files whose
    // language-driver byte is wrong). Throws when the page is not supported.
    void setCodePage(int number);

    // Text in the file's code page. encode() throws naming the first character it cannot hold.
    QString decode(QByteArrayView bytes) const;
    QByteArray encode(const QString& text) const;

    // Building records. A value is a null QVariant (blank), a string for C, a number for N/F,
    // a QDate for D, a bool for L. A value that does not fit its column throws; `rec` is then
    // left unchanged.
    QByteArray blankRecord() const;
    void setField(QByteArray& rec, int col, const QVariant& value) const;
    QByteArray encodeRecord(const QVariantList& values) const; // missing trailing values blank

    // Writes. Appending writes the record and the end-of-file mark in one write, then the
    // header's date and count; a process killed at any moment leaves every posted record.
    // Outside a batch each write takes the table's write lock briefly and re-reads the count.
    quint32 appendRecord(const QVariantList& values); // returns the new row
    quint32 appendRaw(const QByteArray& rec);
    void updateRecord(quint32 row, const QVariantList& values);
    void writeRaw(quint32 row, const QByteArray& rec); // keeps the flag and memo pointers on disk
    void setDeleted(quint32 row, bool deleted);
    void sync(); // flushes data and index to disk (also done on close)

    // Holds the write lock from beginBatch() to endBatch() (nested calls count).
    void beginBatch();
    void endBatch();
    bool inBatch() const;
    // How long a write waits for another process's write lock before failing (default 10 s);
    // kept by later openings of this object.
    void setLockTimeout(int ms);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zuk
