/*
 * Runs the window that prints lists of books and documents from two card tables, Talivres and
 * Tadoc. Start-up reads margins, column widths, colours and print font from the settings file and
 * builds one ListRun per table, tying table, edits and columns together. Both print buttons go
 * through printList, which converts the edits to inches, has defineBody lay out the page, then
 * calls printCard for each card. PrintObject is set only while printList runs, and defineBody and
 * printCard depend on it. The table's current card and passedEnd carry the stopping place to the
 * next run.
 */
#include "imprimer/Imprime.h"

#include "controls/Balloon.h"
#include "controls/Toggler.h"
#include "imprimer/Printobj.h"
#include "platform/app/Application.h"
#include "platform/app/Help.h"
#include "platform/core/Convert.h"
#include "platform/core/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/print/Printer.h"
#include "platform/profile/IniFile.h"
#include "platform/system/Colors.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DBText.h"
#include "platform/widgets/DataControls.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/OpenDialog.h"
#include "platform/widgets/SpeedButton.h"
#include "suite/Layouts.h"
#include "suite/Zuksyst.h"
#include "ui_Imprime.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDialog>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <tuple>

namespace {

const QString zukIni = QStringLiteral("ZUK2.INI");
// These two words are both written to the settings file and compared when it is read, so changing
// one makes orientations already saved unrecognised.
const QString kPortrait = QStringLiteral("Portrait");
const QString kPaysage = QStringLiteral("Paysage");

// Centimetres to inches, as the lists have always counted them.
constexpr double kInch = 0.393;

// Red is in the lowest byte, then green, then blue: 15007485 is 0xE4FEFD, which gives red 253,
// green 254, blue 228.
QColor rgbColour(int32_t rgb)
{
    return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}

// Either colour may be an invalid QColor, which leaves that part of the palette as it was. A child
// widget does not paint its own background by default, hence the auto-fill when a background is
// given.
void setColours(QWidget* w, const QColor& font, const QColor& colour)
{
    QPalette pal = w->palette();
    if (font.isValid()) {
        pal.setColor(QPalette::WindowText, font);
        pal.setColor(QPalette::Text, font);
    }
    if (colour.isValid()) {
        pal.setColor(QPalette::Window, colour);
        pal.setColor(QPalette::Base, colour);
        w->setAutoFillBackground(true);
    }
    w->setPalette(pal);
}

// A width as the lists read it: a decimal number with a point, optional sign and exponent, leading
// blanks skipped; anything else in the text gives 0.
double widthValue(const QString& text)
{
    // The pattern is anchored at both ends, so "  2.5" gives 2.5 while "2,5" and "2.5 cm" give 0,
    // which drops the column unless it is marked always.
    static const QRegularExpression re(QStringLiteral("^ *([+-]?[0-9]+(\\.[0-9]+)?([eE][+-]?[0-9]+)?)$"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// The count of cards asked for: a whole number that fits 16 bits, else 0.
int16_t countValue(const QString& text)
{
    // The range is tested before the cast, which would otherwise wrap: 40000 gives 0 and not
    // -25536.
    const int32_t n = zuk::strToIntDef(text, 0);
    return n >= INT16_MIN && n <= INT16_MAX ? int16_t(n) : 0;
}

} // namespace

// One column of a printed list: its stop, field, width edit and where its width is kept.
struct TFimprim::ListColumn {
    // Number under which the column is defined on the print engine; printCard places the text with
    // the same number.
    int16_t stop;
    const char* field;
    zuk::Edit* edit;
    // Points into BookColumnWidths or DocColumnWidths, not owned. Holds inches, refilled from the
    // edit at the start of each run.
    double* width;
    bool always;  // defined and printed whatever its width
    bool number;  // printed as a number, else as the field's text
};

// All that differs between the book list and the document list, so that printList and printCard
// serve both.
struct TFimprim::ListRun {
    zuk::Table* table;
    // Its text is a number of cards, FIN for the rest of the table, or TOUT for the whole table.
    zuk::Edit* count;
    QString title;
    QList<ListColumn> columns;
    bool headerBox;
    float dateLine; // inches below the top margin
    // A run stepped past the last card, which stays current: the next run starts after it.
    bool passedEnd = false;
};

// The order of construction matters: the tables and sources come first, then the widgets, then
// what links them, and FormCreate last because it opens the tables and lights LEDs whose handlers
// need all the rest.
TFimprim::TFimprim(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TFimprim>())
{
    Talivres = new zuk::Table(this);
    Talivres->setObjectName(QStringLiteral("Talivres"));
    Tadoc = new zuk::Table(this);
    Tadoc->setObjectName(QStringLiteral("Tadoc"));
    // The program only reads: no write lock, no index upkeep.
    Talivres->setReadOnly(true);
    Tadoc->setReadOnly(true);
    Talivres->setDeclaredFields(suite::declaredFields(suite::Program::Print, suite::CardTable::Livres));
    Tadoc->setDeclaredFields(suite::declaredFields(suite::Program::Print, suite::CardTable::Document));
    // The form's orders of the first opening: the tag on NUMERO, the sort on SUJET.
    Talivres->setIndexFieldNames(QStringLiteral("NUMERO"));
    Tadoc->setIndexFieldNames(QStringLiteral("SUJET"));
    Datalivres = new zuk::DataSource(Talivres, this);
    Datalivres->setObjectName(QStringLiteral("Datalivres"));
    Datadoc = new zuk::DataSource(Tadoc, this);
    Datadoc->setObjectName(QStringLiteral("Datadoc"));

    OpenDialog = new zuk::OpenDialog(this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setFilter(QStringLiteral("Fichiers données|*.dbf|Tous|*.*"));

    ui->setupUi(this);
    fontDialogFont = font();
    FontDialog = new QFontDialog(this);
    FontDialog->setObjectName(QStringLiteral("FontDialog"));
    FontDialog->setOption(QFontDialog::DontUseNativeDialog);

    BalloonHint1 = new TBalloonHint(this);
    BalloonHint1->setObjectName(QStringLiteral("BalloonHint1"));
    BalloonHint1->SetBehavior(bbAll);
    BalloonHint1->SetPosition(bpAboveRight);
    BalloonHint1->SetShadowDepth(8);
    BalloonHint1->SetShape(bsRoundRect);
    BalloonHint1->SetMaxWidth(-4);
    BalloonHint1->SetColor(8454143);
    BalloonHint1->SetBorderColor(clBlack);
    QFont hintFont(QStringLiteral("Arial"));
    hintFont.setPixelSize(11);
    BalloonHint1->SetFont(hintFont);
    BalloonHint1->SetFontColor(clBlack);
    BalloonHint1->SetActive(true);

    // Has to follow setupUi, since the controls to be bound to the data sources do not exist
    // before it.
    zuk::bindDataControls(this, this);
    const zuk::NavButtons moves =
        zuk::NavButton::First | zuk::NavButton::Prior | zuk::NavButton::Next | zuk::NavButton::Last;
    ui->Navilivres->setVisibleButtons(moves);
    ui->Navidoc->setVisibleButtons(moves);

    // The runs keep pointers to the tables and edits, so both must exist by now. They must in turn
    // exist before the connections below, which capture them, and before any sort handler runs,
    // since sortBy dereferences them.
    makeRuns();
    connectHandlers();
    // A move, even one that leaves the card shown where it was, starts the next run from it.
    for (auto [source, navigator, run] : {std::tuple{Datalivres, ui->Navilivres, livresRun.get()},
                                          std::tuple{Datadoc, ui->Navidoc, docRun.get()}}) {
        connect(source, &zuk::DataSource::currentChanged, this, [run] { run->passedEnd = false; });
        connect(source, &zuk::DataSource::activeChanged, this, [run] { run->passedEnd = false; });
        connect(navigator, &zuk::DBNavigator::clicked, this, [run] { run->passedEnd = false; });
    }
    zuk::guarded([this] { FormCreate(); });
}

// Defined here because the unique_ptr members can only be destroyed where Ui::TFimprim and ListRun
// are complete types.
TFimprim::~TFimprim() = default;

void TFimprim::connectHandlers()
{
    // Connects any signal to a handler without parameters, dropping the signal's arguments, and
    // runs the handler inside zuk::guarded.
    auto on = [this](auto* sender, auto signal, void (TFimprim::*handler)()) {
        connect(sender, signal, this, [this, handler] { zuk::guarded([this, handler] { (this->*handler)(); }); });
    };
    on(ui->changebase, &zuk::SpeedButton::clicked, &TFimprim::changebaseClick);
    on(ui->Autrebase, &zuk::SpeedButton::clicked, &TFimprim::AutrebaseClick);
    on(ui->Quitter, &zuk::SpeedButton::clicked, &TFimprim::QuitterClick);
    on(ui->lednumliv, &TLEDRadioButton::OnClick, &TFimprim::lednumlivClick);
    on(ui->Ledtitreli, &TLEDRadioButton::OnClick, &TFimprim::LedtitreliClick);
    on(ui->ledautli, &TLEDRadioButton::OnClick, &TFimprim::ledautliClick);
    on(ui->Lededitli, &TLEDRadioButton::OnClick, &TFimprim::LededitliClick);
    on(ui->Ledgenli, &TLEDRadioButton::OnClick, &TFimprim::LedgenliClick);
    on(ui->lednivli, &TLEDRadioButton::OnClick, &TFimprim::lednivliClick);
    on(ui->ledinvdoc, &TLEDRadioButton::OnClick, &TFimprim::ledinvdocClick);
    on(ui->lednumdoc, &TLEDRadioButton::OnClick, &TFimprim::lednumdocClick);
    on(ui->leddocdoc, &TLEDRadioButton::OnClick, &TFimprim::leddocdocClick);
    on(ui->ledsujdoc, &TLEDRadioButton::OnClick, &TFimprim::ledsujdocClick);
    on(ui->ledcodedoc, &TLEDRadioButton::OnClick, &TFimprim::ledcodedocClick);
    on(ui->Btntrouvelivre, &zuk::SpeedButton::clicked, &TFimprim::BtntrouvelivreClick);
    on(ui->Btntrouvedoc, &zuk::SpeedButton::clicked, &TFimprim::BtntrouvedocClick);
    on(ui->enregcol, &zuk::SpeedButton::clicked, &TFimprim::enregcolClick);
    on(ui->Btnpolice, &QPushButton::clicked, &TFimprim::BtnpoliceClick);
    on(ui->btnimprimante, &zuk::SpeedButton::clicked, &TFimprim::btnimprimanteClick);
    on(ui->Imprimlivres, &zuk::SpeedButton::clicked, &TFimprim::ImprimlivresClick);
    on(ui->Imprimdoc, &zuk::SpeedButton::clicked, &TFimprim::ImprimdocClick);

    const QStyle* s = style();
    ui->changebase->setGlyph(s->standardPixmap(QStyle::SP_DirHomeIcon));
    ui->Autrebase->setGlyph(s->standardPixmap(QStyle::SP_DialogOpenButton));
    ui->Quitter->setGlyph(s->standardPixmap(QStyle::SP_DialogCloseButton));
}

// ---------------------------------------------------------------- creation

QString TFimprim::settingsPath() const
{
    // Adds a separator only when the directory lacks one; an empty directory gives the bare file
    // name, which is then relative, instead of a path at the root.
    const QString dir = suite::QUELDIR();
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))
        return dir + zukIni;
    return dir + QLatin1Char('/') + zukIni;
}

// The edits whose texts are kept in [Imprimeliste], by key, in the order they are read.
QList<QPair<QString, zuk::Edit*>> TFimprim::settingEdits() const
{
    // Positions count: enregcolClick swaps entries 20 and 21 by index, so an entry inserted before
    // them means changing those indices too. The same keys serve for reading and for saving.
    const auto* u = ui.get();
    return {{QStringLiteral("Margehaut"), u->Margehaut},       {QStringLiteral("Margebas"), u->Margebas},
            {QStringLiteral("Margegauche"), u->Margegauche},   {QStringLiteral("Margedroite"), u->Margedroite},
            {QStringLiteral("Numeroliv"), u->colnumli},        {QStringLiteral("Titreliv"), u->coltitreli},
            {QStringLiteral("Auteurliv"), u->Colauteurli},     {QStringLiteral("Editeurliv"), u->Colediteurli},
            {QStringLiteral("Genreliv"), u->colgenreli},       {QStringLiteral("Niveauliv"), u->colniveauli},
            {QStringLiteral("Etatliv"), u->Coletatli},         {QStringLiteral("Achatliv"), u->Colachatli},
            {QStringLiteral("Mot1liv"), u->Colmot1li},         {QStringLiteral("Mot2liv"), u->Colmot2li},
            {QStringLiteral("Mot3liv"), u->Colmot3li},         {QStringLiteral("Mot4liv"), u->Colmot4li},
            {QStringLiteral("Numinvendoc"), u->Colnuminvdoc},  {QStringLiteral("Sujetdoc"), u->colsujetdoc},
            {QStringLiteral("Documentdoc"), u->coldocdoc},     {QStringLiteral("Numerodoc"), u->colnumdoc},
            {QStringLiteral("Niveaudoc"), u->colniveaudoc},    {QStringLiteral("Codedoc"), u->Colcodedoc}};
}

// Reads every setting first, then colours the window, opens the tables and lights the orientation
// LED. The settings file object is gone before any table is opened.
void TFimprim::FormCreate()
{
    setWindowTitle(suite::VERSIONETNOM());
    QString orientation;
    {
        const zuk::IniFile ini(settingsPath());
        // A colour or a size that is not a whole number takes its default.
        const QString general = QStringLiteral("General");
        couleur1 = rgbColour(ini.readInteger(general, QStringLiteral("couleur1"), 15007485));
        couleur2 = rgbColour(ini.readInteger(general, QStringLiteral("couleur2"), 0));
        couleur3 = rgbColour(ini.readInteger(general, QStringLiteral("couleur3"), 15007485));
        couleur4 = rgbColour(ini.readInteger(general, QStringLiteral("couleur4"), 15007485));
        const QString imprimante = QStringLiteral("Imprimante");
        PrintFontName = ini.readString(imprimante, QStringLiteral("Nompolice"), QStringLiteral("Arial"));
        const int size = ini.readInteger(imprimante, QStringLiteral("Taillepolice"), 14);
        // A size outside 16 bits falls back to 14, the same value as a missing one, instead of
        // being cut by the cast.
        PrintFontSize = size >= INT16_MIN && size <= INT16_MAX ? int16_t(size) : 14;
        const QString liste = QStringLiteral("Imprimeliste");
        // A missing key puts "1" in its edit, that is a margin or a column of one centimetre.
        for (const auto& [key, edit] : settingEdits())
            edit->setText(ini.readString(liste, key, QStringLiteral("1")));
        orientation = ini.readString(liste, QStringLiteral("Orientation"), kPortrait);
    }
    applyColours();
    zuk::setHelpFile(QStringLiteral("zuk11.hlp"));
    zuk::setHelpContext(this, 1014);
    openTable(Talivres, suite::BASELIVR(), QStringLiteral("NUMERO"), ui->lednumliv);
    openTable(Tadoc, suite::BASEDOC(), QStringLiteral("NUMINVENT"), ui->ledinvdoc);
    Ecrisnom();
    showPrintFont();
    // The comparison is exact: any other saved text, even "portrait", selects landscape.
    if (orientation == kPortrait)
        ui->btnportrait->SetChecked(true);
    else
        ui->btnpaysage->SetChecked(true);
}

void TFimprim::applyColours()
{
    // The notebook, its pages and the buttons keep their own colours.
    QPalette kept = ui->Notebook->palette();
    // Writing each colour back over itself marks it as explicitly set. Qt then stops inheriting it
    // from the parent, so the form's palette set further down does not reach the notebook or the
    // buttons.
    for (int r = 0; r < QPalette::NColorRoles; ++r)
        for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            kept.setColor(g, QPalette::ColorRole(r), kept.color(g, QPalette::ColorRole(r)));
    ui->Notebook->setPalette(kept);
    for (QAbstractButton* b : ui->Panel1->findChildren<QAbstractButton*>())
        b->setPalette(kept);

    setColours(this, QColor(), couleur2);
    // The search goes through all levels of children, and the first branch that matches wins.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (auto* led = qobject_cast<TLEDRadioButton*>(w)) {
            led->SetUnlitColor(zuk::fromQColor(couleur3));
            led->SetLitColor(zuk::fromQColor(couleur4));
            led->SetColor(zuk::fromQColor(couleur3));
            setColours(led, couleur1, QColor());
        } else if (qobject_cast<zuk::DBText*>(w)) {
            setColours(w, couleur1, couleur4);
        } else if (w == ui->Panel1 || w == ui->Panel2 || w == ui->Panel3 || w == ui->Panel4) {
            setColours(w, QColor(), couleur4);
        } else if (qobject_cast<zuk::Edit*>(w)) {
            setColours(w, couleur1, couleur3);
        } else if (w->metaObject() == &QLabel::staticMetaObject) {
            // Compares the exact class, where qobject_cast would also accept classes derived from
            // QLabel.
            setColours(w, couleur1, QColor());
        }
    }
}

