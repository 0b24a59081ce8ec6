#pragma once
// The import window: the current base's four tables beside a source to import from, another
// base on pages 0 to 3, a tab-separated text file on pages 4 to 6.
#include "platform/core/TextFile.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class TBalloonHint;
class TLEDRadioButton;
class TTablePack;
namespace Ui { class TImporter; }
namespace zuk {
class DataSource;
class Dataset;
class DBEdit;
class Edit;
class OpenDialog;
class Selection;
class Table;
}

class TImporter : public QWidget {
    Q_OBJECT
public:
    explicit TImporter(QWidget* parent = nullptr);
    ~TImporter() override;

    // Window events.
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormPaint();
    void FormClose();

    // Tool bar and page buttons.
    void SpeedButton1Click();
    void ClockClick();
    void BtnchoibaseClick();
    void OuvrirClick();
    void SelectionClick();
    void Importe1Click();
    void ImportetousClick();
    void suivanttxtClick();
    void debuttxtClick();

    // Work routines.
    void copiereleve();
    void copierlivre();
    void copierdoc();
    void copierlecteur();
    void copiertxt();
    void copierlivtxt();
    void copierdoctxt();
    void lirelignetxt(const QString& prefix);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct DbPage;
    struct TxtPage;
    struct MappedField {
        QString field;
        zuk::Edit* choice;
    };

    void bindDataControls();
    void connectHandlers();
    void applyColours();
    void openBaseTable(zuk::Table* table, const QString& path);
    int page() const;
    DbPage* dbPage();
    TxtPage* txtPage();

    void copyNumbered(zuk::Table* dest, const QString& numberField, zuk::Selection* source,
                      const QStringList& fields);
    void copyLine(zuk::Table* dest, const QString& numberField, zuk::Edit* numberChoice,
                  const QList<MappedField>& fields, const QString& prefix);
    bool hasCardToImport(const DbPage& p);
    bool checkMap(const TxtPage& p);
    void checkFieldNumbers(const TxtPage& p) const;
    QString lineField(const QString& prefix, const zuk::Edit* choice) const;

    std::unique_ptr<Ui::TImporter> ui;

    // Data components.
    TTablePack* Talivres;
    zuk::Table* Taeleve;
    zuk::Table* Tadoc;
    zuk::Table* Talecteur;
    zuk::DataSource* Dalivres;
    zuk::DataSource* Dataeleve;
    zuk::DataSource* Datadoc;
    zuk::DataSource* Datalecteur;
    zuk::Selection* Querylivres;
    zuk::Selection* Queryeleve;
    zuk::Selection* Querydoc;
    zuk::Selection* Querylecteur;
    zuk::DataSource* Dataimport;
    zuk::DataSource* Daqueryeleve;
    zuk::DataSource* Daquerydoc;
    zuk::DataSource* Daquerylecteur;
    zuk::OpenDialog* dialogue;
    TBalloonHint* BalloonHint1;

    // Background picture and colour scheme, read once at creation.
    QPixmap imagefond;
    QColor couleurtexte, couleurboite, couleurgrille, couleurfond;
    QColor windowColour;

    // Import state.
    QString origineeleve, originelivre, originedoc, originelecteur;
    zuk::TextFile fichiertxt;
    QString nomfichiertxt;
    bool fichierouvert = false;
    QString lignetxt;
    int nbfiches = 0;

    std::vector<DbPage> dbPages;
    std::vector<TxtPage> txtPages;
    QHash<QString, QLabel*> fieldLabels; // lower-case name → field label of a text page
    QHash<QString, QList<QLabel*>> lineLabels; // lower-case prefix → the page's 20 field labels
};
