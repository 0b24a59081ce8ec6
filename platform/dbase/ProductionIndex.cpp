#include "platform/dbase/IndexKeeper.h"

namespace zuk {

std::unique_ptr<IndexKeeper> openProductionIndex(DbfFile&, bool)
{
    return nullptr;
}

} // namespace zuk