// Used at start-up and at each change of base. sortField must be the field that the LED's own
// click handler sorts on, as NUMERO is for lednumliv; otherwise the LED shown and the order of the
// cards would disagree.
void TFimprim::openTable(zuk::Table* table, const QString& path, const QString& sortField, TLEDRadioButton* led)
{
    // The table is closed before its file name changes, so the old file is released first.
    table->close();
    table->setFileName(path);
    table->open();
    table->setIndexFieldNames(sortField);
    // On the first card of the order shown; lighting an unlit LED sorts once more.
    table->first();
    led->SetChecked(true);
}

void TFimprim::showPrintFont()
{
    ui->Policeencours->setText(QStringLiteral("Police en cours: ") + PrintFontName + QLatin1Char(',')
                               + QString::number(PrintFontSize));
}

void TFimprim::Ecrisnom()
{
    ui->labellivres->setText(QStringLiteral("Les Livres - ") + suite::NOMBASE());
    ui->Labeldoc->setText(QStringLiteral("Les documents - ") + suite::NOMBASE());
}

QString TFimprim::Lenom(const QString& path)
{
    // lastIndexOf gives -1 when a separator is absent, so a bare name comes back whole. Both
    // separators are looked for: "C:\base\livres.dbf" gives "livres.dbf".
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

// ---------------------------------------------------------------- window events

void TFimprim::FormActivate()
{
    suite::AFFILOGO();
}

void TFimprim::FormClose()
{
    // Qt looks at this attribute after the close event has been handled, so setting it from
    // closeEvent is early enough for the window to be deleted.
    setAttribute(Qt::WA_DeleteOnClose);
}

void TFimprim::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Run once Qt has finished telling every widget of the change: the logo is a window of its own.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QMetaObject::invokeMethod(this, [this] { zuk::guarded([this] { FormActivate(); }); }, Qt::QueuedConnection);
}

