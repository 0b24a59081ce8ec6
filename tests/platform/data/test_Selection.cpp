/*
 * Checks which cards a Selection picks by looking for a text in one or more fields, and what may
 * be done with them afterwards. The criterion is set on a closed selection and applied by open(),
 * which fixes the rows. The tests then walk the cards and compare their numbers, or just count
 * them. The others cover full-width columns, dates, a multi-byte code page, an unknown field,
 * deletion, and a table writing to the same file.
 */
#include "DataFixtures.h"

#include "platform/core/Exception.h"
#include "platform/data/Selection.h"
#include "platform/data/Table.h"

namespace {

using namespace datatest;
using zuk::Selection;

class Selections : public DataTest {
protected:
    void SetUp() override
    {
        // Row 6, the card SOLITUDE, is flagged as deleted. Its title contains SOL, so it would
        // appear in the results if deleted cards were tested. That leaves nine cards.
        m_path = makeBooks({book(1, "SOLEIL LEVANT", "HUGO"), book(2, "LE PARASOL", "D'ARC", {"MER"}),
                            book(3, "TOURNESOL", "SAND", {"", "", "", "SOLEIL"}), book(4, "100% NATUREL", "ZOLA"),
                            book(5, "UN_DEUX", "VERNE"), book(6, "le soleil", "Sand"),
                            book(7, "SOLITUDE", "EFFACÉE"), book(8, "Été indien", "Dumas"),
                            book(9, "ÉTÉ", "DUMAS"), book(10, "DAUPHINS", "DARC")},
                           {6});
        // The selection is left closed, so each test can set its criterion before opening.
        m_sel.setFileName(m_path);
        m_sel.setDeclaredFields(bookFields());
    }
    // Needs an open selection and moves it to the end. An empty one is at eof right after first()
    // and gives an empty list.
    QStringList numbers()
    {
        QStringList out;
        for (m_sel.first(); !m_sel.eof(); m_sel.next())
            out << m_sel.fieldByName(QStringLiteral("NUMERO"))->displayText();
        return out;
    }
    QString m_path;
    Selection m_sel;
};

struct Criterion {
    // A card is selected when at least one of these fields contains the text.
    QStringList fields;
    const char* text;
    Qt::CaseSensitivity cs;
    QStringList numbers;
};

TEST_F(Selections, ContainmentTests)
{
    const QStringList motcles{"MOTCLE1", "MOTCLE2", "MOTCLE3", "MOTCLE4"};
    // An empty text or an empty field list selects every card that is not deleted. The characters
    // % and _ stand for themselves and are not wildcards. Results come in file order, and a card
    // found through several fields is listed once.
    const Criterion cases[] = {
        {{"TITRE"}, "", Qt::CaseSensitive, {"1", "2", "3", "4", "5", "6", "8", "9", "10"}},
        {{}, "SOL", Qt::CaseSensitive, {"1", "2", "3", "4", "5", "6", "8", "9", "10"}},
        {{"TITRE"}, "SOL", Qt::CaseSensitive, {"1", "2", "3"}},   // start, end, middle; not the deleted card
        {{"TITRE"}, "SOL", Qt::CaseInsensitive, {"1", "2", "3", "6"}},
        {{"TITRE"}, "sol", Qt::CaseSensitive, {"6"}},
        {{"titre"}, "SOLEIL LEVANT", Qt::CaseSensitive, {"1"}},
        {{"TITRE"}, "SOLEIL LEVANT ", Qt::CaseSensitive, {}},    // trailing blank of the column is not text
        {{"AUTEUR"}, "D'ARC", Qt::CaseSensitive, {"2"}},
        {{"TITRE"}, "%", Qt::CaseSensitive, {"4"}},
        {{"TITRE"}, "_", Qt::CaseSensitive, {"5"}},
        {{"TITRE"}, "ÉTÉ", Qt::CaseInsensitive, {"8", "9"}},
        {{"TITRE"}, "ÉTÉ", Qt::CaseSensitive, {"9"}},
        {{"TITRE"}, "ETE", Qt::CaseInsensitive, {}},             // accents count
        {{"TITRE"}, "œ", Qt::CaseInsensitive, {}},               // not even in the code page
        {motcles, "SOLEIL", Qt::CaseSensitive, {"3"}},           // only MOTCLE4 holds it
        {QStringList{"TITRE"} + motcles, "MER", Qt::CaseSensitive, {"2"}},
        {{"AUTEUR", "TITRE"}, "SAND", Qt::CaseInsensitive, {"3", "6"}},
        {{"NUMERO"}, "1", Qt::CaseSensitive, {"1", "10"}},       // numbers in their display form
    };
    for (const Criterion& c : cases) {
        SCOPED_TRACE(c.fields.join(',').toStdString() + " ~ '" + c.text + "'");
        // The criterion takes effect at the opening, so the selection is closed and opened again
        // for each case.
        m_sel.close();
        m_sel.setCriterion(c.fields, QString::fromUtf8(c.text), c.cs);
        m_sel.open();
        EXPECT_EQ(numbers(), c.numbers);
        EXPECT_EQ(m_sel.recordCount(), c.numbers.size());
    }
    m_sel.close();
    m_sel.clearCriterion();
    m_sel.open();
    EXPECT_EQ(m_sel.recordCount(), 9);
}

// A field filled to its full width holds its last characters: a criterion made of them selects it.
TEST_F(Selections, ContainmentReachesTheEndOfAFullField)
{
    // ABCDEFGH and 1234 fill their columns with no blank left, so a search that stopped one
    // character early would miss the final H or 4. The second card is one character short in both
    // columns and matches none of the texts.
    const QString path = makeFile(QStringLiteral("plein.dbf"), {{"TITRE", 'C', 8, 0}, {"NUMERO", 'N', 4, 0}},
                                  {{"ABCDEFGH", 1234}, {"ABCDEFG", 123}, {"HABCDEFG", 4123}});
    // H is found at the end of the first card and at the start of the third. A text longer than
    // the column matches nothing and must not run on into the next one.
    const Criterion cases[] = {
        {{"TITRE"}, "H", Qt::CaseSensitive, {"1234", "4123"}},
        {{"TITRE"}, "GH", Qt::CaseSensitive, {"1234"}},
        {{"TITRE"}, "fgh", Qt::CaseInsensitive, {"1234"}},
        {{"TITRE"}, "ABCDEFGH", Qt::CaseSensitive, {"1234"}},
        {{"TITRE"}, "ABCDEFGHI", Qt::CaseSensitive, {}},
        {{"NUMERO"}, "34", Qt::CaseSensitive, {"1234"}},
    };
    for (const Criterion& c : cases) {
        SCOPED_TRACE(c.fields.join(',').toStdString() + " ~ '" + c.text + "'");
        Selection s;
        s.setFileName(path);
        s.setCriterion(c.fields, QString::fromUtf8(c.text), c.cs);
        s.open();
        QStringList got;
        for (s.first(); !s.eof(); s.next())
            got << s.fieldByName(QStringLiteral("NUMERO"))->displayText();
        EXPECT_EQ(got, c.numbers);
    }
}

// 5 March 2024 is shown as 05/03/2024, which contains 03/2024, whereas 3 December 2023 is shown as
// 03/12/2023 and does not. The file stores dates as 20240305, where the text would never be found.
// The blank date does not match either.
TEST_F(Selections, DatesAreTestedInTheirDisplayForm)
{
    const QString path = makeFile(QStringLiteral("lecteur.dbf"), {{"NOM", 'C', 30, 0}, {"EMPRUNT", 'D', 8, 0}},
                                  {{"A", QDate(2024, 3, 5)}, {"B", QDate(2023, 12, 3)}, {"C", QVariant()}});
    Selection s;
    s.setFileName(path);
    s.setCriterion({"EMPRUNT"}, QStringLiteral("03/2024"), Qt::CaseSensitive);
    s.open();
    EXPECT_EQ(s.recordCount(), 1);
    // The opening already stands on the first selected card, without a call to first().
    EXPECT_EQ(s.fieldByName(QStringLiteral("NOM"))->asString(), QStringLiteral("A"));
}

// A file in UTF-8 is tested on its decoded text, with the same results.
TEST_F(Selections, MultiByteCodePage)
{
    const QString path = m_dir.filePath(QStringLiteral("utf8.dbf"));
    zuk::DbfFile::create(path, {{"TITRE", 'C', 20, 0}}, 0xF0);
    {
        zuk::DbfFile f;
        f.open(path, zuk::DbfFile::OpenMode::Shared);
        for (const char* t : {"Été indien", "ÉTÉ", "ete", "cœur"})
            f.appendRecord({QString::fromUtf8(t)});
    }
    // Case folding has to work on whole characters, not bytes: É matches é and Œ matches œ, but
    // the plain letters of ete do not match ÉTÉ.
    const std::tuple<const char*, Qt::CaseSensitivity, int> cases[] = {
        {"ÉTÉ", Qt::CaseInsensitive, 2}, {"ÉTÉ", Qt::CaseSensitive, 1}, {"Œ", Qt::CaseInsensitive, 1}};
    for (const auto& [text, cs, count] : cases) {
        Selection s;
        s.setFileName(path);
        s.setCriterion({"TITRE"}, QString::fromUtf8(text), cs);
        s.open();
        EXPECT_EQ(s.recordCount(), count) << text;
    }
}

TEST_F(Selections, UnknownCriterionFieldFailsTheOpening)
{
    // Setting the criterion raises nothing, as the names are checked at the opening. One unknown
    // name is enough to refuse it, although TITRE exists.
    m_sel.setCriterion({"TITRE", "RESUME"}, QStringLiteral("X"));
    try {
        m_sel.open();
        ADD_FAILURE();
    } catch (const zuk::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Champ 'RESUME' non trouvé"));
    }
    EXPECT_FALSE(m_sel.isOpen());
}

TEST_F(Selections, ReadOnlyDeleteOnlyDropsTheCard)
{
    const QByteArray before = readFile(m_path);
    // Selects cards 1, 2 and 3.
    m_sel.setCriterion({"TITRE"}, QStringLiteral("SOL"), Qt::CaseSensitive);
    m_sel.open();
    EXPECT_THROW(m_sel.append(), zuk::DatabaseError);
    EXPECT_THROW(m_sel.edit(), zuk::DatabaseError);
    m_sel.next();
    m_sel.deleteRecord(); // the middle card: the next becomes current
    EXPECT_EQ(m_sel.fieldByName(QStringLiteral("NUMERO"))->displayText(), QStringLiteral("3"));
    m_sel.deleteRecord(); // the last: the prior becomes current
    EXPECT_EQ(m_sel.fieldByName(QStringLiteral("NUMERO"))->displayText(), QStringLiteral("1"));
    m_sel.deleteRecord();
    EXPECT_TRUE(m_sel.isEmpty());
    EXPECT_TRUE(m_sel.eof() && m_sel.bof());
    // The deletions took the cards out of the selection only; not even a deletion flag was written
    // to the file.
    EXPECT_EQ(readFile(m_path), before);
}

// A selection and a table on the same file: cards appended through the table are not part of the
// selection, so a copy from a file into itself ends.
TEST_F(Selections, RowsAreFixedWhenOpened)
{
    // Opened before the first append, so its rows are the nine cards then in the file.
    m_sel.open();
    zuk::Table t;
    t.setFileName(m_path);
    t.setDeclaredFields(bookFields());
    t.open();
    int copied = 0;
    for (m_sel.first(); !m_sel.eof(); m_sel.next()) {
        t.append();
        t.fieldByName(QStringLiteral("TITRE"))->setAsString(m_sel.fieldByName(QStringLiteral("TITRE"))->asString());
        t.post();
        ++copied;
    }
    EXPECT_EQ(copied, 9);
    // Nine cards plus nine copies. The deleted card is neither copied nor counted.
    EXPECT_EQ(t.recordCount(), 18);
}

} // namespace
