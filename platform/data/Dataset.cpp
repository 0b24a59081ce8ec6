/*
 * Keeps a cursor over the records of a DbfFile and an editable copy of the current one. A position
 * (m_pos) is a record number when m_rows is absent, otherwise an index into that list of record
 * numbers; -1 means no card. m_card holds the raw bytes that fields read and change, and
 * writeCard() carries them to the file. Moves first settle a pending edit through checkBrowse(),
 * then afterMove() loads the new card and notifies. Signals about state, card and field changes
 * wait while controls are disabled, except those that open() and close() send.
 */
#include "platform/data/Dataset.h"

#include "platform/core/Convert.h"
#include "platform/core/Exception.h"
#include "platform/dbase/DbfFile.h"

#include <algorithm>
#include <cmath>

namespace zuk {
namespace {

[[noreturn]] void fail(const QString& message) { throw DatabaseError(message); }

// What a declared field accepts of a column: what holds the field without loss.
bool accepts(const FieldDef& def, const DbfColumn& c)
{
    const bool numeric = c.type == 'N' || c.type == 'F';
    switch (def.kind) {
    // Text must match the declared length exactly, while integer widths are upper limits: N(4,0)
    // passes for Int16, N(7,0) only for Int32 or Float.
    case FieldKind::Text: return c.type == 'C' && c.length == def.size;
    case FieldKind::Int16: return numeric && c.decimals == 0 && c.length <= 6;  // the old platform wrote N(6,0)
    case FieldKind::Int32: return numeric && c.decimals == 0 && c.length <= 11;
    case FieldKind::Float: return numeric;
    case FieldKind::Date: return c.type == 'D';
    case FieldKind::Bool: return c.type == 'L';
    }
    return false;
}

} // namespace

Dataset::Dataset(QObject* parent) : QObject(parent) {}

Dataset::~Dataset() = default;

void Dataset::setDeclaredFields(const QList<FieldDef>& fields)
{
    // Refused while open because the fields hold column indexes of the open file.
    if (isOpen())
        fail(QStringLiteral("Impossible de changer les champs d'un ensemble de données ouvert"));
    m_declared = fields;
    retireFields();
    makeFields(fields);
}

void Dataset::makeFields(const QList<FieldDef>& defs)
{
    for (const FieldDef& def : defs)
        m_fields.emplace_back(new Field(this, def, int(m_fields.size())));
}

// Fields are set aside instead of destroyed, so a Field pointer held elsewhere does not dangle.
// Column -1 makes readValue return an empty value and writeValue throw. The name cache goes too,
// since it points to these fields.
void Dataset::retireFields()
{
    m_byName.clear();
    for (auto& f : m_fields) {
        f->m_column = -1;
        m_retired.push_back(std::move(f));
    }
    m_fields.clear();
}

void Dataset::open()
{
    if (isOpen())
        return;
    // The file stays in a local until its columns are checked, so a missing or unsuitable column
    // throws with m_file still empty.
    std::unique_ptr<DbfFile> f = openFile();
    std::vector<int> columns;
    if (!m_declared.isEmpty()) {
        for (const FieldDef& def : m_declared) {
            const int col = f->columnIndex(def.name);
            if (col < 0)
                fail(QStringLiteral("Champ '%1' non trouvé").arg(def.name));
            if (!accepts(def, f->column(col)))
                fail(QStringLiteral("Le champ '%1' n'est pas du type attendu").arg(def.name));
            columns.push_back(col);
        }
    } else {
        retireFields();
        QList<FieldDef> defs;
        for (const DbfColumn& c : f->columns()) {
            // The kind is converted by number, so both enumerations must keep their values in
            // step.
            defs.append({c.name, FieldKind(int(c.kind)), c.type == 'C' ? c.length : 0});
            columns.push_back(int(defs.size()) - 1);
        }
        makeFields(defs);
    }
    // columns was filled in the same order as m_fields, so index i means the same field in both.
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_column = columns[i];
    m_file = std::move(f);
    m_countedRows = m_visibleCount = 0;
    try {
        setRows(buildRows());
    } catch (...) {
        // When the rows cannot be built, file, rows and column links are undone before the error
        // goes on, so open() can be tried again.
        m_file.reset();
        m_rows.reset();
        for (auto& fld : m_fields)
            fld->m_column = -1;
        throw;
    }
    m_modified = false;
    m_pos = firstPos();
    m_bof = true;
    m_eof = m_pos < 0;
    loadCard();
    m_state = DatasetState::Browse;
    // Sent directly, even with controls disabled, and after position, card and state are set, so a
    // listener can already read values.
    emit activeChanged(true);
    emit stateChanged(m_state);
    emit currentChanged();
}

void Dataset::close()
{
    if (!isOpen())
        return;
    // An edit not yet posted is lost here: close() does not go through checkBrowse().
    m_file.reset();
    m_rows.reset();
    m_card.clear();
    m_pos = m_savedPos = -1;
    m_bof = m_eof = true;
    m_modified = false;
    for (auto& f : m_fields)
        f->m_column = -1;
    // Declared fields stay for the next open(); fields made from the file's columns are retired
    // with it.
    if (m_declared.isEmpty())
        retireFields();
    m_state = DatasetState::Inactive;
    emit stateChanged(m_state);
    emit activeChanged(false);
    emit currentChanged();
}

void Dataset::checkOpen() const
{
    if (!isOpen())
        fail(QStringLiteral("Impossible d'effectuer cette opération sur un ensemble de données fermé"));
}

// Uses m_file, so checkOpen() must come first.
void Dataset::checkWritable() const
{
    if (isReadOnly())
        fail(QStringLiteral("Impossible de modifier un ensemble de données en lecture seule"));
    const QString why = m_file->writeRefusal();
    if (!why.isEmpty())
        fail(why);
}

void Dataset::setState(DatasetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (m_controlsOff == 0)
        emit stateChanged(state);
}

void Dataset::notifyCurrent()
{
    if (m_controlsOff == 0)
        emit currentChanged();
}

void Dataset::disableControls()
{
    ++m_controlsOff;
}

void Dataset::enableControls()
{
    // Calls nest: two disableControls() need two enableControls(), and a surplus call does
    // nothing. The last one sends both signals whether or not anything changed meanwhile.
    if (m_controlsOff == 0 || --m_controlsOff > 0)
        return;
    emit stateChanged(m_state);
    emit currentChanged();
}

// Positions ------------------------------------------------------------------------------------

qint64 Dataset::firstPos() const
{
    if (m_rows)
        return m_rows->empty() ? -1 : 0;
    return nextPos(-1);
}

qint64 Dataset::lastPos() const
{
    if (m_rows)
        return qint64(m_rows->size()) - 1;
    // recordCount() is one past the last record, so the search downwards starts on the last one.
    return priorPos(qint64(m_file->recordCount()));
}

qint64 Dataset::nextPos(qint64 pos) const
{
    if (m_rows)
        return pos + 1 < qint64(m_rows->size()) ? pos + 1 : -1;
    const qint64 n = m_file->recordCount();
    for (qint64 r = pos + 1; r < n; ++r)
        if (!m_file->isDeleted(quint32(r)))
            return r;
    return -1;
}

qint64 Dataset::priorPos(qint64 pos) const
{
    // A position beyond the list is pulled back to its size, which gives the last row.
    if (m_rows)
        return pos > 0 ? std::min(pos, qint64(m_rows->size())) - 1 : -1;
    const qint64 start = std::min(pos, qint64(m_file->recordCount())) - 1;
    if (start < 0)
        return -1;
    if (!m_file->isDeleted(quint32(start)))
        return start;
    // The engine buffers forwards: over a run of deleted cards, read the blocks below first.
    const qint64 step = std::clamp<qint64>((qint64(1) << 19) / std::max(1, m_file->recordLength()), 1, 4096);
    // With 512-byte records step is 1024. From start = 5000, r = 4999 first reads record 3976, so
    // the checks up to 4999 can use the engine's buffer; r = 3975 then reads record 2952. The
    // result of the read is not used.
    for (qint64 r = start - 1; r >= 0; --r) {
        if ((start - 1 - r) % step == 0)
            m_file->recordData(quint32(std::max<qint64>(0, r - step + 1)));
        if (!m_file->isDeleted(quint32(r)))
            return r;
    }
    return -1;
}

// With m_rows {7, 2, 9}, position 1 is record 2; without m_rows it is record 1.
qint64 Dataset::rowAt(qint64 pos) const
{
    if (pos < 0)
        return -1;
    return m_rows ? qint64((*m_rows)[size_t(pos)]) : pos;
}

void Dataset::loadCard()
{
    if (m_pos < 0)
        m_card.clear();
    else
        m_card = m_file->rawRecord(quint32(rowAt(m_pos)));
}

void Dataset::afterMove(qint64 pos, bool bof, bool eof)
{
    // Compared before the members change. The same position with other flags notifies without
    // reading the file; no difference at all stays silent.
    const bool moved = pos != m_pos;
    const bool flags = bof != m_bof || eof != m_eof;
    m_pos = pos;
    m_bof = bof;
    m_eof = eof;
    if (moved)
        loadCard();
    if (moved || flags)
        notifyCurrent();
}

// For cases where the number may stay while the card behind it changes, as after a deletion from
// m_rows. Both flags are set only when no card is left.
void Dataset::moveTo(qint64 pos)
{
    m_pos = -2; // forces a reload and a notification
    afterMove(pos, pos < 0, pos < 0);
}

// No list means file order, with deleted records skipped by the position functions.
void Dataset::setRows(std::optional<std::vector<quint32>> rows)
{
    if (rows)
        m_rows.emplace(rows->begin(), rows->end());
    else
        m_rows.reset();
}

void Dataset::reorder(std::optional<std::vector<quint32>> rows)
{
    // Taken before setRows(), because m_pos has no meaning in the new list. Record 9 at position 2
    // of {7, 2, 9} is found at position 0 of {9, 7, 2}; a record that is gone sends the cursor to
    // the first card.
    const qint64 row = rowAt(m_pos);
    setRows(std::move(rows));
    qint64 pos = -1;
    if (row >= 0 && !m_rows) {
        pos = row;
    } else if (row >= 0) {
        const auto it = std::find(m_rows->begin(), m_rows->end(), quint32(row));
        if (it != m_rows->end())
            pos = qint64(it - m_rows->begin());
    }
    moveTo(pos >= 0 ? pos : firstPos());
}

// Moves ----------------------------------------------------------------------------------------

void Dataset::checkBrowse()
{
    if (m_state == DatasetState::Edit) {
        // Listeners may still write values here, which sets m_modified, so the flag is tested
        // after the signal.
        emit aboutToPost();
        if (m_modified)
            writeCard();
        else
            cancel();
    } else if (m_state == DatasetState::Insert) {
        // A new card is dropped by a move, even when filled in; it reaches the file through
        // post().
        cancel();
    }
}

void Dataset::first()
{
    checkOpen();
    checkBrowse();
    const qint64 pos = firstPos();
    afterMove(pos, true, pos < 0);
}

void Dataset::last()
{
    checkOpen();
    checkBrowse();
    if (!m_rows)
        m_file->refreshCount(); // cards that other processes appended
    const qint64 pos = lastPos();
    // afterMove() would not read the file again for an unchanged position, so this case reloads
    // here.
    if (!m_rows && pos >= 0 && pos == m_pos) {
        // The same card, as the file holds it now: another process may have changed it.
        const QByteArray shown = m_card;
        loadCard();
        if (m_card != shown)
            m_pos = -2; // the controls hear of it
    }
    afterMove(pos, pos < 0, true);
}

void Dataset::next()
{
    checkOpen();
    checkBrowse();
    if (m_eof)
        return;
    const qint64 pos = m_pos < 0 ? -1 : nextPos(m_pos);
    // At the end the cursor stays on the last card and m_eof is set. With two cards, first() and
    // next() reach the second, and one more next() raises m_eof, so a loop on that flag handles
    // both.
    if (pos < 0)
        afterMove(m_pos, false, true);
    else
        afterMove(pos, false, false);
}

void Dataset::prior()
{
    checkOpen();
    checkBrowse();
    if (m_bof)
        return;
    const qint64 pos = m_pos < 0 ? -1 : priorPos(m_pos);
    if (pos < 0)
        afterMove(m_pos, true, false);
    else
        afterMove(pos, false, false);
}

bool Dataset::isEmpty() const
{
    if (!isOpen())
        return true;
    if (m_rows)
        return m_rows->empty();
    // A current card settles the question without scanning the file.
    return m_pos < 0 && firstPos() < 0;
}

int Dataset::recordCount() const
{
    if (!isOpen())
        return 0;
    if (m_rows)
        return int(m_rows->size());
    // The count is kept between calls and only records added since are examined: after 100
    // counted, growth to 103 checks three. deleteRecord() corrects the part already counted.
    const qint64 n = m_file->recordCount();
    for (; m_countedRows < n; ++m_countedRows)
        if (!m_file->isDeleted(quint32(m_countedRows)))
            ++m_visibleCount;
    return int(m_visibleCount);
}

std::optional<CountShortfall> Dataset::countShortfall() const
{
    if (!isOpen() || m_file->announcedCount() <= m_file->recordCount())
        return std::nullopt;
    return CountShortfall{m_file->announcedCount(), m_file->recordCount()};
}

int Dataset::recordNumber() const
{
    if (!isOpen() || m_pos < 0 || m_state == DatasetState::Insert)
        return 0;
    if (m_rows)
        return int(m_pos) + 1;
    // Walks from the start of the file on each call, so the cost grows with the position. With
    // record 1 deleted, m_pos 3 gives 3, for records 0, 2 and 3.
    int n = 0;
    for (qint64 r = 0; r <= m_pos; ++r)
        if (!m_file->isDeleted(quint32(r)))
            ++n;
    return n;
}

qint64 Dataset::currentRow() const
{
    if (!isOpen() || m_state == DatasetState::Insert)
        return -1;
    return rowAt(m_pos);
}

// Changes --------------------------------------------------------------------------------------

void Dataset::append()
{
    checkOpen();
    // Tested before checkBrowse(), so a refusal leaves a pending edit as it is.
    checkWritable();
    checkBrowse();
    // Saved after checkBrowse(), which may itself move the cursor back, for cancel() to restore.
    // m_pos keeps pointing at the old card during an insert, which is why currentRow() and
    // recordNumber() test for that state.
    m_savedPos = m_pos;
    m_savedBof = m_bof;
    m_savedEof = m_eof;
    m_card = m_file->blankRecord();
    m_modified = false;
    m_bof = m_eof = false;
    setState(DatasetState::Insert);
    notifyCurrent();
}

void Dataset::appendCard(const std::function<void()>& fill)
{
    append();
    try {
        fill();
        post();
    } catch (...) {
        // An exception may also arrive after the card was written or dropped, when there is no
        // insert left to cancel.
        if (m_state == DatasetState::Insert)
            cancel();
        throw;
    }
}

void Dataset::underWriteLock(const std::function<void()>& work)
{
    checkOpen();
    checkWritable();
    DbfFile* f = m_file.get();
    f->beginBatch();
    // Ends the batch on every way out, exceptions included. It keeps a plain pointer to the file,
    // so work must not close this dataset.
    struct Release {
        DbfFile* f;
        ~Release() { f->endBatch(); }
    } release{f};
    work();
}

void Dataset::edit()
{
    checkOpen();
    // A second edit() keeps the changes made so far; reloading would discard them.
    if (isEditing())
        return;
    checkWritable();
    // With no current card there is nothing to edit, so a new one is started.
    if (m_pos < 0) {
        append();
        return;
    }
    m_file->refreshCount(); // drops the engine's buffered records: others may have changed this card
    loadCard();              // the card as it stands in the file now
    m_modified = false;
    setState(DatasetState::Edit);
    notifyCurrent();
}

void Dataset::post()
{
    checkOpen();
    if (!isEditing())
        return;
    emit aboutToPost();
    // Writes even an unmodified card, unlike checkBrowse().
    writeCard();
}

void Dataset::writeCard()
{
    // Read before setState() changes it. The file is written before position and state are
    // touched, so a failed write leaves the dataset in its editing state with m_card intact.
    const bool appended = m_state == DatasetState::Insert;
    quint32 row = 0;
    if (appended) {
        row = m_file->appendRaw(m_card);
    } else {
        row = quint32(rowAt(m_pos));
        m_file->writeRaw(row, m_card);
    }
    const qint64 pos = placePostedRow(row, appended);
    m_modified = false;
    m_pos = pos;
    m_bof = m_eof = false;
    if (appended)
        m_card[0] = ' '; // what the file holds now, without reading it back
    else
        loadCard(); // the flag and memo pointers as they stand in the file
    setState(DatasetState::Browse);
    notifyCurrent();
}

qint64 Dataset::placePostedRow(quint32 row, bool appended)
{
    if (!m_rows)
        return row;
    // A new card goes to the end of the list, and an edited one keeps its place even if its values
    // would now order it elsewhere.
    if (appended) {
        m_rows->push_back(row);
        return qint64(m_rows->size()) - 1;
    }
    return m_pos;
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    if (m_state == DatasetState::Insert) {
        // append() left the positions alone, so the saved one still names the same card;
        // loadCard() then replaces the edited bytes with those of the file.
        m_pos = m_savedPos;
        m_bof = m_savedBof;
        m_eof = m_savedEof;
    }
    m_modified = false;
    loadCard();
    setState(DatasetState::Browse);
    notifyCurrent();
}

void Dataset::deleteRow(quint32 row)
{
    m_file->setDeleted(row, true);
}

void Dataset::deleteRecord()
{
    checkOpen();
    // The new card is not in the file yet, so deleting it is just a cancel. Changes of a card in
    // edit are discarded with it.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (m_pos < 0)
        fail(QStringLiteral("Impossible d'effectuer cette opération sur un ensemble de données vide"));
    const qint64 row = rowAt(m_pos);
    deleteRow(quint32(row));
    qint64 pos = -1;
    if (m_rows) {
        m_rows->erase(m_rows->begin() + m_pos);
        // The following card moves into the freed index. Deleting index 2 of {7, 2, 9} leaves two
        // rows, so the position becomes 1; an emptied list gives -1.
        pos = m_pos < qint64(m_rows->size()) ? m_pos : qint64(m_rows->size()) - 1;
    } else {
        // A record beyond m_countedRows has not been counted; recordCount() will find it deleted
        // and skip it.
        if (row < m_countedRows)
            --m_visibleCount;
        pos = nextPos(row);
        if (pos < 0)
            pos = priorPos(row);
    }
    m_modified = false;
    setState(DatasetState::Browse);
    moveTo(pos);
}

void Dataset::refresh()
{
    checkOpen();
    checkBrowse();
    if (!m_rows) {
        m_file->refreshCount();
        // The current card may have been marked deleted since it was loaded, so the cursor goes to
        // the next card, or else to the one before.
        if (m_pos >= 0 && m_file->isDeleted(quint32(m_pos))) {
            const qint64 next = nextPos(m_pos);
            moveTo(next >= 0 ? next : priorPos(m_pos));
            return;
        }
    } else if (rebuildsRowsOnRefresh()) {
        m_file->refreshCount();
        reorder(buildRows());
        return;
    }
    // The position is unchanged, so the card is reread and announced directly; afterMove() would
    // do neither.
    loadCard();
    notifyCurrent();
}

// Fields ---------------------------------------------------------------------------------------

Field* Dataset::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        fail(QStringLiteral("Index de champ hors limites (%1)").arg(index));
    return m_fields[size_t(index)].get();
}