void TFimprim::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

// ---------------------------------------------------------------- tool bar

void TFimprim::changebaseClick()
{
    lechoixdelabase();
}

void TFimprim::lechoixdelabase()
{
    // The paths and the base name are asked for again after the choice, and both tables are
    // reopened whatever was chosen, each back in its first sort order.
    suite::AFFCHOIX();
    Ecrisnom();
    openTable(Talivres, suite::BASELIVR(), QStringLiteral("NUMERO"), ui->lednumliv);
    openTable(Tadoc, suite::BASEDOC(), QStringLiteral("NUMINVENT"), ui->ledinvdoc);
}

void TFimprim::AutrebaseClick()
{
    // The notebook page decides which table is replaced: 0 the books, 1 the documents. Any other
    // page has no table and gets a message. Cancelling the dialog leaves table and label
    // untouched.
    switch (ui->Notebook->currentIndex()) {
    case 0:
        OpenDialog->setTitle(QStringLiteral("Ouvrir un fichier au format livres"));
        if (!OpenDialog->execute())
            return;
        openTable(Talivres, OpenDialog->fileName(), QStringLiteral("NUMERO"), ui->lednumliv);
        // Set after openTable returns, so an exception while opening does not put the new name on
        // the label.
        ui->labellivres->setText(QStringLiteral("Les Livres - ") + Lenom(OpenDialog->fileName()));
        break;
    case 1:
        OpenDialog->setTitle(QStringLiteral("Ouvrir un fichier au format document"));
        if (!OpenDialog->execute())
            return;
        openTable(Tadoc, OpenDialog->fileName(), QStringLiteral("NUMINVENT"), ui->ledinvdoc);
        ui->Labeldoc->setText(QStringLiteral("Les documents - ") + Lenom(OpenDialog->fileName()));
        break;
    default:
        suite::AFFMESSA(QStringLiteral("ZUK11 - Utilitaire - Impression"),
                        QStringLiteral("Importation d'une base impossible"),
                        QStringLiteral("Dans le volet paramètres"));
        break;
    }
}

