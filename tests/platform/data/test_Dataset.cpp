/*
 * Runs Table and Selection against small DBF files written for each test, mostly through the
 * Dataset interface the two share. The first group opens files whose columns do or do not match
 * the declared fields and compares the error text. The second replays lists of moves and checks
 * the current card and both end flags after each one. The third works on one open table of two
 * cards and looks at the file itself, through a separate DbfFile or as raw bytes, to tell what was
 * written from what is only pending in the table.
 */
#include "DataFixtures.h"

#include "platform/core/Exception.h"
#include "platform/data/Selection.h"
#include "platform/data/Table.h"

#include <functional>

namespace {

using namespace datatest;
using zuk::ColumnDef;
using zuk::Dataset;
using zuk::DatasetState;
using zuk::DbfFile;
using zuk::FieldDef;
using zuk::FieldKind;
using zuk::Selection;
using zuk::Table;

// An empty result means the opening succeeded. On a DatabaseError the dataset must also report
// itself closed, so each refused layout checks that as well. Other exception types pass through
// and fail the test.
QString openError(Dataset& ds)
{
    try {
        ds.open();
    } catch (const zuk::DatabaseError& e) {
        EXPECT_FALSE(ds.isOpen());
        return e.message();
    }
    return {};
}

// ---- Layout check --------------------------------------------------------------------------

struct LayoutCase {
    const char* what;
    // What the file really contains, as opposed to declared, which is what the dataset expects to
    // find. Both are functions, so the lists are built while the test runs and each call gives a
    // fresh one.
    std::function<QList<ColumnDef>()> columns;
    std::function<QList<FieldDef>()> declared;
    const char* error; // empty: opens
};

// Replaces the whole definition, type and width included, and keeps its position in the list. The
// name is compared with its case. When nothing matches, the list comes back unchanged without a
// word, so a misspelt name would quietly test the ordinary layout.
QList<ColumnDef> renamed(QList<ColumnDef> c, const char* from, ColumnDef to)
{
    for (ColumnDef& d : c)
        if (d.name == QLatin1String(from))
            d = to;
    return c;
}

// Columns are matched by name whatever their case or position, and extra columns in the file are
// ignored. Int16 takes N(6,0), wide enough for the six characters of -32768, but neither N(7,0)
// nor a column with decimals. Float takes N or F of the widths tried here, but not C. In the last
// entry two fields are wrong, ACHAT by its type and GENRE by its absence, and the error names the
// one declared first.
const LayoutCase kLayouts[] = {
    {"books", bookColumns, bookFields, ""},
    {"missing field", [] { auto c = bookColumns(); c.removeAt(2); return c; }, bookFields,
     "Champ 'AUTEUR' non trouvé"},
    {"TITRE 80 wide", [] { return renamed(bookColumns(), "TITRE", {"TITRE", 'C', 80, 0}); }, bookFields,
     "Le champ 'TITRE' n'est pas du type attendu"},
    {"lower-case names", [] { auto c = bookColumns(); for (auto& d : c) d.name = d.name.toLower(); return c; },
     bookFields, ""},
    {"extra column", [] { auto c = bookColumns(); c.insert(3, {"COTE", 'C', 12, 0}); return c; }, bookFields, ""},
    {"pupils without loans, 4 fields", [] { return pupilColumns(false); }, [] { return pupilFields(false); }, ""},
    {"pupils without loans, 8 fields", [] { return pupilColumns(false); }, [] { return pupilFields(true); },
     "Champ 'LIVRE1' non trouvé"},
    {"Int16 on N(6,0)", [] { return pupilColumns(true); }, [] { return pupilFields(true); }, ""},
    {"Int16 on N(7,0)", [] { return renamed(pupilColumns(true), "NUMERO", {"NUMERO", 'N', 7, 0}); },
     [] { return pupilFields(true); }, "Le champ 'NUMERO' n'est pas du type attendu"},
    {"Int16 on N(6,2)", [] { return renamed(pupilColumns(true), "NUMERO", {"NUMERO", 'N', 6, 2}); },
     [] { return pupilFields(true); }, "Le champ 'NUMERO' n'est pas du type attendu"},
    {"Float on N(4,0)", [] { return renamed(bookColumns(), "NUMERO", {"NUMERO", 'N', 4, 0}); }, bookFields, ""},
    {"Float on F(12,3)", [] { return renamed(bookColumns(), "NUMERO", {"NUMERO", 'F', 12, 3}); }, bookFields, ""},
    {"Float on C(10)", [] { return renamed(bookColumns(), "NUMERO", {"NUMERO", 'C', 10, 0}); }, bookFields,
     "Le champ 'NUMERO' n'est pas du type attendu"},
    {"Date on C(8)", [] { return QList<ColumnDef>{{"EMPRUNT", 'C', 8, 0}}; },
     [] { return QList<FieldDef>{{"EMPRUNT", FieldKind::Date, 0}}; }, "Le champ 'EMPRUNT' n'est pas du type attendu"},
    {"first failure in declared order",
     [] { auto c = renamed(bookColumns(), "ACHAT", {"ACHAT", 'C', 3, 0}); c.removeAt(4); return c; }, bookFields,
     "Champ 'GENRE' non trouvé"},
};

class LayoutCheck : public DataTest {};

// Each layout is written once and opened by both classes, which must give the same message or both
// succeed.
TEST_F(LayoutCheck, EveryOpeningChecksTheDeclaredFields)
{
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.what);
        const QString path = makeFile(QStringLiteral("f.dbf"), c.columns(), {});
        Table table;
        table.setFileName(path);
        table.setDeclaredFields(c.declared());
        Selection selection;
        selection.setFileName(path);
        selection.setDeclaredFields(c.declared());
        // The casts give both pointers one type, without which the braced list could not be
        // deduced.
        for (Dataset* ds : {static_cast<Dataset*>(&table), static_cast<Dataset*>(&selection)}) {
            // On success this compares a null QString with an empty one, which Qt treats as equal.
            EXPECT_EQ(openError(*ds), QString::fromUtf8(c.error));
            if (!*c.error) {
                // The count follows the declarations, not the file: the layout with COTE added has
                // one more column than fields.
                EXPECT_EQ(ds->fieldCount(), c.declared().size());
                // The field carries the declared spelling, even when the file has the name in
                // lower case.
                EXPECT_EQ(ds->field(1)->name(), c.declared()[1].name);
            }
            ds->close();
        }
        // Every layout reuses the name f.dbf, so the file goes before the next one is made. Both
        // datasets are closed by then, since some platforms refuse to remove an open file.
        QFile::remove(path);
    }
}

