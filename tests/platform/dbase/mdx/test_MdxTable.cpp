// Cards posted and deleted through a table reach every tag of its production index.
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "MdxChecks.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuk;

TEST(MdxTable, PostedCardsAreFoundThroughEveryTag) {
    QTemporaryDir dir;
    const QString dbf = mdxtest::copySample(dir, "small", "livres");
    {
        // The table is closed before the checks below, which start again from the path of the
        // file.
        Table t;
        t.setFileName(dbf);
        t.open();
        const struct {
            const char* numero;
            const char* titre;
            const char* auteur;
        } cards[] = {{"42", "Écorce", "Dupont"}, {"0", "écorce", "Dupont"}, {"-3", "Poire", "dupont"},
                     {"32767", "poire", "DUPONT"}, {"41", "Œuvres", "Dupont"}};
        for (const auto& c : cards) {
            t.append();
            t.fieldByName("NUMERO")->setAsString(c.numero);
            t.fieldByName("TITRE")->setAsString(QString::fromUtf8(c.titre));
            t.fieldByName("AUTEUR")->setAsString(QString::fromUtf8(c.auteur));
            t.post();
        }
        // Besides the appends, an existing title changes and the following card is deleted, so the
        // index also has to cope with keys that were there before the test.
        t.first();
        t.edit();
        t.fieldByName("TITRE")->setAsString(QStringLiteral("Zoé"));
        t.post();
        t.next();
        t.deleteRecord();
        t.close();
    }
    mdxtest::expectEveryTagInOrder(dbf);
    // 42 was the first card appended and 32767 the fourth, hence record numbers three apart.
    EXPECT_EQ(mdxtest::searchKey(dbf, "NUMEROLIV", "42"), 42u);
    EXPECT_EQ(mdxtest::searchKey(dbf, "NUMEROLIV", "32767"), 45u);
}