void TFimprim::QuitterClick()
{
    close();
    // Ends the message loop at once with code 0; the exit procedures run as the application goes.
    QCoreApplication::quit();
}

// ---------------------------------------------------------------- sorts and key search

void TFimprim::sortBy(zuk::Table* table, const QString& field)
{
    table->setIndexFieldNames(field);
    table->first();
    // Cleared directly as well as through the signals, so the next run prints from the first card
    // even when the sort leaves the same card current.
    runOf(table).passedEnd = false;
}

TFimprim::ListRun& TFimprim::runOf(const zuk::Table* table)
{
    // Anything other than Talivres is taken to be Tadoc. Valid only once makeRuns has been called.
    return table == Talivres ? *livresRun : *docRun;
}

void TFimprim::lednumlivClick() { sortBy(Talivres, QStringLiteral("NUMERO")); }
void TFimprim::LedtitreliClick() { sortBy(Talivres, QStringLiteral("TITRE")); }
void TFimprim::ledautliClick() { sortBy(Talivres, QStringLiteral("AUTEUR")); }
void TFimprim::LededitliClick() { sortBy(Talivres, QStringLiteral("EDITEUR")); }
void TFimprim::LedgenliClick() { sortBy(Talivres, QStringLiteral("GENRE")); }
void TFimprim::lednivliClick() { sortBy(Talivres, QStringLiteral("NIVEAU")); }
void TFimprim::ledinvdocClick() { sortBy(Tadoc, QStringLiteral("NUMINVENT")); }
void TFimprim::lednumdocClick() { sortBy(Tadoc, QStringLiteral("NUMERO")); }
void TFimprim::leddocdocClick() { sortBy(Tadoc, QStringLiteral("DOCUMENT")); }
void TFimprim::ledsujdocClick() { sortBy(Tadoc, QStringLiteral("SUJET")); }
void TFimprim::ledcodedocClick() { sortBy(Tadoc, QStringLiteral("CODEMICRO")); }