// The kind is derived from the column: C gives Text, D gives Date, N(4,0) gives Int16 and N(8,2)
// gives Float.
TEST_F(LayoutCheck, WithoutDeclarationsEveryColumnInFileOrder)
{
    const QString path = makeFile(QStringLiteral("lecteur.dbf"),
                                  {{"nom", 'C', 30, 0}, {"EMPRUNT", 'D', 8, 0}, {"DUREE", 'N', 4, 0}, {"PRIX", 'N', 8, 2}});
    Table t;
    t.setFileName(path);
    // With nothing declared there are no fields until the opening has read the file's columns.
    EXPECT_EQ(t.fieldCount(), 0);
    t.open();
    ASSERT_EQ(t.fieldCount(), 4);
    const std::pair<const char*, FieldKind> expected[] = {
        {"nom", FieldKind::Text}, {"EMPRUNT", FieldKind::Date}, {"DUREE", FieldKind::Int16}, {"PRIX", FieldKind::Float}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t.field(i)->name(), QLatin1String(expected[i].first));
        EXPECT_EQ(t.field(i)->kind(), expected[i].second);
    }
    EXPECT_EQ(t.field(0)->size(), 30);
    // Lookup ignores case, so NOM finds the column stored as nom and returns the same object as
    // the index does.
    EXPECT_EQ(t.fieldByName(QStringLiteral("NOM")), t.field(0));
    // Valid indexes run from 0 to 3; one past the end raises an error instead of returning null.
    EXPECT_THROW(t.field(4), zuk::DatabaseError);
    // A field of an earlier opening stays a valid object, detached from the file.
    zuk::Field* earlier = t.field(0);
    t.close();
    t.open();
    // The append puts the table in a state where fields may be written. The refusal below
    // therefore comes from the old field being detached, not from the table being in Browse.
    t.append();
    EXPECT_TRUE(earlier->isNull());
    EXPECT_THROW(earlier->setAsString(QStringLiteral("X")), zuk::DatabaseError);
    t.field(0)->setAsString(QStringLiteral("X"));
    try {
        t.fieldByName(QStringLiteral("LIVRE"));
        // Reached only if the lookup returned instead of throwing.
        ADD_FAILURE();
    } catch (const zuk::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Champ 'LIVRE' non trouvé"));
    }
}

