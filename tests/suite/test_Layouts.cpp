/*
 * Checks the fields that the three programs declare for each table, by creating real DBF files in
 * temporary folders and opening them with those declarations. The field lists are compared as
 * text, then tried on files of the suite's own shape and of altered shapes, where the error
 * message tells which mismatch was met. The last test appends cards to a books file and follows
 * the number that each one receives. No test uses the files of another, so they can run in any
 * order.
 */
#include "suite/Layouts.h"
#include "suite/Numbering.h"

#include "platform/core/Exception.h"
#include "platform/data/Table.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace suite;
using zuk::ColumnDef;

namespace {

QStringList names(const QList<zuk::FieldDef>& fields)
{
    QStringList list;
    for (const auto& f : fields)
        list.append(f.name);
    return list;
}

// Opens `path` with `fields` declared; the error's message, or an empty text when it opened.
QString openError(const QString& path, const QList<zuk::FieldDef>& fields)
{
    zuk::Table table;
    table.setFileName(path);
    table.setDeclaredFields(fields);
    // Only a DatabaseError becomes a text; another exception goes through and fails the test.
    try {
        table.open();
        return {};
    } catch (const zuk::DatabaseError& e) {
        return e.message();
    }
}

// The loops below run over these two lists: a table or program that is not added here escapes
// them.
const CardTable kTables[] = {CardTable::Livres, CardTable::Eleves, CardTable::Document, CardTable::Lecteur};
const Program kPrograms[] = {Program::Import, Program::Copy, Program::Print};

} // namespace

