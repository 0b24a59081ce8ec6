#pragma once
// Small card files written by the tests: the books and pupils layouts and their declarations.
#include "common/TestUtil.h"
#include "platform/data/Field.h"
#include "platform/dbase/DbfFile.h"

#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>

namespace datatest {

using testutil::readFile;

QList<zuk::ColumnDef> bookColumns();                 // NUMERO N(10,2) then the eleven texts
QList<zuk::FieldDef> bookFields();                   // the twelve declared fields
QList<zuk::ColumnDef> pupilColumns(bool withBooks);  // NUMERO N(6,0), NOM, PRENOM, CLASSE [, LIVRE1..4]
QList<zuk::FieldDef> pupilFields(bool withBooks);

// A book card: NUMERO, TITRE, AUTEUR, then MOTCLE1..4 (the rest blank).
QVariantList book(const QVariant& numero, const QString& titre, const QString& auteur = {},
                  const QStringList& motcles = {});

class DataTest : public ::testing::Test {
protected:
    // Creates `name` in the test's folder with `columns` and `cards` (rows listed in `deleted`
    // flagged), and returns its path.
    QString makeFile(const QString& name, const QList<zuk::ColumnDef>& columns,
                     const QList<QVariantList>& cards = {}, const QList<int>& deleted = {});
    QString makeBooks(const QList<QVariantList>& cards = {}, const QList<int>& deleted = {});

    QTemporaryDir m_dir;
};

} // namespace datatest