TEST_F(LayoutCheck, FileErrorsKeepTheDatasetClosed)
{
    Table t;
    t.setFileName(m_dir.filePath(QStringLiteral("absent.dbf")));
    EXPECT_FALSE(openError(t).isEmpty());
    Selection s;
    EXPECT_FALSE(openError(s).isEmpty()); // no file given
    EXPECT_THROW(s.first(), zuk::DatabaseError);
}

// ---- Moves and flags -----------------------------------------------------------------------

struct Step {
    // Null in the first step of a list, which describes the dataset just after opening and
    // involves no move.
    void (Dataset::*move)();
    const char* numero; // current card's number; "" for none
    bool bof, eof;
};

// Gives an empty string when there is no current card, which is why the steps for an empty dataset
// can expect "".
QString numero(const Dataset& ds) { return ds.fieldByName(QStringLiteral("NUMERO"))->displayText(); }

class Moves : public DataTest {
protected:
    // Cards 1, 2 and 3 with a deleted card between 1 and 2 and one after 3.
    QString threeCards()
    {
        // The second list holds zero-based rows to flag as deleted: 1 is card 9 and 4 is card 8.
        return makeBooks({book(1, "A"), book(9, "DELETED"), book(2, "B"), book(3, "C"), book(8, "DELETED")}, {1, 4});
    }
    // Declares the fields and opens the dataset itself, so the caller sets the file name and any
    // order beforehand. It leaves the dataset open for further checks. The list must hold at least
    // the opening step, as entry 0 is read unconditionally.
    void run(Dataset& ds, const std::vector<Step>& steps)
    {
        ds.setDeclaredFields(bookFields());
        ds.open();
        EXPECT_EQ(numero(ds), QLatin1String(steps[0].numero));
        EXPECT_EQ(ds.bof(), steps[0].bof);
        EXPECT_EQ(ds.eof(), steps[0].eof);
        for (size_t i = 1; i < steps.size(); ++i) {
            SCOPED_TRACE(i);
            (ds.*steps[i].move)();
            EXPECT_EQ(numero(ds), QLatin1String(steps[i].numero));
            EXPECT_EQ(ds.bof(), steps[i].bof);
            EXPECT_EQ(ds.eof(), steps[i].eof);
        }
    }
};

// Arriving on an end card by next() or prior() does not raise the flag; only a further move that
// finds no card does. From card 2, next() gives 3 with eof false, and another next() stays on 3
// with eof true. first(), last() and the opening raise their flag at once. A prior() after eof
// goes to card 2, not back to 3, because card 3 never stopped being current.
const std::vector<Step> kThreeCardSteps = {
    {nullptr, "1", true, false},     {&Dataset::next, "2", false, false}, {&Dataset::next, "3", false, false},
    {&Dataset::next, "3", false, true}, {&Dataset::next, "3", false, true}, {&Dataset::prior, "2", false, false},
    {&Dataset::prior, "1", false, false}, {&Dataset::prior, "1", true, false}, {&Dataset::prior, "1", true, false},
    {&Dataset::last, "3", false, true}, {&Dataset::prior, "2", false, false}, {&Dataset::first, "1", true, false},
};

