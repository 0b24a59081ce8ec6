/*
 * Checks how a field turns its stored value into text and back, for each kind of column. One card
 * is opened by the fixture and read in its text and typed forms, then changed through
 * setAsString() and the typed setters. Accepted texts are posted and read again, while refused
 * ones must leave the card as it was. A last test covers characters that the file's code page
 * cannot hold.
 */
#include "DataFixtures.h"

#include "platform/core/Exception.h"
#include "platform/data/Table.h"

namespace {

using namespace datatest;
using zuk::FieldKind;
using zuk::Table;

// One card of every kind the programs use.
class Fields : public DataTest {
protected:
    // NUMELEVE starts at 40000, which fits the six-digit column but not the Int16 field declared
    // on it. The opening accepts this, as it checks the column's layout and not its values.
    void SetUp() override
    {
        const QString path = makeFile(QStringLiteral("f.dbf"),
                                      {{"NUMERO", 'N', 10, 0}, {"PRIX", 'N', 10, 2}, {"NUMELEVE", 'N', 6, 0},
                                       {"TITRE", 'C', 10, 0}, {"EMPRUNT", 'D', 8, 0}, {"PRETE", 'L', 1, 0}},
                                      {{12.0, 3.5, 40000, QStringLiteral("Élève"), QDate(2024, 3, 5), true}});
        m_table.setFileName(path);
        m_table.setDeclaredFields({{"NUMERO", FieldKind::Float}, {"PRIX", FieldKind::Float},
                                   {"NUMELEVE", FieldKind::Int16}, {"TITRE", FieldKind::Text, 10},
                                   {"EMPRUNT", FieldKind::Date}, {"PRETE", FieldKind::Bool}});
        m_table.open();
    }
    zuk::Field* fld(const char* name) { return m_table.fieldByName(QLatin1String(name)); }
    Table m_table;
};

// The three text forms agree for every kind. Numbers use a decimal comma and no padding zeros, so
// 3.5 in N(10,2) reads 3,5, and dates are day/month/year.
TEST_F(Fields, TextForms)
{
    const std::pair<const char*, const char*> shown[] = {
        {"NUMERO", "12"}, {"PRIX", "3,5"}, {"NUMELEVE", "40000"}, {"TITRE", "Élève"},
        {"EMPRUNT", "05/03/2024"}, {"PRETE", "Vrai"},
    };
    for (const auto& [name, text] : shown) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fld(name)->displayText(), QString::fromUtf8(text));
        EXPECT_EQ(fld(name)->editText(), QString::fromUtf8(text));
        EXPECT_EQ(fld(name)->asString(), QString::fromUtf8(text));
    }
    EXPECT_EQ(fld("NUMERO")->asInteger(), 12);
    EXPECT_EQ(fld("PRIX")->asFloat(), 3.5);
    EXPECT_EQ(fld("EMPRUNT")->asDate(), QDate(2024, 3, 5));
    // 40000 in a 16-bit field is an error when read as a value, never a wrapped number.
    EXPECT_THROW(fld("NUMELEVE")->asInteger(), zuk::DatabaseError);
}

// A null shown means the text must be refused, while an empty one means the field ends up blank.
// When error is null as well, a refusal with any message will do.
struct SetCase {
    const char* field;
    const char* text;
    const char* shown; // display text afterwards; null when the text is refused
    const char* error; // message of the refusal
};

// For integers, blanks before the number are accepted and blanks after it are not, and the range
// is tested on both sides of its limits. Surplus decimals are refused, not rounded: 1,255 has
// three and PRIX allows two. A point is accepted as the decimal sign and shown as a comma.
// 123456789 needs twelve characters with its point and two decimals, and the column has ten.
const SetCase kSets[] = {
    {"NUMELEVE", "12", "12", nullptr},
    {"NUMELEVE", "  7", "7", nullptr},
    {"NUMELEVE", "-32768", "-32768", nullptr},
    {"NUMELEVE", "32767", "32767", nullptr},
    {"NUMELEVE", "", "", nullptr},
    {"NUMELEVE", "12a", nullptr, "'12a' n'est pas une valeur entière correcte"},
    {"NUMELEVE", "12 ", nullptr, "'12 ' n'est pas une valeur entière correcte"},
    {"NUMELEVE", "32768", nullptr,
     "32768 n'est pas une valeur correcte pour le champ 'NUMELEVE'. L'intervalle autorisé est de -32768 à 32767"},
    {"NUMELEVE", "-40000", nullptr,
     "-40000 n'est pas une valeur correcte pour le champ 'NUMELEVE'. L'intervalle autorisé est de -32768 à 32767"},
    {"NUMERO", "42", "42", nullptr},
    {"NUMERO", "", "", nullptr},
    {"NUMERO", "abc", nullptr, "'abc' n'est pas une valeur numérique correcte"},
    {"NUMERO", "12,5", nullptr, "La valeur 12,5 a trop de décimales pour le champ 'NUMERO' (0 au plus)"},
    {"PRIX", "0,1", "0,1", nullptr},
    {"PRIX", "1,255", nullptr, "La valeur 1,255 a trop de décimales pour le champ 'PRIX' (2 au plus)"},
    {"PRIX", "12,25", "12,25", nullptr},
    {"PRIX", "1.5", "1,5", nullptr},
    {"PRIX", "123456789", nullptr, nullptr}, // does not fit N(10,2)
    {"EMPRUNT", "31/12/1999", "31/12/1999", nullptr},
    {"EMPRUNT", "", "", nullptr},
    {"EMPRUNT", "32/01/2024", nullptr, "'32/01/2024' n'est pas une date correcte"},
    {"TITRE", "  Abc", "  Abc", nullptr},
    {"TITRE", "ABCDEFGHIJ", "ABCDEFGHIJ", nullptr},
    {"TITRE", "ABCDEFGHIJK", nullptr, nullptr}, // 11 characters in a 10-wide field
    {"PRETE", "Faux", "Faux", nullptr},
    {"PRETE", "peut-être", nullptr, "'peut-être' n'est pas une valeur booléenne correcte"},
};

