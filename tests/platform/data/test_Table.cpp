/*
 * Checks how a Table orders, searches, edits and opens a small .dbf file. The order and key-search
 * tests start from the same eight rows, written anew before each test, and their expected lists
 * leave the deleted row out. They name an index field, walk the cards or look one up by key, then
 * compare what the fields show. The remaining tests use one-row files to check exclusive and
 * read-only access.
 */
#include "DataFixtures.h"

#include "platform/core/Exception.h"
#include "platform/data/Table.h"

namespace {

using namespace datatest;
using zuk::Table;

// The rows bring the edge cases together: three cards share NUMERO 2, one has no number, one has
// an empty title, and two titles differ only in case.
class IndexOrder : public DataTest {
protected:
    void SetUp() override
    {
        // Rows 0..7; row 3 deleted.
        m_path = makeBooks({book(10, "école", "Zola"), book(2, "Zèbre", "Hugo"), book(QVariant(), "Abricot", "Hugo"),
                            book(99, "Effacé"), book(2.5, "ÉCOLE", "Hugo"), book(-1, "eau", "Zola"),
                            book(2, "", "Sand"), book(2, "âne", "Sand")},
                           {3});
        m_table.setFileName(m_path);
        m_table.setDeclaredFields(bookFields());
    }
    // Walks the whole table in its current order and so leaves the current card at the end. The
    // text is the displayed one: a missing number gives "" and 2.5 gives "2,5".
    QStringList column(const char* name)
    {
        QStringList out;
        for (m_table.first(); !m_table.eof(); m_table.next())
            out << m_table.fieldByName(QLatin1String(name))->displayText();
        return out;
    }
    QString m_path;
    Table m_table;
};

TEST_F(IndexOrder, SortsByOneFieldWithTiesInPhysicalOrder)
{
    struct Case {
        const char* index;
        QStringList numeros;
    };
    // The empty name means physical order: rows 0, 1, 2, 4, 5, 6, 7. Field names match in either
    // case ("numero"), and the card without a number comes before -1.
    const Case cases[] = {
        {"", {"10", "2", "", "2,5", "-1", "2", "2"}},
        {"TITRE", {"2", "", "2", "-1", "10", "2,5", "2"}},  // "", Abricot, âne, eau, école, ÉCOLE, Zèbre
        {"numero", {"", "-1", "2", "2", "2", "2,5", "10"}},
        {"AUTEUR", {"2", "", "2,5", "2", "2", "10", "-1"}},  // Hugo x3, Sand x2, Zola x2 (ties by row)
    };
    m_table.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        m_table.setIndexFieldNames(QLatin1String(c.index));
        EXPECT_EQ(column("NUMERO"), c.numeros);
    }
    // The order stays for the next opening.
    m_table.close();
    m_table.open();
    // AUTEUR was the last order set, so row 1 (Hugo) comes first; physical order would give école.
    EXPECT_EQ(m_table.fieldByName(QStringLiteral("TITRE"))->asString(), QStringLiteral("Zèbre"));
}

TEST_F(IndexOrder, ChangingTheOrderKeepsTheCurrentCard)
{
    m_table.open();
    m_table.next(); // Zèbre
    // Zèbre is second in physical order but last by TITRE, so the next() below must run into the
    // end.
    m_table.setIndexFieldNames(QStringLiteral("TITRE"));
    EXPECT_EQ(m_table.fieldByName(QStringLiteral("TITRE"))->asString(), QStringLiteral("Zèbre"));
    m_table.next();
    EXPECT_TRUE(m_table.eof());
    try {
        m_table.setIndexFieldNames(QStringLiteral("COTE"));
        ADD_FAILURE();
    } catch (const zuk::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Champ 'COTE' non trouvé"));
    }
    // The refused field name leaves the earlier order in force.
    EXPECT_EQ(m_table.indexFieldNames(), QStringLiteral("TITRE"));
    m_table.setIndexFieldNames(QString());
    EXPECT_EQ(column("NUMERO").first(), QStringLiteral("10"));
}