// Without cards both flags stay true whatever the move, and no move throws.
const std::vector<Step> kEmptySteps = {
    {nullptr, "", true, true},        {&Dataset::next, "", true, true}, {&Dataset::prior, "", true, true},
    {&Dataset::first, "", true, true}, {&Dataset::last, "", true, true},
};

TEST_F(Moves, FlagsAndCurrentCard)
{
    const QString path = threeCards();
    Table physical;
    physical.setFileName(path);
    run(physical, kThreeCardSteps);
    // The file holds five rows; the two deleted ones are not counted.
    EXPECT_EQ(physical.recordCount(), 3);

    Table ordered;
    ordered.setFileName(path);
    // The titles A, B and C sort in the same order as the numbers, so the same steps apply to the
    // ordered table.
    ordered.setIndexFieldNames(QStringLiteral("TITRE"));
    run(ordered, kThreeCardSteps);

    Selection selection;
    selection.setFileName(path);
    run(selection, kThreeCardSteps);
    EXPECT_EQ(selection.recordCount(), 3);
}

TEST_F(Moves, EmptyDataset)
{
    // The file has one row, flagged as deleted, so the dataset is empty although the file is not.
    const QString path = makeBooks({book(1, "GONE")}, {0});
    Table table;
    table.setFileName(path);
    run(table, kEmptySteps);
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.recordCount(), 0);
    Selection selection;
    selection.setFileName(path);
    run(selection, kEmptySteps);
    EXPECT_TRUE(selection.isEmpty());
}

TEST_F(Moves, ClosedDatasetRefusesMovesAndReadsNull)
{
    Table t;
    // Declared fields exist before any opening, so they can be looked up on a closed table, where
    // they read as null.
    t.setDeclaredFields(bookFields());
    for (auto move : {&Dataset::first, &Dataset::last, &Dataset::next, &Dataset::prior, &Dataset::deleteRecord})
        EXPECT_THROW((t.*move)(), zuk::DatabaseError);
    EXPECT_TRUE(t.fieldByName(QStringLiteral("TITRE"))->isNull());
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITRE"))->displayText(), QString());
}

// ---- Append, edit, post, cancel, delete ----------------------------------------------------

class Changes : public DataTest {
protected:
    // Adds a column COTE that the table does not declare, to see what posting does with it. The
    // two empty QVariants fill the columns between the values from book() and COTE, which is
    // column 12.
    void SetUp() override
    {
        m_path = makeFile(QStringLiteral("livres.dbf"),
                          [] { auto c = bookColumns(); c.append({"COTE", 'C', 6, 0}); return c; }(),
                          {book(1, "UN") << QVariant() << QVariant() << QString("X1"), book(2, "DEUX") << QVariant() << QVariant() << QString("X2")});
        m_table.setFileName(m_path);
        m_table.setDeclaredFields(bookFields());
        m_table.open();
    }
    // Opens the file anew on each call, so it returns what is on disk and not what m_table holds
    // in memory. The row is zero-based and counts deleted cards too; column 1 is TITRE.
    QString titre(int row)
    {
        DbfFile f;
        f.open(m_path, DbfFile::OpenMode::ReadOnly);
        return f.text(quint32(row), 1);
    }
    zuk::Field* fld(const char* name) { return m_table.fieldByName(QLatin1String(name)); }

    QString m_path;
    Table m_table;
};