void TFimprim::BtntrouvelivreClick()
{
    Talivres->findKey(ui->trouvelivre->text());
    // Cleared whether or not the key was found: after a search that stays on the last card, the
    // next run prints that card.
    livresRun->passedEnd = false;
}

void TFimprim::BtntrouvedocClick()
{
    Tadoc->findKey(ui->Trouvedoc->text());
    docRun->passedEnd = false;
}

// ---------------------------------------------------------------- settings, font, printer

void TFimprim::enregcolClick()
{
    {
        // The inner block ends the life of the settings file object before the message is shown.
        zuk::IniFile ini(settingsPath());
        const QString liste = QStringLiteral("Imprimeliste");
        ini.writeString(liste, QStringLiteral("Orientation"), ui->btnportrait->Checked() ? kPortrait : kPaysage);
        ini.writeString(QStringLiteral("Imprimante"), QStringLiteral("Nompolice"), PrintFontName);
        ini.writeString(QStringLiteral("Imprimante"), QStringLiteral("Taillepolice"), QString::number(PrintFontSize));
        // A copy of the list, so the swap changes the order of writing and not the link between a
        // key and its edit.
        auto edits = settingEdits();
        // Saved with the document codes before their levels.
        std::swap(edits[20], edits[21]);
        for (const auto& [key, edit] : edits)
            ini.writeString(liste, key, edit->text());
    }
    suite::AFFMESSA(QStringLiteral("ZUK11 - Utilitaires"), QStringLiteral("Impression des listes"),
                    QStringLiteral("Sauvegarde effectuée"));
}

