// A dBASE table as input: opened read-only, every value of every card read, then opened for
// writing and a card appended, edited and deleted. Errors are expected; crashes, reads outside
// a buffer and undefined behaviour are the findings.
#include "FuzzFiles.h"
#include "platform/core/Exception.h"
#include "platform/dbase/DbfFile.h"

#include <cstddef>
#include <cstdint>

using namespace zuk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString dbf = fuzz::put(QStringLiteral("table.dbf"),
                                  QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        DbfFile table;
        table.open(dbf, DbfFile::OpenMode::ReadOnly);
        const quint32 count = std::min<quint32>(table.recordCount(), 200);
        for (quint32 row = 0; row < count; ++row) {
            table.isDeleted(row);
            for (int c = 0; c < table.columnCount(); ++c) {
                table.value(row, c);
                table.isNull(row, c);
            }
        }
        for (quint32 row = count; row-- > 0;) // backwards: the other buffering direction
            table.rawRecord(row);
    } catch (const Exception&) {
    }

    try {
        DbfFile table;
        table.open(dbf);
        if (table.isWritable()) {
            table.appendRaw(table.blankRecord());
            if (table.recordCount() > 1) {
                table.writeRaw(0, table.rawRecord(table.recordCount() - 1));
                table.setDeleted(0, true);
            }
        }
    } catch (const Exception&) {
    }
    return 0;
}