TEST_F(Changes, PostedAppendIsWrittenWithUndeclaredColumnsBlank)
{
    // Makes the card with X2 in COTE current before the append, so a value carried over from it
    // would show up in the new row.
    m_table.last();
    m_table.append();
    EXPECT_EQ(m_table.state(), DatasetState::Insert);
    EXPECT_TRUE(fld("TITRE")->isNull());
    fld("NUMERO")->setAsString(QStringLiteral("3"));
    fld("TITRE")->setAsString(QStringLiteral("TROIS"));
    m_table.post();
    EXPECT_EQ(m_table.state(), DatasetState::Browse);
    EXPECT_EQ(numero(m_table), QStringLiteral("3"));
    EXPECT_EQ(m_table.recordCount(), 3);
    DbfFile f;
    f.open(m_path, DbfFile::OpenMode::ReadOnly);
    ASSERT_EQ(f.recordCount(), 3u);
    EXPECT_EQ(f.text(2, 1), QStringLiteral("TROIS"));
    EXPECT_EQ(f.text(2, 12), QString()); // COTE
    EXPECT_EQ(f.text(1, 12), QStringLiteral("X2"));
}

// Each way of leaving an appended card without post() leaves the file as it was.
TEST_F(Changes, UnpostedAppendIsNeverWritten)
{
    // Every way out must end in Browse on an open table, ready for the next round. Hence the
    // cancel after the second append and the reopening after the close.
    const std::pair<const char*, std::function<void(Table&)>> leaves[] = {
        {"cancel", [](Table& t) { t.cancel(); }},
        {"last", [](Table& t) { t.last(); }},
        {"first", [](Table& t) { t.first(); }},
        {"append again", [](Table& t) { t.append(); t.cancel(); }},
        {"delete", [](Table& t) { t.deleteRecord(); }},
        {"close", [](Table& t) { t.close(); t.open(); }},
    };
    // One snapshot serves all the rounds, since none of them may change a byte.
    const QByteArray before = readFile(m_path);
    for (const auto& [what, leave] : leaves) {
        SCOPED_TRACE(what);
        m_table.first();
        m_table.next();
        m_table.append();
        fld("NUMERO")->setAsInteger(7);
        fld("TITRE")->setAsString(QStringLiteral("A MOITIE"));
        leave(m_table);
        EXPECT_EQ(m_table.state(), DatasetState::Browse);
        EXPECT_EQ(m_table.recordCount(), 2);
        EXPECT_EQ(readFile(m_path), before);
    }
    m_table.first();
    m_table.next();
    m_table.append();
    m_table.cancel();
    EXPECT_EQ(numero(m_table), QStringLiteral("2")); // back to the card current before
}

TEST_F(Changes, EditIsPostedByAMoveOnlyWhenChanged)
{
    m_table.edit();
    fld("TITRE")->setAsString(QStringLiteral("UNE"));
    // The new text is in the table only; the file keeps the old one until the move posts it.
    EXPECT_EQ(titre(0), QStringLiteral("UN"));
    m_table.next();
    EXPECT_EQ(titre(0), QStringLiteral("UNE"));
    EXPECT_EQ(m_table.state(), DatasetState::Browse);

    const QByteArray before = readFile(m_path);
    // An edit that sets no field: the move leaves it without writing, and the bytes stay the same.
    // It also brings card 1 back for the next step.
    m_table.edit();
    m_table.prior();
    EXPECT_EQ(readFile(m_path), before);

    m_table.edit();
    fld("TITRE")->setAsString(QStringLiteral("RIEN"));
    m_table.cancel();
    EXPECT_EQ(fld("TITRE")->asString(), QStringLiteral("UNE"));
    m_table.close();
    EXPECT_EQ(readFile(m_path), before);
}

// The first refusal is due to the Browse state, the other two to the table being closed.
TEST_F(Changes, WritesNeedEditOrInsert)
{
    EXPECT_THROW(fld("TITRE")->setAsString(QStringLiteral("X")), zuk::DatabaseError);
    m_table.close();
    EXPECT_THROW(fld("TITRE")->setAsString(QStringLiteral("X")), zuk::DatabaseError);
    EXPECT_THROW(m_table.append(), zuk::DatabaseError);
}

