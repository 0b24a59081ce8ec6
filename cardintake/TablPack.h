#pragma once
// The books table of the import window: a plain table under its own class name.
#include "platform/data/Table.h"

class TTablePack : public zuk::Table {
    Q_OBJECT
public:
    explicit TTablePack(QObject* parent = nullptr);
};