void TFimprim::BtnpoliceClick()
{
    FontDialog->setCurrentFont(fontDialogFont);
    if (FontDialog->exec() != QDialog::Accepted)
        return;
    // Family and size are all that is kept; a bold or italic choice has no effect, as the runs
    // pass their own style to the engine. The choice reaches the settings file only through
    // enregcolClick.
    fontDialogFont = FontDialog->selectedFont();
    PrintFontName = fontDialogFont.family();
    PrintFontSize = int16_t(fontDialogFont.pointSize());
    showPrintFont();
}

void TFimprim::btnimprimanteClick()
{
    // printList sets the printer's orientation from the LEDs, so without the update below the next
    // run would undo an orientation chosen in the dialog.
    zuk::Printer& printer = zuk::printer();
    printer.setupDialog(this);
    // Confirmed or not, the LEDs follow the printer.
    if (printer.orientation() == zuk::PrinterOrientation::Portrait)
        ui->btnportrait->SetChecked(true);
    else
        ui->btnpaysage->SetChecked(true);
}

// ---------------------------------------------------------------- print runs

void TFimprim::lesmarges()
{
    // Margins are whole centimetres, unlike column widths, which may have decimals: 2 becomes
    // 0.786 inch. The order left, right, top, bottom is relied on by printList and defineBody.
    const auto inches = [](const zuk::Edit* e) { return float(zuk::strToInt(e->text()) * kInch); };
    PrintMargins[0] = inches(ui->Margegauche);
    PrintMargins[1] = inches(ui->Margedroite);
    PrintMargins[2] = inches(ui->Margehaut);
    PrintMargins[3] = inches(ui->Margebas);
}

void TFimprim::ImprimlivresClick()
{
    printList(*livresRun);
}

void TFimprim::ImprimdocClick()
{
    printList(*docRun);
}

void TFimprim::Imprimeun()
{
    // Writes the current book on the line being printed, so it needs the PrintObject of a run in
    // progress; the same holds for Imprimeundoc.
    printCard(*livresRun);
}

void TFimprim::Imprimeundoc()
{
    printCard(*docRun);
}

