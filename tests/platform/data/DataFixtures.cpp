/*
 * Builds the card files that the data tests work on, in a layout for books and one for pupils. The
 * columns of the file and the fields declared to the table come from the same arrays of names and
 * widths, so the two cannot drift apart; only NUMERO is written out in each function. makeFile()
 * creates the file, opens it, appends the cards and then flags the deleted ones.
 */
#include "DataFixtures.h"

namespace datatest {

using zuk::ColumnDef;
using zuk::FieldDef;
using zuk::FieldKind;

namespace {
// The order here is the order of the columns in the file, and book() fills its cards by position,
// so moving an entry means changing book() too. The widths are text and are converted where they
// are used.
const char* const kBookTexts[][2] = {{"TITRE", "100"}, {"AUTEUR", "30"}, {"EDITEUR", "30"}, {"GENRE", "10"},
                                     {"NIVEAU", "10"}, {"MOTCLE1", "15"}, {"MOTCLE2", "15"}, {"MOTCLE3", "15"},
                                     {"MOTCLE4", "15"}, {"ETAT", "10"}, {"ACHAT", "10"}};
const char* const kPupilTexts[][2] = {{"NOM", "30"}, {"PRENOM", "30"}, {"CLASSE", "10"}, {"LIVRE1", "10"},
                                      {"LIVRE2", "10"}, {"LIVRE3", "10"}, {"LIVRE4", "10"}};
} // namespace

QList<ColumnDef> bookColumns()
{
    QList<ColumnDef> c{{"NUMERO", 'N', 10, 2}};
    for (const auto& t : kBookTexts)
        c.append({t[0], 'C', QByteArray(t[1]).toInt(), 0});
    return c;
}

QList<FieldDef> bookFields()
{
    // Float, because the column has two decimals; the pupils' NUMERO has none and is declared
    // Int16.
    QList<FieldDef> f{{"NUMERO", FieldKind::Float, 0}};
    for (const auto& t : kBookTexts)
        f.append({t[0], FieldKind::Text, QByteArray(t[1]).toInt()});
    return f;
}

QList<ColumnDef> pupilColumns(bool withBooks)
{
    QList<ColumnDef> c{{"NUMERO", 'N', 6, 0}};
    // The first three texts belong to both layouts, and the four LIVRE columns come after them,
    // hence 7 or 3. pupilFields() has to use the same counts.
    for (int i = 0; i < (withBooks ? 7 : 3); ++i)
        c.append({kPupilTexts[i][0], 'C', QByteArray(kPupilTexts[i][1]).toInt(), 0});
    return c;
}

QList<FieldDef> pupilFields(bool withBooks)
{
    QList<FieldDef> f{{"NUMERO", FieldKind::Int16, 0}};
    for (int i = 0; i < (withBooks ? 7 : 3); ++i)
        f.append({kPupilTexts[i][0], FieldKind::Text, QByteArray(kPupilTexts[i][1]).toInt()});
    return f;
}

QVariantList book(const QVariant& numero, const QString& titre, const QString& auteur, const QStringList& motcles)
{
    // The three blanks stand for EDITEUR, GENRE and NIVEAU, so that the next values land in
    // MOTCLE1 to MOTCLE4. The card ends there with 10 values for 12 columns: ETAT and ACHAT get
    // none.
    QVariantList v{numero, titre, auteur, QVariant(), QVariant(), QVariant()};
    // Missing keywords become null values, and those after the fourth are ignored.
    for (int i = 0; i < 4; ++i)
        v.append(i < motcles.size() ? QVariant(motcles[i]) : QVariant());
    return v;
}

QString DataTest::makeFile(const QString& name, const QList<ColumnDef>& columns, const QList<QVariantList>& cards,
                           const QList<int>& deleted)
{
    const QString path = m_dir.filePath(name);
    zuk::DbfFile::create(path, columns);
    zuk::DbfFile f;
    f.open(path, zuk::DbfFile::OpenMode::Shared);
    for (const QVariantList& card : cards)
        f.appendRecord(card);
    // Done after the appending, since a row must exist before it can be flagged. A row's number is
    // its place in `cards`.
    for (int row : deleted)
        f.setDeleted(quint32(row), true);
    return path;
}

QString DataTest::makeBooks(const QList<QVariantList>& cards, const QList<int>& deleted)
{
    return makeFile(QStringLiteral("livres.dbf"), bookColumns(), cards, deleted);
}

} // namespace datatest
