/*
 * Checks the French order of frenchCompare() on a sorted list, and that equal texts give equal
 * keys from frenchSortKey().
 */
#include "platform/data/Collation.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Each text sorts strictly before the next one.
TEST(Collation, FrenchOrder)
{
    // Letters decide first, then accents, then case with small letters ahead: "ECOLE" comes before
    // "école", and "écoles" after both. Accents are compared from the left, so "coté" precedes
    // "côte". œ counts as "oe", which places "nœud" right after "noeud".
    const QStringList ordered{
        QString(),     QStringLiteral(" "), QStringLiteral("'"), QStringLiteral("0"), QStringLiteral("9"),
        QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("à"), QStringLiteral("À"),
        QStringLiteral("abricot"), QStringLiteral("âne"), QStringLiteral("Âne"),
        QStringLiteral("cote"), QStringLiteral("coté"), QStringLiteral("côte"), QStringLiteral("côté"),
        QStringLiteral("eau"), QStringLiteral("ecole"), QStringLiteral("Ecole"), QStringLiteral("ECOLE"),
        QStringLiteral("école"), QStringLiteral("École"), QStringLiteral("ÉCOLE"), QStringLiteral("écoles"),
        QStringLiteral("Noël"), QStringLiteral("noeud"), QStringLiteral("nœud"), QStringLiteral("NŒUD"),
        QStringLiteral("ZÈBRE"), QStringLiteral("zoo"), QStringLiteral("Zoo"),
    };
    // Neighbours are compared both ways, so a comparison that gives the same sign in either
    // direction is caught.
    for (int i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_LT(zuk::frenchCompare(ordered[i], ordered[i + 1]), 0) << ordered[i].toStdString() << " < " << ordered[i + 1].toStdString();
        EXPECT_GT(zuk::frenchCompare(ordered[i + 1], ordered[i]), 0);
    }
    EXPECT_EQ(zuk::frenchCompare(QStringLiteral("Élève"), QStringLiteral("Élève")), 0);
    EXPECT_EQ(zuk::frenchSortKey(QStringLiteral("Élève")), zuk::frenchSortKey(QStringLiteral("Élève")));
}

} // namespace