TEST_F(IndexOrder, PostedCardsTakeTheirPlace)
{
    m_table.setIndexFieldNames(QStringLiteral("TITRE"));
    m_table.open();
    m_table.append();
    m_table.fieldByName(QStringLiteral("NUMERO"))->setAsInteger(50);
    m_table.fieldByName(QStringLiteral("TITRE"))->setAsString(QStringLiteral("ECOLE"));
    m_table.post();
    // post() stays on the new card at its sorted place, between eau and école, not at the end
    // where its row lies.
    EXPECT_EQ(m_table.fieldByName(QStringLiteral("NUMERO"))->asInteger(), 50);
    m_table.prior();
    EXPECT_EQ(m_table.fieldByName(QStringLiteral("TITRE"))->asString(), QStringLiteral("eau"));
    // Editing the index field moves the card.
    m_table.edit();
    m_table.fieldByName(QStringLiteral("TITRE"))->setAsString(QStringLiteral("ZZZ"));
    // eau becomes ZZZ, goes past Zèbre to the last place and remains current, hence eof() after
    // one next().
    m_table.post();
    m_table.next();
    EXPECT_TRUE(m_table.eof());
    EXPECT_EQ(column("TITRE"), (QStringList{"", "Abricot", "âne", "ECOLE", "école", "ÉCOLE", "Zèbre", "ZZZ"}));
}

// A card posted with a key equal to others stands where the next opening puts it (ties in
// physical order: an appended card after them), and moving away and back finds it there.
TEST_F(IndexOrder, PostedCardWithAnEqualKeyStandsWhereReopeningPutsIt)
{
    struct Case {
        const char* index;
        int editedRow; // -1: a new card titled NOUVEAU
        const char* field;
        QString value;
        QStringList titles; // in index order after the post
    };
    // In the first case the new card follows Hugo rows 1, 2 and 4 and precedes Sand. In the third,
    // école is row 0 and heads the Hugo group; in the fourth, eau is row 5 and lands between rows
    // 1 and 6, which also hold 2.
    const Case cases[] = {
        {"AUTEUR", -1, "AUTEUR", "Hugo", {"Zèbre", "Abricot", "ÉCOLE", "NOUVEAU", "", "âne", "école", "eau"}},
        {"NUMERO", -1, "NUMERO", "2", {"Abricot", "eau", "Zèbre", "", "âne", "NOUVEAU", "ÉCOLE", "école"}},
        {"AUTEUR", 0, "AUTEUR", "Hugo", {"école", "Zèbre", "Abricot", "ÉCOLE", "", "âne", "eau"}},
        {"NUMERO", 5, "NUMERO", "2", {"Abricot", "Zèbre", "eau", "", "âne", "ÉCOLE", "école"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.index) + (c.editedRow < 0 ? " append" : " edit"));
        const QString path = m_dir.filePath(QStringLiteral("copie.dbf"));
        // QFile::copy() does not overwrite, so the previous case's copy has to go first; each case
        // then starts from the original rows.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(m_path, path));
        Table t;
        t.setFileName(path);
        t.setDeclaredFields(bookFields());
        t.setIndexFieldNames(QLatin1String(c.index));
        t.open();
        if (c.editedRow < 0) {
            t.append();
            t.fieldByName(QStringLiteral("TITRE"))->setAsString(QStringLiteral("NOUVEAU"));
        } else {
            // currentRow() is the physical row while next() follows the index. The loop has no
            // eof() test, so editedRow must be a row that is not deleted.
            for (t.first(); t.currentRow() != c.editedRow;)
                t.next();
            t.edit();
        }
        t.fieldByName(QLatin1String(c.field))->setAsString(c.value);
        t.post();
        auto title = [&t] { return t.fieldByName(QStringLiteral("TITRE"))->asString(); };
        const QString posted = title();
        const qsizetype at = c.titles.indexOf(posted);
        ASSERT_GE(at, 0) << posted.toStdString();
        t.next();
        if (at + 1 < c.titles.size()) {
            EXPECT_EQ(title(), c.titles[at + 1]);
            t.prior();
        } else {
            EXPECT_TRUE(t.eof());
        }
        EXPECT_EQ(title(), posted);
        t.prior();
        if (at > 0) {
            EXPECT_EQ(title(), c.titles[at - 1]);
            t.next();
        } else {
            // At the first place (école in the third case) prior() only sets bof() and the card
            // stays current, so there is no step to undo.
            EXPECT_TRUE(t.bof());
        }
        EXPECT_EQ(title(), posted);
        QStringList order;
        for (t.first(); !t.eof(); t.next())
            order << title();
        EXPECT_EQ(order, c.titles);
        t.close();
        t.open();
        order.clear();
        for (t.first(); !t.eof(); t.next())
            order << title();
        EXPECT_EQ(order, c.titles);
    }
}

