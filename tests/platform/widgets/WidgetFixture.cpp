/*
 * Builds the three-card table used by the data-aware widget tests and provides key-by-key typing.
 * SetUp() writes a fresh file, fills it through the same table the widgets will use, and puts a
 * data source on top.
 */
#include "WidgetFixture.h"

#include "platform/dbase/DbfFile.h"

#include <QTest>

namespace widgettest {

void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void PupilsTest::SetUp()
{
    zuk::DbfFile::create(path(), {{QStringLiteral("NOM"), 'C', 10, 0}, {QStringLiteral("NUMERO"), 'N', 6, 0}});
    table = std::make_unique<zuk::Table>();
    table->setFileName(path());
    table->open();
    const std::pair<const char*, int> cards[] = {{"Martin", 1}, {"Durand", 2}, {"Petit", 3}};
    for (const auto& [nom, numero] : cards) {
        table->append();
        table->fieldByName(QStringLiteral("NOM"))->setAsString(QString::fromUtf8(nom));
        table->fieldByName(QStringLiteral("NUMERO"))->setAsInteger(numero);
        table->post();
    }
    // Appending ended on Petit; the tests start from Martin.
    table->first();
    source = std::make_unique<zuk::DataSource>(table.get());
}

QStringList PupilsTest::storedNames() const
{
    // A second table sees only what has been written to the file, not an edit still pending in the
    // first.
    zuk::Table reader;
    reader.setFileName(path());
    reader.setReadOnly(true);
    reader.open();
    QStringList names;
    for (reader.first(); !reader.eof(); reader.next())
        names << reader.fieldByName(QStringLiteral("NOM"))->asString();
    return names;
}

} // namespace widgettest