Field* Dataset::findField(const QString& name) const
{
    // Work routines look the same few names up for every card: each name is searched once.
    if (Field* known = m_byName.value(name))
        return known;
    for (const auto& f : m_fields)
        if (f->m_def.name.size() == name.size()
            && (f->m_def.name == name || f->m_def.name.compare(name, Qt::CaseInsensitive) == 0)) {
            // Stored under the spelling asked for, so "NOM" and "Nom" get an entry each for the
            // same field. Names not found are searched again every time.
            m_byName.insert(name, f.get());
            return f.get();
        }
    return nullptr;
}

Field* Dataset::fieldByName(const QString& name) const
{
    Field* f = findField(name);
    if (!f)
        fail(QStringLiteral("Champ '%1' non trouvé").arg(name));
    return f;
}

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const auto& f : m_fields)
        names << f->name();
    return names;
}

QVariant Dataset::readValue(const Field* field) const
{
    if (!isOpen() || field->m_column < 0 || m_card.isEmpty())
        return {};
    // Decodes from m_card, so values not yet posted are visible.
    return m_file->decodeValue(m_card.constData(), field->m_column);
}

void Dataset::writeValue(Field* field, const QVariant& value)
{
    checkOpen();
    if (!isEditing())
        fail(QStringLiteral("L'ensemble de données n'est pas en mode édition ou insertion"));
    if (field->m_column < 0)
        fail(QStringLiteral("Le champ '%1' n'appartient plus à l'ensemble de données").arg(field->name()));
    const DbfColumn& c = m_file->column(field->m_column);
    if ((c.type == 'N' || c.type == 'F') && value.typeId() == QMetaType::Double) {
        // Rounding to the column's decimals would store another number.
        const double scaled = value.toDouble() * std::pow(10.0, c.decimals);
        // The tolerance absorbs binary rounding. With two decimals, 12.35 scales to about 1235 and
        // passes; 12.345 scales to 1234.5, half a unit from a whole number, and is refused.
        if (std::abs(scaled - std::round(scaled)) > 1e-7 * std::max(1.0, std::abs(scaled)))
            fail(QStringLiteral("La valeur %1 a trop de décimales pour le champ '%2' (%3 au plus)")
                     .arg(floatToStr(value.toDouble()), field->name()).arg(c.decimals));
    }
    m_file->setField(m_card, field->m_column, value); // leaves the card unchanged when it throws
    m_modified = true;
    if (m_controlsOff == 0)
        emit fieldChanged(field);
}

} // namespace zuk