struct KeyCase {
    const char* index;
    const char* key;
    const char* found; // NUMERO of the card found; null: not found, current card unchanged
};

// Trailing spaces in the key don't count, while a prefix or another case finds nothing. Numbers
// compare by value: "2,5" and "2.50" reach the same card. Effacé is the title of deleted row 3.
const KeyCase kKeys[] = {
    {"TITRE", "Zèbre", "2"},   {"TITRE", "Zèbre  ", "2"}, {"TITRE", "Zè", nullptr},  {"TITRE", "zèbre", nullptr},
    {"TITRE", "ÉCOLE", "2,5"}, {"TITRE", "Effacé", nullptr}, {"NUMERO", "2", "2"},   {"NUMERO", "2,5", "2,5"},
    {"NUMERO", "2.50", "2,5"}, {"NUMERO", "3", nullptr},   {"NUMERO", "-1", "-1"},
};

TEST_F(IndexOrder, KeySearchFindsExactValuesOnly)
{
    m_table.open();
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(std::string(c.index) + " = '" + c.key + "'");
        m_table.setIndexFieldNames(QLatin1String(c.index));
        m_table.last();
        const QString before = m_table.fieldByName(QStringLiteral("TITRE"))->asString();
        const bool found = m_table.findKey(QString::fromUtf8(c.key));
        EXPECT_EQ(found, c.found != nullptr);
        if (c.found) {
            EXPECT_EQ(m_table.fieldByName(QStringLiteral("NUMERO"))->displayText(), QLatin1String(c.found));
            EXPECT_FALSE(m_table.eof());
        } else {
            EXPECT_EQ(m_table.fieldByName(QStringLiteral("TITRE"))->asString(), before);
        }
    }
    // Several equal keys: the first in index order (the lowest row).
    m_table.setIndexFieldNames(QStringLiteral("NUMERO"));
    ASSERT_TRUE(m_table.findKey(QStringLiteral("2")));
    EXPECT_EQ(m_table.fieldByName(QStringLiteral("TITRE"))->asString(), QStringLiteral("Zèbre"));
}

TEST_F(IndexOrder, KeySearchErrors)
{
    m_table.open();
    EXPECT_THROW(m_table.findKey(QStringLiteral("1")), zuk::DatabaseError); // no index
    m_table.setIndexFieldNames(QStringLiteral("NUMERO"));
    // Stands on -1, the second card by number, to check that the failed conversion does not move
    // it.
    m_table.first();
    m_table.next();
    try {
        m_table.findKey(QStringLiteral("abc"));
        ADD_FAILURE();
    } catch (const zuk::ConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'abc' n'est pas une valeur numérique correcte"));
    }
    EXPECT_EQ(m_table.fieldByName(QStringLiteral("NUMERO"))->displayText(), QStringLiteral("-1"));
}

class Opening : public DataTest {};

TEST_F(Opening, ExclusiveRefusesAndIsRefusedWhileOthersHoldTheFile)
{
    const QString path = makeBooks({book(1, "UN")});
    // Three tables on one path: the refusals must work between tables of the same process.
    Table shared, exclusive, other;
    for (Table* t : {&shared, &exclusive, &other}) {
        t->setFileName(path);
        t->setDeclaredFields(bookFields());
    }
    exclusive.setExclusive(true);
    shared.open();
    EXPECT_THROW(exclusive.open(), zuk::DatabaseError);
    EXPECT_FALSE(exclusive.isOpen());
    shared.close();
    exclusive.open();
    EXPECT_THROW(other.open(), zuk::DatabaseError);
    EXPECT_THROW(exclusive.setFileName(path), zuk::DatabaseError); // refused while open
}

TEST_F(Opening, ReadOnlyTableRefusesChanges)
{
    const QString path = makeBooks({book(1, "UN")});
    Table t;
    t.setFileName(path);
    t.setReadOnly(true);
    t.open();
    EXPECT_THROW(t.append(), zuk::DatabaseError);
    EXPECT_THROW(t.edit(), zuk::DatabaseError);
    // The refused calls must not leave the table in an edit or insert state.
    EXPECT_EQ(t.state(), zuk::DatasetState::Browse);
}

} // namespace
