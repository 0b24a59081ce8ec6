#include "cardintake/TablPack.h"

TTablePack::TTablePack(QObject* parent)
    : zuk::Table(parent)
{
}