// All the cases work on the same card, so each one starts from what the earlier ones posted. Each
// must end with post() or cancel(), or the next edit() would not start from Browse.
TEST_F(Fields, SetAsStringConvertsOrRefusesLeavingTheCard)
{
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(std::string(c.field) + " <- '" + c.text + "'");
        m_table.edit();
        zuk::Field* f = fld(c.field);
        // Taken after edit(), which may read the card again, so a refusal is compared with the
        // value being edited.
        const QString before = f->displayText();
        if (c.shown) {
            f->setAsString(QString::fromUtf8(c.text));
            EXPECT_EQ(f->displayText(), QString::fromUtf8(c.shown));
            m_table.post();
            EXPECT_EQ(f->displayText(), QString::fromUtf8(c.shown)); // as read back from the file
        } else {
            try {
                f->setAsString(QString::fromUtf8(c.text));
                ADD_FAILURE() << "accepted";
            } catch (const zuk::Exception& e) {
                if (c.error) {
                    EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
                }
            }
            // Checked before the cancel, which would restore the value anyway and hide a field
            // changed by a refused text.
            EXPECT_EQ(f->displayText(), before);
            m_table.cancel();
        }
    }
}

// Nothing is posted here: one edit covers all the setters, and each value is read back from the
// pending card.
TEST_F(Fields, TypedSetters)
{
    m_table.edit();
    fld("NUMERO")->setAsFloat(125);
    EXPECT_EQ(fld("NUMERO")->displayText(), QStringLiteral("125"));
    // A text field takes a number as its digits and converts them back when read as an integer.
    fld("TITRE")->setAsInteger(41);
    EXPECT_EQ(fld("TITRE")->asInteger(), 41);
    EXPECT_THROW(fld("NUMELEVE")->setAsInteger(70000), zuk::DatabaseError);
    // A fraction is refused rather than cut to 12, while a whole number given as a float is
    // accepted and held as an integer.
    EXPECT_THROW(fld("NUMELEVE")->setAsFloat(12.5), zuk::DatabaseError);
    fld("NUMELEVE")->setAsFloat(12);
    EXPECT_EQ(fld("NUMELEVE")->value(), QVariant(12));
    fld("EMPRUNT")->setValue(QDate(2001, 2, 3));
    EXPECT_EQ(fld("EMPRUNT")->displayText(), QStringLiteral("03/02/2001"));
    fld("NUMERO")->clear();
    EXPECT_TRUE(fld("NUMERO")->isNull());
    // Only isNull() tells a blank number from a real zero.
    EXPECT_EQ(fld("NUMERO")->asFloat(), 0); // a blank number reads as 0
    EXPECT_THROW(fld("EMPRUNT")->setAsFloat(1), zuk::DatabaseError);
}

TEST_F(Fields, CharacterOutsideTheCodePageIsRefused)
{
    const QString path = m_dir.filePath(QStringLiteral("cp850.dbf"));
    zuk::DbfFile::create(path, {{"TITRE", 'C', 10, 0}}, 0x02); // code page 850
    Table t;
    t.setFileName(path);
    t.open();
    t.append();
    // Code page 850 has ë but no œ. The refusal comes when the field is set, not at the post, and
    // the card stays in Insert so that another text can be tried.
    EXPECT_THROW(t.field(0)->setAsString(QStringLiteral("cœur")), zuk::DatabaseError);
    t.field(0)->setAsString(QStringLiteral("Noël"));
    t.post();
    EXPECT_EQ(t.field(0)->asString(), QStringLiteral("Noël"));
}

} // namespace