// Builds the two column tables. Each row gives stop, field, edit, width slot, always, number. The
// width slots are addresses inside members of this form, so those containers must not be resized
// afterwards.
void TFimprim::makeRuns()
{
    auto* u = ui.get();
    double* w = BookColumnWidths.data();
    // BookColumnWidths keeps ACHAT's width before ETAT's.
    livresRun = std::make_unique<ListRun>(ListRun{
        Talivres,
        u->Nbreaimprimer,
        QStringLiteral("ZUK11-Impression des livres"),
        {{1, "NUMERO", u->colnumli, &w[0], true, true},
         {2, "TITRE", u->coltitreli, &w[1], true, false},
         {3, "AUTEUR", u->Colauteurli, &w[2], false, false},
         {4, "EDITEUR", u->Colediteurli, &w[3], false, false},
         {5, "GENRE", u->colgenreli, &w[4], false, false},
         {6, "NIVEAU", u->colniveauli, &w[5], false, false},
         {7, "ETAT", u->Coletatli, &w[7], false, false},
         {8, "ACHAT", u->Colachatli, &w[6], false, false},
         {9, "MOTCLE1", u->Colmot1li, &w[8], false, false},
         {10, "MOTCLE2", u->Colmot2li, &w[9], false, false},
         {11, "MOTCLE3", u->Colmot3li, &w[10], false, false},
         {12, "MOTCLE4", u->Colmot4li, &w[11], false, false}},
        false,
        0.6f});
    // Here SUJET is the column kept at any width. NUMINVENT prints as a number, while NUMERO, a
    // number in the book list, prints as text.
    w = DocColumnWidths.data();
    docRun = std::make_unique<ListRun>(ListRun{
        Tadoc,
        u->Nombredoc,
        QStringLiteral("ZUK11-Impression des documents"),
        {{1, "NUMINVENT", u->Colnuminvdoc, &w[0], false, true},
         {2, "SUJET", u->colsujetdoc, &w[1], true, false},
         {3, "DOCUMENT", u->coldocdoc, &w[2], false, false},
         {4, "NUMERO", u->colnumdoc, &w[3], false, false},
         {5, "CODEMICRO", u->Colcodedoc, &w[4], false, false},
         {6, "NIVEAUMIC", u->colniveaudoc, &w[5], false, false}},
        true,
        0.75f});
}

// Prints one list from start to finish: settings to inches, checks, job, page layout, cards. It
// leaves the table on the card after the last one printed, so with a count of 5 starting on card
// 1, the next run starts on card 6.
void TFimprim::printList(ListRun& run)
{
    SchoolName = suite::LECODE(zukIni);
    lesmarges();
    // Widths are read again on each run, so edits count without being saved first: "2.5" becomes
    // 0.9825 inch.
    for (const ListColumn& c : run.columns)
        *c.width = widthValue(c.edit->text()) * kInch;
    const float left = PrintMargins[0], right = PrintMargins[1], top = PrintMargins[2], bottom = PrintMargins[3];

    zuk::Printer& printer = zuk::printer();
    // Must come before any measuring, because defineBody works out the paper format from the shape
    // of the printable area.
    printer.setOrientation(ui->btnportrait->Checked() ? zuk::PrinterOrientation::Portrait
                                                      : zuk::PrinterOrientation::Landscape);
    printer.setTitle(run.title);

    // What can fail is checked before the job is opened, so that a failed run prints nothing.
    if (!printer.backend().hasDestination())
        throw zuk::InOutError(QStringLiteral("Aucune imprimante n'est installée : le bouton « Imprimante » de la page "
                                             "« Paramètres » propose d'imprimer dans un fichier PDF."));
    run.table->checkOpen();
    {
        // A trial engine on which no job is begun: defineBody runs on it just to raise its error
        // when not even one line fits.
        TPrintObject probe(printer);
        probe.ReadDeviceMetrics();
        PrintObject = &probe;
        // Declared after the probe and so destroyed before it: PrintObject is never left pointing
        // at a dead engine, even when defineBody throws.
        const auto forget = qScopeGuard([this] { PrintObject = nullptr; });
        defineBody();
    }

    // A failure between the job's start and its end frees the engine, which drops the job.
    std::unique_ptr<TPrintObject> engine = std::make_unique<TPrintObject>(printer);
    PrintObject = engine.get();
    const auto forget = qScopeGuard([this] { PrintObject = nullptr; });
    PrintObject->BeginPrinting();
    // The layout set on the probe went with it, so it is defined again on the engine that prints.
    const auto [paperW, paperH] = defineBody();
    // The page number sits 0.05 inch below the end of the body. With a bottom margin of 1 cm in
    // portrait, the body ends at 11.147 inches and the number is at 11.197.
    PrintObject->DefinePageNumber(paperH - (bottom + 0.2f), QStringLiteral("Page: %d"), 2, PrintFontName,
                                  PrintFontSize, 0);
    // Columns are packed from the left margin and a skipped one takes no room. With a left margin
    // of 1 cm and widths of 1 and 3 cm, the stops fall at 0.393 and 0.786 inch, and the next
    // column starts at 1.965.
    ColumnX = left;
    for (const ListColumn& c : run.columns)
        if (c.always || *c.width > 0) {
            PrintObject->DefineColumn(c.stop, ColumnX, float(*c.width));
            ColumnX = float(ColumnX + *c.width);
        }
    PrintObject->ReturnToBodyTop();
    // The header has to stay within the 1.25 inches that defineBody leaves between the top margin
    // and the body; this box ends at 1.0.
    if (run.headerBox)
        PrintObject->DefineHeaderBox(left, top, paperW - right - 0.25f, top + 1.0f, 1, 0, 255);
    PrintObject->DefineHeaderLine(1, top + 0.25f, QStringLiteral("ZUK11 - ") + SchoolName, 1, PrintFontName,
                                  int16_t(PrintFontSize + 8), TPrintObject::fsBold);
    PrintObject->DefineHeaderLine(2, top + run.dateLine, zuk::dateToStr(QDate::currentDate()), 1, PrintFontName,
                                  PrintFontSize, 0);

    // The cards, from the current one or from the first. The table's end flag is also set on
    // its last card when the user went there; that card is still to print.
    const QString countText = run.count->text();
    const int16_t count = countValue(countText);
    // The end flag is ignored on the first call unless the last run went past the end. If the user
    // jumped to the last card, the first call allows it, next() keeps the flag set, and the second
    // call stops. passedEnd then becomes true, so pressing print again prints no card until the
    // user moves, sorts or searches.
    auto more = [&run, first = true]() mutable {
        const bool start = std::exchange(first, false);
        return !run.table->isEmpty() && !(run.table->eof() && (!start || run.passedEnd));
    };
    int16_t onPage = 0;
    auto step = [&] {
        ++onPage;
        // Each card takes one line. onPage goes back to 0 with the new page, so every page holds
        // LinesPerPage cards.
        if (onPage == LinesPerPage) {
            PrintObject->StartNextPage();
            PrintObject->ReturnToBodyTop();
            onPage = 0;
        } else {
            PrintObject->AdvanceLine();
        }
        run.table->next();
    };
    // A positive count comes first and stops early at the end of the table. Otherwise the text
    // must be exactly FIN or TOUT; 0, a negative number or "fin" prints no card.
    if (count > 0) {
        for (int16_t i = 0; i < count && more(); ++i) {
            printCard(run);
            step();
        }
    } else if (countText == QLatin1String("FIN") || countText == QLatin1String("TOUT")) {
        if (countText == QLatin1String("TOUT")) {
            run.table->first();
            // Without this, an earlier run that went past the end could still stop this one at its
            // first card.
            run.passedEnd = false;
        }
        while (more()) {
            printCard(run);
            step();
        }
    }
    // Assigned after the loop, so it replaces whatever the signal handlers stored in it while the
    // table was moving.
    run.passedEnd = run.table->eof();
    PrintObject->FinishPrinting();
}

