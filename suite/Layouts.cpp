/*
 * Describes the four card tables from one list of fields per table. tableFields() is that list;
 * the program-specific orders are picked from it by name and the file columns are derived from it,
 * so a change of width there reaches both. The index tags are listed apart and name their fields
 * by text. Each switch falls through to an empty result for a table it does not know, so a new
 * table needs its case in each.
 */
#include "suite/Layouts.h"

#include <QStringList>

namespace suite {

namespace {

using zuk::FieldDef;
using zuk::FieldKind;

FieldDef text(const char* name, int width)
{
    return {QString::fromLatin1(name), FieldKind::Text, width};
}

FieldDef of(const char* name, FieldKind kind)
{
    // The size stays 0 because tableColumns() reads it for texts alone; the other kinds have fixed
    // widths there.
    return {QString::fromLatin1(name), kind, 0};
}

// The named fields of the table, in the order given.
QList<FieldDef> pick(CardTable table, const QStringList& names)
{
    const QList<FieldDef> all = tableFields(table);
    QList<FieldDef> picked;
    for (const QString& name : names)
        for (const FieldDef& f : all)
            if (f.name == name)
                picked.append(f);
    // A name that the table lacks adds nothing and leaves the list short, which this check catches
    // in debug builds.
    Q_ASSERT(picked.size() == names.size());
    return picked;
}

QStringList names(const QList<FieldDef>& fields)
{
    QStringList list;
    for (const FieldDef& f : fields)
        list.append(f.name);
    return list;
}

// Windows 1252 Western European language driver, as a French base carries: its indexes sort
// accented letters beside their plain letters.
constexpr quint8 kWindows1252 = 0x58;

} // namespace

QString tableFileName(CardTable table)
{
    switch (table) {
    case CardTable::Livres: return QStringLiteral("livres.dbf");
    case CardTable::Eleves: return QStringLiteral("eleves.dbf");
    case CardTable::Document: return QStringLiteral("document.dbf");
    case CardTable::Lecteur: return QStringLiteral("lecteur.dbf");
    }
    return {};
}

// The order here is the order of the columns in a created file, through tableColumns(). The names
// must match those given to pick() and to the index tags.
QList<FieldDef> tableFields(CardTable table)
{
    switch (table) {
    case CardTable::Livres:
        return {of("NUMERO", FieldKind::Float), text("TITRE", 100), text("AUTEUR", 30), text("EDITEUR", 30),
                text("GENRE", 10), text("NIVEAU", 10), text("MOTCLE1", 15), text("MOTCLE2", 15),
                text("MOTCLE3", 15), text("MOTCLE4", 15), text("ETAT", 10), text("ACHAT", 10)};
    case CardTable::Eleves:
        return {of("NUMERO", FieldKind::Int16), text("NOM", 30), text("PRENOM", 30), text("CLASSE", 10),
                text("LIVRE1", 10), text("LIVRE2", 10), text("LIVRE3", 10), text("LIVRE4", 10)};
    case CardTable::Document:
        return {of("NUMINVENT", FieldKind::Float), text("DOCUMENT", 5), text("NUMERO", 10), text("CODEICEM", 4),
                text("SUJET", 50), text("CODEMICRO", 6), text("NIVEAUMIC", 10)};
    case CardTable::Lecteur:
        return {of("NUMELEVE", FieldKind::Int16), text("NOM", 30), text("PRENOM", 30), text("CLASSE", 10),
                text("LIVRE", 10), text("GENRE", 10), text("TITRE", 30), text("NIVEAU", 10),
                of("EMPRUNT", FieldKind::Date), of("DUREE", FieldKind::Int16), text("HEURE", 8)};
    }
    return {};
}

// Picked lists change the order, and sometimes the number, of the fields but not their kind or
// width. Copying pupils, for instance, declares four fields and leaves out LIVRE1 to LIVRE4.
QList<FieldDef> declaredFields(Program program, CardTable table)
{
    switch (program) {
    case Program::Import:
        if (table == CardTable::Lecteur)
            return {};
        return tableFields(table);
    case Program::Copy:
        switch (table) {
        case CardTable::Livres:
            return pick(table, {"NUMERO", "GENRE", "NIVEAU", "MOTCLE1", "TITRE", "AUTEUR", "EDITEUR", "ETAT", "ACHAT",
                                "MOTCLE2", "MOTCLE3", "MOTCLE4"});
        case CardTable::Eleves:
            return pick(table, {"NUMERO", "NOM", "PRENOM", "CLASSE"});
        case CardTable::Document:
        case CardTable::Lecteur:
            return tableFields(table);
        }
        break;
    case Program::Print:
        switch (table) {
        case CardTable::Livres:
            return pick(table, {"NUMERO", "GENRE", "NIVEAU", "TITRE", "AUTEUR", "EDITEUR", "ETAT", "ACHAT", "MOTCLE1",
                                "MOTCLE2", "MOTCLE3", "MOTCLE4"});
        case CardTable::Document: {
            // File order is kept and CODEICEM alone is taken out, which leaves six of the seven
            // fields.
            QStringList all = names(tableFields(table));
            all.removeOne(QStringLiteral("CODEICEM"));
            return pick(table, all);
        }
        case CardTable::Eleves:
        case CardTable::Lecteur:
            return {};
        }
        break;
    }
    return {};
}

QList<zuk::ColumnDef> tableColumns(CardTable table)
{
    QList<zuk::ColumnDef> columns;
    for (const FieldDef& f : tableFields(table)) {
        switch (f.kind) {
        case FieldKind::Float: columns.append({f.name, 'N', 10, 0}); break;
        // Six characters hold the widest 16-bit value, -32768 with its sign.
        case FieldKind::Int16: columns.append({f.name, 'N', 6, 0}); break;
        case FieldKind::Int32: columns.append({f.name, 'N', 9, 0}); break;
        // A dBASE date is stored as eight digits, year first.
        case FieldKind::Date: columns.append({f.name, 'D', 8, 0}); break;
        case FieldKind::Bool: columns.append({f.name, 'L', 1, 0}); break;
        // The text's declared size becomes the column width: TITRE of the books gives C(100).
        case FieldKind::Text: columns.append({f.name, 'C', f.size, 0}); break;
        }
    }
    return columns;
}

void createTable(CardTable table, const QString& path)
{
    // The language driver is written into the new file, so its accented texts are read in the
    // right code page.
    zuk::DbfFile::create(path, tableColumns(table), kWindows1252);
}

// Each field named here must exist in tableFields(). NUMEROLIV is the one tag whose name differs
// from its field; keywords, ETAT and ACHAT of the books have no tag.
QList<zuk::MdxTagDef> tableIndexTags(CardTable table)
{
    auto tag = [](const char* name, const char* field) {
        zuk::MdxTagDef t;
        t.name = QString::fromLatin1(name);
        t.field = QString::fromLatin1(field);
        return t;
    };
    switch (table) {
    case CardTable::Livres:
        return {tag("NUMEROLIV", "NUMERO"), tag("TITRE", "TITRE"), tag("AUTEUR", "AUTEUR"),
                tag("EDITEUR", "EDITEUR"), tag("GENRE", "GENRE"), tag("NIVEAU", "NIVEAU")};
    case CardTable::Document:
        return {tag("NUMINVENT", "NUMINVENT"), tag("NUMERO", "NUMERO"), tag("DOCUMENT", "DOCUMENT"),
                tag("SUJET", "SUJET"), tag("CODEMICRO", "CODEMICRO")};
    case CardTable::Eleves:
    case CardTable::Lecteur:
        break;
    }
    return {};
}

} // namespace suite
