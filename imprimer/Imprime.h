#pragma once
// The print window: the current base's books and documents, each sorted by the field of a lit
// LED, the key search, the print settings kept in ZUK2.INI and the two list print runs.
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

class QFontDialog;
class TBalloonHint;
class TLEDRadioButton;
class TPrintObject;
namespace Ui { class TFimprim; }
namespace zuk {
class DataSource;
class Edit;
class OpenDialog;
class Table;
}

class TFimprim : public QWidget {
    Q_OBJECT
public:
    explicit TFimprim(QWidget* parent = nullptr);
    ~TFimprim() override;

    // Window events.
    void FormCreate();
    void FormActivate();
    void FormClose();

    // Tool bar.
    void changebaseClick();
    void AutrebaseClick();
    void QuitterClick();

    // Sort LEDs.
    void lednumlivClick();
    void LedtitreliClick();
    void ledautliClick();
    void LededitliClick();
    void LedgenliClick();
    void lednivliClick();
    void ledinvdocClick();
    void lednumdocClick();
    void leddocdocClick();
    void ledsujdocClick();
    void ledcodedocClick();

    // Key search, settings, font, printer.
    void BtntrouvelivreClick();
    void BtntrouvedocClick();
    void enregcolClick();
    void BtnpoliceClick();
    void btnimprimanteClick();

    // Print runs.
    void ImprimlivresClick();
    void ImprimdocClick();
    void lesmarges();
    void Imprimeun();
    void Imprimeundoc();

    // Window operations.
    void Ecrisnom();
    void lechoixdelabase();
    static QString Lenom(const QString& path);

    // The print settings that the window holds.
    QString PrintFontName;
    int16_t PrintFontSize = 0;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct ListColumn;
    struct ListRun;

    void connectHandlers();
    void makeRuns();
    void applyColours();
    void showPrintFont();
    void openTable(zuk::Table* table, const QString& path, const QString& sortField, TLEDRadioButton* led);
    void sortBy(zuk::Table* table, const QString& field);
    ListRun& runOf(const zuk::Table* table);
    void printList(ListRun& run);
    std::pair<float, float> defineBody();
    void printCard(const ListRun& run);
    QString settingsPath() const;
    QList<QPair<QString, zuk::Edit*>> settingEdits() const;

    std::unique_ptr<Ui::TFimprim> ui;

    // Components without a place on screen.
    zuk::Table* Talivres;
    zuk::Table* Tadoc;
    zuk::DataSource* Datalivres;
    zuk::DataSource* Datadoc;
    zuk::OpenDialog* OpenDialog;
    QFontDialog* FontDialog;
    TBalloonHint* BalloonHint1;
    QFont fontDialogFont; // the font that the font dialog opens on

    // Colour scheme, read once at creation.
    QColor couleur1, couleur2, couleur3, couleur4;

    // State of the print runs.
    TPrintObject* PrintObject = nullptr;
    QString SchoolName;
    std::array<float, 4> PrintMargins{}; // left, right, top, bottom
    std::array<double, 12> BookColumnWidths{};
    std::array<double, 6> DocColumnWidths{};
    float ColumnX = 0;
    int16_t LinesPerPage = 0;
    std::unique_ptr<ListRun> livresRun, docRun;
};
