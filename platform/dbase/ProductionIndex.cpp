#include "platform/core/Exception.h"
#include "platform/dbase/DbfFile.h"
#include "platform/dbase/IndexKeeper.h"
#include "platform/dbase/MdxKeeper.h"

#include <QFileInfo>

namespace zuk {

std::unique_ptr<IndexKeeper> openProductionIndex(DbfFile& table, bool forWriting) {
    if (!forWriting)
        return nullptr; // readers go through the table itself
    const QString path = productionIndexPath(table.path());
    if (path.isEmpty())
        throw DatabaseError(QStringLiteral("La table « %1 » ne peut pas être modifiée : son index « %1.mdx » est introuvable.")
                                .arg(QFileInfo(table.path()).completeBaseName()));
    // Read, checked and repaired under the write lock only: another writer's changes are then
    // whole. An index one card behind (a writer killed between the card and its keys, or one
    // that ignores the index) is rebuilt before anything else is written.
    table.beginBatch();
    std::unique_ptr<MdxKeeper> keeper;
    try {
        table.refreshCount();
        keeper = std::make_unique<MdxKeeper>(
            table, std::make_unique<MdxFile>(path, mdxColumns(table), table.languageDriver(), true));
        keeper->repairIfStale();
    } catch (...) {
        table.endBatch();
        throw;
    }
    table.endBatch();
    return keeper;
}

} // namespace zuk
