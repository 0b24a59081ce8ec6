#pragma once
// A dataset over one dBASE file: its cards in an order, a current card, fields, moves with start
// and end flags, and the append / edit / post / cancel / delete cycle. Table and Selection derive
// from it; DataSource passes its signals on to data-aware controls.
//
// Moves behave as the old platform's datasets: open and first() set bof(), last() sets eof(),
// next() on the last card sets eof() and stays on it, prior() on the first sets bof(); on an empty
// dataset both flags are true. Deleted cards are never visible.
//
// Pending changes: a move (first, last, next, prior, a key search, a change of order), append() or
// refresh() while editing first writes the editors' text (aboutToPost()) and posts the edited card
// when a field changed, or cancels the edit when none did. A pending appended card, however, is
// written only by post(): a move, close() or another append() drops it, so a card left half-made by
// a failure can never reach the file. close() drops a pending edit too.
//
// Every failure throws zuk::DatabaseError (or ConvertError from a field setter) with a French message.
#include "platform/data/Field.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zuk {

class DbfFile;

enum class DatasetState { Inactive, Browse, Edit, Insert };

// Records that a file's header announced at opening and records the file held, when it held fewer.
struct CountShortfall {
    quint32 announced = 0;
    quint32 present = 0;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    ~Dataset() override;

    // Declared fields, in the dataset's order; checked against the file at every opening
    // ("Champ '%s' non trouvé", "Le champ '%s' n'est pas du type attendu"). Without declarations the
    // dataset has every column of the file, in file order. Refused while the dataset is open.
    void setDeclaredFields(const QList<FieldDef>& fields);
    QList<FieldDef> declaredFields() const { return m_declared; }

    void open();
    void close();
    bool isOpen() const { return m_state != DatasetState::Inactive; }
    void setActive(bool active) { active ? open() : close(); }

    // Throws the error of an operation on a closed dataset when it is closed.
    void checkOpen() const;

    // Moves. Each throws on a closed dataset. In physical order, last() reads the file's count and
    // the last card again: other programs may have appended or changed cards.
    void first();
    void last();
    void next();
    void prior();
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const;
    int recordCount() const;     // visible cards
    // Set when the open file's header announced more records than the file held: the dataset
    // reads the records present.
    std::optional<CountShortfall> countShortfall() const;
    int recordNumber() const;    // 1-based position of the current card in the order, 0 when none
    qint64 currentRow() const;   // 0-based row of the current card in the file, -1 when none

    DatasetState state() const { return m_state; }
    bool isEditing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }
    bool isModified() const { return m_modified; }
    virtual bool isReadOnly() const { return false; }

    // Starts a new card (all fields null, undeclared columns blank); it becomes current.
    void append();
    // One whole new card: append(), fill(), post(). When fill() or the post throws, the new card is
    // dropped before the error goes on, so a card with only part of its fields never stays pending.
    void appendCard(const std::function<void()>& fill);
    // Runs `work` under one hold of the file's write lock: what it reads (the last card, say) is
    // the file as it stands, and no other program writes until it returns. For a write that
    // depends on a read, such as a new card numbered after the last; keep `work` to one card.
    void underWriteLock(const std::function<void()>& work);
    // Starts editing the current card; on an empty dataset, appends instead.
    void edit();
    // Emits aboutToPost(), then writes the card in one write: a failure leaves the file and the
    // card as they were (the dataset stays in its state). An appended card then becomes current.
    void post();
    // Drops pending changes; after an append, the card that was current before becomes current.
    void cancel();
    // Deletes the current card (a pending append is cancelled instead); the next card becomes
    // current, or the prior one when it was the last.
    void deleteRecord();
    // Re-reads the file's count and the current card; a table shows the cards that others appended
    // (in its index order too), a selection keeps the rows it opened with.
    void refresh();

    // While controls are disabled (calls nest), the data controls hear nothing of the dataset's
    // moves, states and field values, so that a run of cards does not redraw them card after card;
    // aboutToPost() still reaches them, and opening and closing are always told. The last
    // enableControls() tells them the state and the whole current card.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_controlsOff > 0; }

    int fieldCount() const { return int(m_fields.size()); }
    Field* field(int index) const;                   // throws when out of range
    Field* fieldByName(const QString& name) const;   // case-insensitive; throws "Champ '%s' non trouvé"
    Field* findField(const QString& name) const;     // null when absent
    QStringList fieldNames() const;