// Paper size, margins, body zone and print font of a run on PrintObject; LinesPerPage. Returns
// the paper's width and height in inches.
std::pair<float, float> TFimprim::defineBody()
{
    const float left = PrintMargins[0], right = PrintMargins[1], top = PrintMargins[2], bottom = PrintMargins[3];
    int16_t width = 0, height = 0;
    PrintObject->PrintableSizePixels(width, height);
    // The paper is taken as 21 by 30 cm, turned according to the printable area: 8.253 by 11.79
    // inches in portrait. An equal width and height counts as portrait.
    const int paperWcm = width > height ? 30 : 21;
    const int paperHcm = width > height ? 21 : 30;
    const float paperW = float(paperWcm * kInch);
    const float paperH = float(paperHcm * kInch);
    PrintObject->DefineMargins(top, bottom, left, right);
    // The 1.25 inches above the body are for the header. With margins of 1 cm in portrait, the
    // body runs from 1.643 to 11.147 inches.
    PrintObject->DefineBodyZone(top + 1.25f, paperH - (bottom + 0.25f));
    PrintObject->SetPrintFont(PrintFontName, PrintFontSize, 0);
    // Asked for last, once the body zone and the font that decide the number of lines are set.
    LinesPerPage = PrintObject->BodyLineCapacity();
    // printList compares its line counter with this value after adding 1, so with 0 the page break
    // would never come.
    if (LinesPerPage <= 0)
        throw zuk::InOutError(QStringLiteral("Les marges laissent trop peu de place pour imprimer une ligne "
                                             "dans la police %1 de %2 points.")
                                  .arg(PrintFontName)
                                  .arg(PrintFontSize));
    return {paperW, paperH};
}

void TFimprim::printCard(const ListRun& run)
{
    for (const ListColumn& c : run.columns) {
        // Must stay the same test as the one that defines the columns in printList, or text would
        // be placed in a column that was not defined.
        if (!c.always && !(*c.width > 0))
            continue;
        const zuk::Field* f = run.table->fieldByName(QLatin1String(c.field));
        // The number flag sends the value through a float, so the column shows the program's own
        // number format and not the field's text.
        PrintObject->PlaceInColumn(c.stop, -2, c.number ? zuk::floatToStr(f->asFloat()) : f->asString());
    }
}
