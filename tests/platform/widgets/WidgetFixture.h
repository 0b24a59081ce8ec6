#pragma once
// A small pupils table behind a data source, for the data-aware widgets.
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"

class QWidget;

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace widgettest {

// Types `text` into `widget` key by key, accented letters included.
void typeText(QWidget* widget, const QString& text);

class PupilsTest : public ::testing::Test {
protected:
    // eleves.dbf with NOM C(10) and NUMERO N(6,0): Martin 1, Durand 2, Petit 3; opened on the first card.
    void SetUp() override;

    QString path() const { return m_dir.filePath(QStringLiteral("eleves.dbf")); }
    // The NOM of every visible card, read from the file by a table of its own.
    QStringList storedNames() const;

    QTemporaryDir m_dir;
    std::unique_ptr<zuk::Table> table;
    std::unique_ptr<zuk::DataSource> source;
};

} // namespace widgettest
