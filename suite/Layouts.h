#pragma once
// The four card tables of a base: the fields each program declares for them, in its order, and
// the columns to create them with.
#include "platform/data/Field.h"
#include "platform/dbase/DbfFile.h"
#include "platform/dbase/MdxFile.h"

#include <QList>
#include <QString>

namespace suite {

enum class CardTable { Livres, Eleves, Document, Lecteur };
enum class Program { Import, Copy, Print };

// "livres.dbf", "eleves.dbf", "document.dbf", "lecteur.dbf".
QString tableFileName(CardTable table);

// Every field of the table, in file order.
QList<zuk::FieldDef> tableFields(CardTable table);

// The fields `program` declares for the table, in its order; an empty list where it declares
// none (the import utility's loans: every column of the file). The print utility declares only
// books and documents.
QList<zuk::FieldDef> declaredFields(Program program, CardTable table);

// Columns to create the table with: floating-point numbers N(10,0), 16-bit integers N(6,0),
// texts C of their width, dates D.
QList<zuk::ColumnDef> tableColumns(CardTable table);
// Creates an empty table in Windows 1252, without index.
void createTable(CardTable table, const QString& path);

// The tags of a base's production index: "NUMEROLIV" on NUMERO and one tag per sorted field of
// `livres`, one per sorted field of `document`; none for pupils and loans.
QList<zuk::MdxTagDef> tableIndexTags(CardTable table);

} // namespace suite
