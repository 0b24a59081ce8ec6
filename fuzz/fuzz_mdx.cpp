// The production index as input: opened read-only, every tag walked and searched, then the
// table opened for writing, a card appended, edited and deleted. Errors are expected; crashes,
// reads outside a buffer and undefined behaviour are the findings.
#include "FuzzFiles.h"
#include "platform/core/Exception.h"
#include "platform/dbase/DbfFile.h"
#include "platform/dbase/MdxFile.h"
#include "platform/dbase/MdxKeeper.h"

#include <cstddef>
#include <cstdint>

using namespace zuk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QByteArray livres = fuzz::sample(QStringLiteral("mdx-samples/small/livres.dbf"));
    static const QByteArray document = fuzz::sample(QStringLiteral("mdx-samples/small/document.dbf"));
    const QByteArray mdx(reinterpret_cast<const char*>(data), qsizetype(size));
    // The table named in the index header (bytes 4-19).
    const bool isDocument = mdx.mid(4, 8) == "document";
    const QString name = isDocument ? QStringLiteral("document") : QStringLiteral("livres");
    const QString dbf = fuzz::put(name + ".dbf", isDocument ? document : livres);
    const QString mdxPath = fuzz::put(name + ".mdx", mdx);

    try {
        DbfFile table;
        table.open(dbf, DbfFile::OpenMode::ReadOnly);
        MdxFile index(mdxPath, mdxColumns(table), table.languageDriver(), false);
        for (int i = 0; i < index.tagCount(); ++i) {
            try {
                index.levels(i);
                index.entries(i);
                for (quint32 row = 0; row < table.recordCount(); row += 7)
                    index.find(i, index.keyOf(i, table.rawRecord(row)));
                index.holdsRecords(table.recordCount());
            } catch (const Exception&) {
            }
        }
    } catch (const Exception&) {
    }

    try {
        DbfFile table;
        table.open(dbf);
        if (table.isWritable()) {
            QByteArray rec = table.rawRecord(0);
            table.appendRaw(rec);
            rec = table.rawRecord(1);
            for (int c = 0; c < table.columnCount(); ++c)
                if (table.column(c).type == 'C')
                    table.setField(rec, c, QStringLiteral("Zoé"));
            table.writeRaw(2, rec);
            table.setDeleted(3, true);
        }
    } catch (const Exception&) {
    }
    return 0;
}
