/*
 * Presents a dBASE file in physical order or sorted on one field, with the sort held in memory as
 * a list of row numbers. buildRows() decodes the index field of each undeleted record into a Key
 * and sorts; findKey() and placePostedRow() then rely on that list being sorted to search it by
 * halves, reading keys back from the file. All three go through keyOf(), so that sorting,
 * searching and inserting agree on one order. File name and open mode can be set only while the
 * table is closed, since openFile() reads them at opening.
 */
#include "platform/data/Table.h"

#include "platform/core/Convert.h"
#include "platform/core/Exception.h"
#include "platform/data/Collation.h"
#include "platform/dbase/DbfFile.h"

#include <algorithm>

namespace zuk {
namespace {

[[noreturn]] void fail(const QString& message) { throw DatabaseError(message); }

// Sort key of one card's index field: null first, then by number or by French text order.
struct Key {
    bool null = true;
    double number = 0;
    QByteArray text;

    bool operator<(const Key& o) const
    {
        if (null != o.null)
            return null;
        if (null)
            return false;
        // A non-null text marks a text key; number and date keys leave it null and compare by
        // number. Keys of one list come from one column, so the two sorts are not mixed.
        if (!text.isNull() || !o.text.isNull())
            return text < o.text;
        return number < o.number;
    }
    // Equal keys do not prove equal values here: findKey() uses them to bound the run of
    // candidates, then compares the values themselves.
    bool operator==(const Key& o) const { return !(*this < o) && !(o < *this); }
};

Key keyOf(const QVariant& v)
{
    Key k;
    if (v.isNull())
        return k;
    k.null = false;
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString s = v.toString();
        if (s.isEmpty()) {
            k.null = true; // a blank text sorts with the nulls
            return k;
        }
        k.text = frenchSortKey(s);
        break;
    }
    // A date becomes its day number, so that consecutive days differ by 1 and later dates sort
    // after earlier ones.
    case QMetaType::QDate: k.number = double(v.toDate().toJulianDay()); break;
    case QMetaType::Bool: k.number = v.toBool() ? 1 : 0; break;
    default: k.number = v.toDouble(); break;
    }
    return k;
}

} // namespace

Table::Table(QObject* parent) : Dataset(parent) {}

Table::~Table() = default;

void Table::setFileName(const QString& path)
{
    if (isOpen())
        fail(QStringLiteral("Impossible de changer le fichier d'une table ouverte"));
    m_fileName = path;
}

void Table::setExclusive(bool exclusive)
{
    if (isOpen())
        fail(QStringLiteral("Impossible de changer le mode d'ouverture d'une table ouverte"));
    m_exclusive = exclusive;
}

void Table::setReadOnly(bool readOnly)
{
    if (isOpen())
        fail(QStringLiteral("Impossible de changer le mode d'ouverture d'une table ouverte"));
    m_readOnly = readOnly;
}

std::unique_ptr<DbfFile> Table::openFile()
{
    if (m_fileName.isEmpty())
        fail(QStringLiteral("Aucun nom de fichier n'est donné pour la table"));
    auto f = std::make_unique<DbfFile>();
    // Read-only wins over exclusive when both are set.
    f->open(m_fileName, m_readOnly ? DbfFile::OpenMode::ReadOnly
                        : m_exclusive ? DbfFile::OpenMode::Exclusive
                                      : DbfFile::OpenMode::Shared);
    if (m_lockTimeout >= 0)
        f->setLockTimeout(m_lockTimeout);
    return f;
}

int Table::indexColumn() const
{
    const Field* f = fieldByName(m_indexField);
    return file()->columnIndex(f->name());
}

std::optional<std::vector<quint32>> Table::buildRows()
{
    // No list at all stands for physical order, which is different from an empty list. findKey()
    // and placePostedRow() test rows() for it.
    if (m_indexField.isEmpty())
        return std::nullopt;
    const int col = indexColumn();
    DbfFile* f = file();
    const quint32 n = f->recordCount();
    std::vector<std::pair<Key, quint32>> keyed;
    keyed.reserve(n);
    for (quint32 r = 0; r < n; ++r) {
        const char* rec = f->recordData(r);
        if (rec[0] == '*')
            continue;
        keyed.emplace_back(keyOf(f->decodeValue(rec, col)), r);
    }
    // The pairs were added in rising row order, so a stable sort leaves equal keys in physical
    // order. placePostedRow() keeps the same rule for ties.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<quint32> rows;
    rows.reserve(keyed.size());
    for (const auto& k : keyed)
        rows.push_back(k.second);
    return rows;
}