TEST(Layouts, EachProgramDeclaresItsFieldsInItsOrder)
{
    struct Row { Program program; CardTable table; const char* fields; };
    // Names are joined and compared whole, so a change of order fails as much as a missing field.
    // Import declares no field for Lecteur, and the layout check then has nothing to refuse. Print
    // has no row for Eleves and Lecteur, but the loops over kPrograms still cover those pairs.
    const Row rows[] = {
        {Program::Import, CardTable::Livres, "NUMERO TITRE AUTEUR EDITEUR GENRE NIVEAU MOTCLE1 MOTCLE2 MOTCLE3 MOTCLE4 ETAT ACHAT"},
        {Program::Import, CardTable::Eleves, "NUMERO NOM PRENOM CLASSE LIVRE1 LIVRE2 LIVRE3 LIVRE4"},
        {Program::Import, CardTable::Document, "NUMINVENT DOCUMENT NUMERO CODEICEM SUJET CODEMICRO NIVEAUMIC"},
        {Program::Import, CardTable::Lecteur, ""},
        {Program::Copy, CardTable::Livres, "NUMERO GENRE NIVEAU MOTCLE1 TITRE AUTEUR EDITEUR ETAT ACHAT MOTCLE2 MOTCLE3 MOTCLE4"},
        {Program::Copy, CardTable::Eleves, "NUMERO NOM PRENOM CLASSE"},
        {Program::Copy, CardTable::Document, "NUMINVENT DOCUMENT NUMERO CODEICEM SUJET CODEMICRO NIVEAUMIC"},
        {Program::Copy, CardTable::Lecteur, "NUMELEVE NOM PRENOM CLASSE LIVRE GENRE TITRE NIVEAU EMPRUNT DUREE HEURE"},
        {Program::Print, CardTable::Livres, "NUMERO GENRE NIVEAU TITRE AUTEUR EDITEUR ETAT ACHAT MOTCLE1 MOTCLE2 MOTCLE3 MOTCLE4"},
        {Program::Print, CardTable::Document, "NUMINVENT DOCUMENT NUMERO SUJET CODEMICRO NIVEAUMIC"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(names(declaredFields(r.program, r.table)).join(u' '), QString::fromLatin1(r.fields)) << r.fields;

    // A field has one kind and width wherever it is declared.
    for (CardTable t : kTables)
        for (Program p : kPrograms)
            for (const auto& f : declaredFields(p, t)) {
                // Kept in a local so that both iterators come from one list, which outlives them.
                const auto all = tableFields(t);
                const auto it = std::find_if(all.begin(), all.end(), [&](const auto& g) { return g.name == f.name; });
                // Has to end the test here, as the next line reads through `it`.
                ASSERT_NE(it, all.end());
                EXPECT_TRUE(it->kind == f.kind && it->size == f.size) << f.name.toStdString();
            }
}

TEST(Layouts, CreatedTablesPassEveryDeclaration)
{
    QTemporaryDir dir;
    for (CardTable t : kTables) {
        const QString path = QDir(dir.path()).filePath(tableFileName(t));
        createTable(t, path);
        for (Program p : kPrograms)
            EXPECT_EQ(openError(path, declaredFields(p, t)), QString()) << path.toStdString();
        // The full list can ask for more than a program does: LIVRE1, for one, is not in Copy's
        // declaration of Eleves.
        EXPECT_EQ(openError(path, tableFields(t)), QString()) << path.toStdString();
    }
}

TEST(Layouts, TheLayoutCheckOnFilesOfOtherShapes)
{
    QTemporaryDir dir;
    auto make = [&](const char* name, QList<ColumnDef> columns) {
        const QString path = QDir(dir.path()).filePath(QString::fromLatin1(name));
        zuk::DbfFile::create(path, columns);
        return path;
    };
    QList<ColumnDef> narrowTitle = tableColumns(CardTable::Livres);
    // Column 1 is TITRE, which all three programs declare: each must refuse the file, and with the
    // same message.
    narrowTitle[1].length = 80;
    QList<ColumnDef> extra = tableColumns(CardTable::Livres);
    // Put in the middle, so that the columns after it move by one: fields must be found by name
    // and not by place.
    extra.insert(3, {QStringLiteral("COTE"), 'C', 12, 0});
    QList<ColumnDef> lower = tableColumns(CardTable::Document);
    for (ColumnDef& c : lower)
        c.name = c.name.toLower();
    // Keeps NUMERO, NOM, PRENOM and CLASSE. That is all Copy declares, while Import goes on to
    // LIVRE1 and stops there.
    const QList<ColumnDef> pupilsWithoutLoans = tableColumns(CardTable::Eleves).mid(0, 4);

    struct Row { QString path; Program program; CardTable table; QString error; };
    const QString titre = QStringLiteral("Le champ 'TITRE' n'est pas du type attendu");
    const QString narrow = make("titre80.dbf", narrowTitle);
    const QString pupils = make("eleves4.dbf", pupilsWithoutLoans);
    // Its one column is in no declaration. Import opens it as Lecteur because it declares nothing;
    // Copy fails on its first field, NUMELEVE.
    const QString odd = make("bizarre.dbf", {{QStringLiteral("X"), 'L', 1, 0}});
    const Row rows[] = {
        {narrow, Program::Import, CardTable::Livres, titre},
        {narrow, Program::Copy, CardTable::Livres, titre},
        {narrow, Program::Print, CardTable::Livres, titre},
        {pupils, Program::Copy, CardTable::Eleves, QString()},
        {pupils, Program::Import, CardTable::Eleves, QStringLiteral("Champ 'LIVRE1' non trouvé")},
        {make("extra.dbf", extra), Program::Import, CardTable::Livres, QString()},
        {make("lower.dbf", lower), Program::Print, CardTable::Document, QString()},
        {odd, Program::Import, CardTable::Lecteur, QString()},
        {odd, Program::Copy, CardTable::Lecteur, QStringLiteral("Champ 'NUMELEVE' non trouvé")},
    };
    for (const Row& r : rows)
        EXPECT_EQ(openError(r.path, declaredFields(r.program, r.table)), r.error) << r.path.toStdString();
}

TEST(Layouts, NumberingFollowsTheLastCardInPhysicalOrder)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("livres.dbf"));
    QList<ColumnDef> columns = tableColumns(CardTable::Livres);
    columns[0].decimals = 2;   // a books file whose numbers may have decimals
    zuk::DbfFile::create(path, columns);
    zuk::Table books;
    books.setFileName(path);
    books.setDeclaredFields(declaredFields(Program::Import, CardTable::Livres));
    books.open();

    // Appends a card numbered as the rule says and returns its number.
    auto appendNext = [&] {
        // On an empty table there is no last card: the field shows an empty text, which gives
        // number 1.
        books.last();
        // Worked out before append(): when the conversion throws, no card has been started and the
        // record count stays the same.
        const qint64 number = nextNumberImport(books.fieldByName("NUMERO")->displayText());
        books.append();
        books.fieldByName("NUMERO")->setAsInteger(checkedNumber(number, *books.fieldByName("NUMERO")));
        books.post();
        return number;
    };
    auto appendCard = [&](const QVariant& number) {
        books.append();
        // setValue() takes a whole number, a decimal one or a null, and the cases below use all
        // three.
        books.fieldByName("NUMERO")->setValue(number);
        books.fieldByName("TITRE")->setAsString(QStringLiteral("Le Petit Prince"));
        books.post();
    };

    EXPECT_EQ(appendNext(), 1) << "empty table";
    EXPECT_EQ(appendNext(), 2);
    appendCard(57);
    appendCard(41);
    // 57 and then 41 were appended, so the last card gives 41 + 1 = 42, where the largest number
    // would give 58.
    EXPECT_EQ(appendNext(), 42) << "the last card, not the largest number";
    appendCard(QVariant());
    EXPECT_EQ(appendNext(), 1) << "blank last number";

    // The two decimals given to the column let 12.5 be stored. It is shown as 12,5, which is no
    // whole number.
    appendCard(12.5);
    const int count = books.recordCount();
    try {
        appendNext();
        ADD_FAILURE() << "numbered after 12,5";
    } catch (const zuk::ConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'12,5' n'est pas une valeur entière correcte"));
    }
    EXPECT_EQ(books.recordCount(), count) << "nothing appended";
}