TEST_F(Changes, DeleteFlagsTheCardAndMovesOn)
{
    m_table.last();
    m_table.append();
    fld("NUMERO")->setAsInteger(3);
    m_table.post();
    m_table.first();
    m_table.next(); // card 2 of 1, 2, 3
    // The next card takes the place of the deleted one, so 3 becomes current.
    m_table.deleteRecord();
    EXPECT_EQ(numero(m_table), QStringLiteral("3"));
    m_table.deleteRecord(); // the last: the prior one becomes current
    EXPECT_EQ(numero(m_table), QStringLiteral("1"));
    EXPECT_EQ(m_table.recordCount(), 1);
    DbfFile f;
    f.open(m_path, DbfFile::OpenMode::ReadOnly);
    EXPECT_EQ(f.recordCount(), 3u);
    // In a DBF file the first byte of a record is its deletion flag, '*' for deleted. The row
    // stays where it was, which is why the file still counts three.
    EXPECT_EQ(f.rawRecord(1).at(0), '*');
    EXPECT_EQ(f.rawRecord(2).at(0), '*');
    EXPECT_EQ(f.text(1, 1), QStringLiteral("DEUX")); // kept in the file
    m_table.deleteRecord();
    EXPECT_TRUE(m_table.isEmpty());
    EXPECT_TRUE(m_table.bof() && m_table.eof());
    try {
        m_table.deleteRecord();
        ADD_FAILURE();
    } catch (const zuk::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Impossible d'effectuer cette opération sur un ensemble de données vide"));
    }
}

// There is no card to edit, so edit() starts a new one instead of raising the error that
// deleteRecord() gives on an empty table.
TEST_F(Changes, EditOnEmptyTableAppends)
{
    const QString path = makeFile(QStringLiteral("vide.dbf"), bookColumns());
    Table t;
    t.setFileName(path);
    t.open();
    t.edit();
    EXPECT_EQ(t.state(), DatasetState::Insert);
}

// appendCard() posts a whole card, or drops it when the filling throws and lets the error through.
TEST_F(Changes, AppendCardPostsOrDropsTheWholeCard)
{
    const QByteArray before = readFile(m_path);
    m_table.last();
    // The title is accepted before the number fails to convert, so a card is half filled when the
    // exception leaves the function. Card 2, current before the call, must be current again.
    EXPECT_THROW(m_table.appendCard([&] {
        fld("TITRE")->setAsString(QStringLiteral("A MOITIE"));
        fld("NUMERO")->setAsString(QStringLiteral("pas un nombre"));
    }),
                 zuk::ConvertError);
    EXPECT_EQ(m_table.state(), DatasetState::Browse);
    EXPECT_EQ(numero(m_table), QStringLiteral("2"));
    EXPECT_EQ(readFile(m_path), before);

    m_table.appendCard([&] {
        fld("NUMERO")->setAsInteger(3);
        fld("TITRE")->setAsString(QStringLiteral("TROIS"));
    });
    EXPECT_EQ(m_table.state(), DatasetState::Browse);
    EXPECT_EQ(m_table.recordCount(), 3);
    EXPECT_EQ(titre(2), QStringLiteral("TROIS"));
}