void Table::setIndexFieldNames(const QString& fieldName)
{
    const QString name = fieldName.trimmed();
    // The same name again is still acted on when the table is open with a field name but has no
    // row list: the order then has to be built.
    if (name.compare(m_indexField, Qt::CaseInsensitive) == 0 && (name.isEmpty() || !isOpen() || rows()))
        return;
    if (!isOpen()) {
        m_indexField = name;
        return;
    }
    checkBrowse();
    // The name must change first because buildRows() reads it. If the sort or the reordering
    // throws, the old name comes back, so that it goes on describing the order in place.
    const QString old = m_indexField;
    m_indexField = name;
    try {
        reorder(buildRows());
    } catch (...) {
        m_indexField = old;
        throw;
    }
}

bool Table::findKey(const QString& keyText)
{
    checkOpen();
    if (m_indexField.isEmpty() || !rows())
        fail(QStringLiteral("Aucun index n'est actif pour la recherche"));
    const Field* f = fieldByName(m_indexField);
    QVariant key;
    // A blank search text leaves the key null for numbers, dates and booleans, and so looks for a
    // card where the field is empty.
    const bool blank = keyText.trimmed().isEmpty();
    switch (f->kind()) {
    case FieldKind::Text: {
        QString t = keyText;
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        key = t;
        break;
    }
    case FieldKind::Int16:
    case FieldKind::Int32: if (!blank) key = double(strToInt(keyText)); break;
    case FieldKind::Float: if (!blank) key = strToFloat(keyText); break;
    case FieldKind::Date: if (!blank) key = strToDate(keyText); break;
    case FieldKind::Bool:
        // A first letter V or T, in either case, means true; other non-blank text means false.
        if (!blank)
            key = keyText.trimmed().toUpper().startsWith(QLatin1Char('V')) || keyText.trimmed().toUpper().startsWith(QLatin1Char('T'));
        break;
    }
    checkBrowse();
    const Key wanted = keyOf(key);
    const int col = indexColumn();
    DbfFile* file = this->file();
    const Rows& order = *rows();
    auto valueAt = [&](quint32 row) { return file->decodeValue(file->recordData(row), col); };
    // First card whose key is not below the key sought, then the equal keys for an exact value.
    const auto first = std::partition_point(order.begin(), order.end(),
                                            [&](quint32 row) { return keyOf(valueAt(row)) < wanted; });
    // Walks the run of equal keys until a card has exactly the value sought. If the run ends
    // first, moveTo() is not called and the current card stays.
    for (auto it = first; it != order.end(); ++it) {
        const QVariant v = valueAt(*it);
        if (!(keyOf(v) == wanted))
            break;
        const bool equal = key.isNull() ? v.isNull() || v.toString().isEmpty()
                         : key.typeId() == QMetaType::QString ? v.toString() == key.toString()
                         : key.typeId() == QMetaType::QDate   ? v.toDate() == key.toDate()
                         : key.typeId() == QMetaType::Bool    ? v.toBool() == key.toBool()
                                                              : v.toDouble() == key.toDouble();
        if (equal) {
            moveTo(qint64(it - order.begin()));
            return true;
        }
    }
    return false;
}

qint64 Table::placePostedRow(quint32 row, bool appended)
{
    if (!rows())
        return Dataset::placePostedRow(row, appended);
    Rows& order = *rows();
    if (!appended) {
        // The row's old entry goes first. Left in, it would sit where its former value sorted,
        // break the order that the search below needs, and list the card twice.
        const auto it = std::find(order.begin(), order.end(), row);
        if (it != order.end())
            order.erase(it);
    }
    const int col = indexColumn();
    DbfFile* f = file();
    // The key is decoded into a value of its own before other rows are read, because recordData()
    // may reuse its buffer for them. With equal keys in rows 2, 5 and 9, row 7 goes between 5 and
    // 9.
    const Key k = keyOf(f->decodeValue(f->recordData(row), col));
    // After the equal keys of lower rows, before those of higher rows: ties stay in physical order.
    const auto place = std::partition_point(order.begin(), order.end(), [&](quint32 other) {
        const Key m = keyOf(f->decodeValue(f->recordData(other), col));
        return m < k || (m == k && other < row);
    });
    const auto placed = order.insert(place, row);
    return qint64(placed - order.begin());
}

void Table::setLockTimeout(int ms)
{
    // Kept for the next opening as well as applied to an open file. A negative value leaves the
    // timeout of the file now open as it is.
    m_lockTimeout = ms;
    if (isOpen() && ms >= 0)
        file()->setLockTimeout(ms);
}

void Table::flush()
{
    checkOpen();
    file()->sync();
}

} // namespace zuk
