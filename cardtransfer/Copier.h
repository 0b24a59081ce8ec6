#pragma once
// The copy window: per kind of card (pupils, books, documents, loans) an origin file read over a
// selection and a destination table, and the record-by-record copy between them.
#include "platform/system/Colors.h"

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class TBalloonHint;
class TLEDRadioButton;
namespace Ui { class TCopylivres; }
namespace zuk {
class DataSource;
class DBText;
class Edit;
class OpenDialog;
class Selection;
class Table;
}

// The part of `path` after its last separator (backslash or slash); the whole text without one.
QString lenomdelabase(const QString& path);

class TCopylivres : public QWidget {
    Q_OBJECT
public:
    explicit TCopylivres(QWidget* parent = nullptr);
    ~TCopylivres() override;

    // Window events.
    void FormCreate();
    void FormPaint();
    void FormClose();

    // Tool bar.
    void btnquitteClick();
    void btnouvrirorigineClick();
    void BtnouvrirdestinationClick();
    void btncopierClick();

    // Opening an origin or a destination for one kind of card.
    void Ouvrirorigineeleve();
    void Ouvrirdestinationeleve();
    void Ouvriroriginelivre();
    void Ouvrirdestinationlivre();
    void Ouvriroriginedoc();
    void Ouvrirdestinationdoc();
    void ouvriroriginelecteur();
    void ouvrirdestinationlecteur();

    // The pages' selection buttons.
    void selecteleveClick();
    void BtnselectClick();
    void btnselectiondocClick();
    void SelectlecteurClick();

    // One card of the origin appended to the destination.
    void copiereleve();
    void copier1();
    void copierdoc();
    void copierlecteur();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Page;

    void makeComponents();
    void connectHandlers();
    void applyColours(TColor text, TColor box, TColor grid);
    Page* currentPage();

    void openSide(Page& p, bool origin);
    bool chooseFile(const QString& title);
    void select(Page& p);
    void copyNumbered(Page& p, const QStringList& textFields);

    std::unique_ptr<Ui::TCopylivres> ui;

    zuk::Selection* eleveorigine;
    zuk::Table* Elevedestination;
    zuk::Selection* Queryorigine;
    zuk::Table* tadestination;
    zuk::Selection* docorigine;
    zuk::Table* docdestination;
    zuk::Selection* lecteurorigine;
    zuk::Table* lecteurdestination;
    zuk::DataSource* Deleveorigine;
    zuk::DataSource* Delevedestination;
    zuk::DataSource* Dataorigine;
    zuk::DataSource* Datadestination;
    zuk::DataSource* Datadocorigine;
    zuk::DataSource* Datadocdestination;
    zuk::DataSource* Dlecteurorigine;
    zuk::DataSource* Dlecteurdestination;
    zuk::OpenDialog* Dialogue;
    TBalloonHint* BalloonHint1;

    // Background picture, null when it could not be loaded; the suite directory.
    QPixmap imagefond;
    QString repertoire;

    std::vector<Page> pages;
};