// Under the write lock, last() reads the last card as the file holds it now, also when it stays the
// current card: the number of a new card follows what is on disk.
TEST_F(Changes, LastUnderTheWriteLockReadsTheLastCardAsItStands)
{
    struct Case {
        const char* what;
        std::function<void(DbfFile&)> other;
        const char* numero;
    };
    // The cases build on each other in this order. The first gives row 1 the number 7, the second
    // adds row 2 with number 8, and the third deletes that row, so the last card is number 7
    // again.
    const Case cases[] = {
        {"last card changed", [](DbfFile& f) { f.updateRecord(1, book(7, "DEUX")); }, "7"},
        {"card appended", [](DbfFile& f) { f.appendRecord(book(8, "TROIS")); }, "8"},
        {"last card deleted", [](DbfFile& f) { f.setDeleted(f.recordCount() - 1, true); }, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the table on the last card before the other handle changes the file, so its copy of
        // that card is out of date when the lock is taken.
        m_table.last();
        {
            DbfFile other;
            other.open(m_path, DbfFile::OpenMode::Shared);
            c.other(other);
        }
        QString seen;
        m_table.underWriteLock([&] {
            m_table.last();
            // Read while the lock is still held, when no other writer can have changed the card
            // since last().
            seen = fld("NUMERO")->displayText();
        });
        EXPECT_EQ(seen, QLatin1String(c.numero));
    }
}

// A post that cannot write (another process holds the write lock) leaves the file as it was and
// the card pending; once the lock is gone the same card posts.
TEST_F(Changes, FailedPostLeavesFileIntact)
{
    // Kept short, because the refused post has to wait this long before it gives up.
    m_table.setLockTimeout(50);
    m_table.append();
    fld("NUMERO")->setAsInteger(3);
    fld("TITRE")->setAsString(QStringLiteral("TROIS"));
    const QByteArray before = readFile(m_path);
    {
        DbfFile other;
        other.open(m_path, DbfFile::OpenMode::Shared);
        other.beginBatch();
        EXPECT_THROW(m_table.post(), zuk::DatabaseError);
        EXPECT_EQ(readFile(m_path), before);
        EXPECT_EQ(m_table.state(), DatasetState::Insert);
        other.endBatch();
    }
    // Nothing is entered again: the failed post left the table in Insert with its values, so the
    // retry writes the same card.
    m_table.post();
    EXPECT_EQ(m_table.recordCount(), 3);
    EXPECT_EQ(titre(2), QStringLiteral("TROIS"));
}

// An edit starts from the card as it is in the file, not as this dataset last read it: posting
// one field does not undo what another process wrote to the others.
TEST_F(Changes, EditStartsFromTheCardAsOthersLeftIt)
{
    {
        DbfFile other;
        other.open(m_path, DbfFile::OpenMode::Shared);
        other.updateRecord(0, book(1, "UN BIS"));
    }
    // The table still holds the title UN from its opening. edit() has to read the row again, or
    // posting the author would write UN back over UN BIS.
    m_table.edit();
    fld("AUTEUR")->setAsString(QStringLiteral("MOI"));
    m_table.post();
    EXPECT_EQ(titre(0), QStringLiteral("UN BIS"));
    EXPECT_EQ(fld("TITRE")->asString(), QStringLiteral("UN BIS"));
}

TEST_F(Changes, RefreshSeesCardsAppendedByOthers)
{
    // The title order is AUTRE, DEUX, UN, or cards 5, 2, 1, while the file order is 1, 2, 5. In
    // the title round the new card sorts ahead of the current card 2, and refresh() must still
    // stay on card 2.
    for (const char* order : {"", "TITRE"}) {
        SCOPED_TRACE(order);
        m_table.setIndexFieldNames(QLatin1String(order));
        m_table.first();
        const QString current = numero(m_table);
        {
            DbfFile other;
            other.open(m_path, DbfFile::OpenMode::Shared);
            other.appendRecord(book(5, "AUTRE"));
        }
        m_table.refresh();
        EXPECT_EQ(numero(m_table), current);
        m_table.first();
        EXPECT_EQ(numero(m_table), QLatin1String(*order ? "5" : "1"));
        m_table.last();
        EXPECT_EQ(numero(m_table), QLatin1String(*order ? "1" : "5"));
        EXPECT_EQ(m_table.recordCount(), 3);
        // Brings the table back to two cards, so that the count of 3 holds in the second round
        // too.
        m_table.deleteRecord();
    }
}

} // namespace
