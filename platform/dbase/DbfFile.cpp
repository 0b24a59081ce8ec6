#include "platform/dbase/DbfFile.h"
#include "platform/core/Exception.h"
#include "platform/dbase/IndexKeeper.h"

namespace zuk {

namespace {
[[noreturn]] void todo() { throw DatabaseError(QStringLiteral("Moteur dBASE en cours d'écriture")); }
}

IndexKeeper::~IndexKeeper() = default;

struct DbfFile::Private {
    QList<DbfColumn> columns;
};

DbfFile::DbfFile() : d(std::make_unique<Private>()) {}
DbfFile::~DbfFile() = default;
void DbfFile::create(const QString&, const QList<ColumnDef>&, quint8) { todo(); }
void DbfFile::open(const QString&, OpenMode) { todo(); }
void DbfFile::close() {}
bool DbfFile::isOpen() const { return false; }
QString DbfFile::path() const { return {}; }
DbfFile::OpenMode DbfFile::mode() const { return OpenMode::ReadOnly; }
QString DbfFile::writeRefusal() const { return QStringLiteral("non ouvert"); }
QStringList DbfFile::warnings() const { return {}; }
quint8 DbfFile::version() const { return 0; }
quint8 DbfFile::languageDriver() const { return 0; }
int DbfFile::codePage() const { return 1252; }
int DbfFile::headerLength() const { return 0; }
int DbfFile::recordLength() const { return 0; }
QDate DbfFile::lastUpdate() const { return {}; }
bool DbfFile::hasProductionIndex() const { return false; }
IndexKeeper* DbfFile::indexKeeper() const { return nullptr; }
int DbfFile::columnCount() const { return 0; }
const QList<DbfColumn>& DbfFile::columns() const { return d->columns; }
const DbfColumn& DbfFile::column(int) const { todo(); }
int DbfFile::columnIndex(const QString&) const { return -1; }
quint32 DbfFile::recordCount() const { return 0; }
quint32 DbfFile::refreshCount() { return 0; }
const char* DbfFile::recordData(quint32) const { todo(); }
QByteArray DbfFile::rawRecord(quint32) const { todo(); }
bool DbfFile::isDeleted(quint32) const { todo(); }
QString DbfFile::text(quint32, int) const { todo(); }
std::optional<double> DbfFile::number(quint32, int) const { todo(); }
std::optional<QDate> DbfFile::date(quint32, int) const { todo(); }
std::optional<bool> DbfFile::boolean(quint32, int) const { todo(); }
QVariant DbfFile::value(quint32, int) const { todo(); }
bool DbfFile::isNull(quint32, int) const { todo(); }
QByteArrayView DbfFile::field(const char*, int) const { todo(); }
QString DbfFile::decodeText(const char*, int) const { todo(); }
std::optional<double> DbfFile::decodeNumber(const char*, int) const { todo(); }
std::optional<QDate> DbfFile::decodeDate(const char*, int) const { todo(); }
std::optional<bool> DbfFile::decodeBool(const char*, int) const { todo(); }
QVariant DbfFile::decodeValue(const char*, int) const { todo(); }
QString DbfFile::decode(QByteArrayView) const { todo(); }
QByteArray DbfFile::encode(const QString&) const { todo(); }
QByteArray DbfFile::blankRecord() const { todo(); }
void DbfFile::setField(QByteArray&, int, const QVariant&) const { todo(); }
QByteArray DbfFile::encodeRecord(const QVariantList&) const { todo(); }
quint32 DbfFile::appendRecord(const QVariantList&) { todo(); }
quint32 DbfFile::appendRaw(const QByteArray&) { todo(); }
void DbfFile::updateRecord(quint32, const QVariantList&) { todo(); }
void DbfFile::writeRaw(quint32, const QByteArray&) { todo(); }
void DbfFile::setDeleted(quint32, bool) { todo(); }
void DbfFile::sync() {}
void DbfFile::beginBatch() { todo(); }
void DbfFile::endBatch() {}
bool DbfFile::inBatch() const { return false; }
void DbfFile::setLockTimeout(int) {}

} // namespace zuk