signals:
    void activeChanged(bool open);      // after opening (fields made) and after closing
    void stateChanged(zuk::DatasetState state);
    void currentChanged();              // another card is current, or the whole card changed
    void fieldChanged(zuk::Field* field); // one field of the current card got a new value
    void aboutToPost();                 // editors write their pending text into the fields now

protected:
    explicit Dataset(QObject* parent = nullptr);

    // Opens the file (subclasses give the path and the mode).
    virtual std::unique_ptr<DbfFile> openFile() = 0;
    // The dataset's rows in order, once the file is open and the fields are bound; std::nullopt
    // browses the file's visible rows in physical order without holding a list of rows.
    virtual std::optional<std::vector<quint32>> buildRows() = 0;
    // Deleting: a table flags the card in the file, a selection only drops it from its rows.
    virtual void deleteRow(quint32 row);
    // Position in the rows of a card just written to `row` (appended or edited): at the end of the
    // rows, or the row itself in physical order.
    virtual qint64 placePostedRow(quint32 row, bool appended);
    // Whether refresh() computes the rows again (an order over the whole file) or keeps them
    // (a selection's rows are fixed when it opens).
    virtual bool rebuildsRowsOnRefresh() const { return false; }

    DbfFile* file() const { return m_file.get(); }
    void checkBrowse(); // posts or drops pending changes before a move
    // A deque: a selection gives its cards up from the front, one by one, as they are imported.
    using Rows = std::deque<quint32>;
    std::optional<Rows>& rows() { return m_rows; }
    const std::optional<Rows>& rows() const { return m_rows; }
    // Replaces the rows (a new order) and makes the card at `row` current again, or the first.
    void reorder(std::optional<std::vector<quint32>> rows);
    void moveTo(qint64 pos); // current card := position `pos` in the order; flags cleared

private:
    friend class Field;
    void setRows(std::optional<std::vector<quint32>> rows);
    QVariant readValue(const Field* field) const;
    void writeValue(Field* field, const QVariant& value);
    void checkWritable() const;
    void writeCard();
    void setState(DatasetState state);
    void notifyCurrent(); // currentChanged(), unless controls are disabled
    void loadCard();
    void afterMove(qint64 pos, bool bof, bool eof);
    qint64 firstPos() const;
    qint64 lastPos() const;
    qint64 nextPos(qint64 pos) const;
    qint64 priorPos(qint64 pos) const;
    qint64 rowAt(qint64 pos) const;
    void makeFields(const QList<FieldDef>& defs);
    void retireFields();

    QList<FieldDef> m_declared;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<std::unique_ptr<Field>> m_retired; // fields of former openings, kept so pointers stay valid
    mutable QHash<QString, Field*> m_byName;        // names already looked up, as the callers wrote them
    std::unique_ptr<DbfFile> m_file;
    std::optional<Rows> m_rows; // visible rows in order; none = physical order
    DatasetState m_state = DatasetState::Inactive;
    qint64 m_pos = -1;          // index in m_rows, or row in physical order; -1 = no card
    qint64 m_savedPos = -1;     // current card before an append
    bool m_savedBof = true;
    bool m_savedEof = true;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    QByteArray m_card;          // current record bytes: a copy, or the card being edited
    mutable qint64 m_countedRows = 0;   // rows scanned for the visible count (physical order)
    mutable qint64 m_visibleCount = 0;
    int m_controlsOff = 0;
};

} // namespace zuk
