/*
 * Brings cards into the four tables of the current base, either from another .dbf file, whose
 * cards are deleted as they are copied, or from a tab-separated text file. The notebook's page
 * index picks a row of dbPages or txtPages, and the shared handlers for opening, selecting and
 * importing work from that row, ending in its copy method. For a .dbf page the row's Selection
 * holds the cards; for a text page the labels of the page hold the line last read, and the copy
 * takes its values from those labels. Appends run inside runToDisk, and numbered cards also take
 * their number under the destination's write lock. The constructor must build datasets, then
 * widgets, then page rows, and call FormCreate last.
 */
#include "cardintake/Impolivr.h"

#include "cardintake/TablPack.h"
#include "controls/Balloon.h"
#include "controls/Toggler.h"
#include "platform/app/Application.h"
#include "platform/app/Help.h"
#include "platform/core/Convert.h"
#include "platform/core/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Selection.h"
#include "platform/data/Table.h"
#include "platform/system/Colors.h"
#include "platform/widgets/Clock.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DBText.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/LargeLabel.h"
#include "platform/widgets/OpenDialog.h"
#include "platform/widgets/RunRepaint.h"
#include "platform/widgets/SpeedButton.h"
#include "suite/Layouts.h"
#include "suite/Numbering.h"
#include "suite/Shortfall.h"
#include "suite/Zuksyst.h"
#include "ui_Impolivr.h"

#include <QCloseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>

#include <functional>

namespace {

// Handed to the suite's readers in FormCreate, for the name shown in the window and the four
// colours.
const QString zukIni = QStringLiteral("ZUK2.INI");

// The lowest byte is red and the third is blue, the reverse of the usual #RRGGBB order: 0x0000FF
// gives pure red and 0x800000 a blue of 128. Bits above the third byte are ignored.
QColor rgbColour(uint32_t rgb)
{
    return QColor(int(rgb & 0xff), int((rgb >> 8) & 0xff), int((rgb >> 16) & 0xff));
}

// Sets a leaf control's text and box colours; its own palette only, nothing spreads.
void colourBox(QWidget* w, const QColor& text, const QColor& box)
{
    // Starts from the control's present palette so that roles not named here keep their colours.
    // Both pairs are set because entry fields draw with Text on Base while labels draw with
    // WindowText on Window.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Base, box);
    pal.setColor(QPalette::Window, box);
    w->setPalette(pal);
}

// Qt does not fill a plain child widget with its Window colour unless autoFillBackground is on, so
// the palette alone could leave the background unpainted.
void colourBackground(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// A field number names field k of the line only when it is written 1 to 20 in plain digits.
bool plainFieldNumber(const QString& text)
{
    // The pattern is compiled once. "7" and "20" pass; "0", "07", "21", "+3" and an empty text do
    // not, so callers that allow an empty edit must test for it first.
    static const QRegularExpression re(QStringLiteral("^(?:[1-9]|1[0-9]|20)$"));
    return re.match(text).hasMatch();
}

// Text cut to the width of a text field; other kinds take the text as it is.
QString fitted(const zuk::Field* field, const QString& text)
{
    // A text field with no positive size is left uncut. With a size of 20, a text of 25 characters
    // keeps its first 20.
    if (field->kind() == zuk::FieldKind::Text && field->size() > 0 && text.size() > field->size())
        return text.left(field->size());
    return text;
}

} // namespace

// What sets one .dbf page apart from the others, so that one set of handlers serves them all. The
// pointers refer to objects that the window owns; the row itself owns none of them.
struct TImporter::DbPage {
    zuk::Table* dest;
    zuk::Selection* source;
    zuk::Edit* criterion;
    // Points at the window's own member for this page: OuvrirClick writes the chosen path through
    // it and SelectionClick reads it back to reopen the same file.
    QString* origine;
    QString dialogTitle, filter, failLine, endTitle;
    // Each LED with the source fields that the criterion is looked for in when it is lit; one LED
    // may stand for several fields, as Checkmot1 does for the four MOTCLE fields.
    QList<QPair<TLEDRadioButton*, QStringList>> leds;
    QList<QWidget*> repainted;
    // The step that imports one card. It must also remove that card from the source, since
    // ImportetousClick repeats it until the source is empty.
    void (TImporter::*copy)();
};

// The text-file counterpart of DbPage. Its copy method reads the labels named after prefix, so
// lirelignetxt has to have filled them first.
struct TImporter::TxtPage {
    // First part of the names of the page's twenty line labels. Lookups ignore its case, which
    // lets "Doctxt" stand beside "mottxt" and "livtxt".
    QString prefix;
    zuk::Table* dest;
    QString dialogTitle, filter, mapTitle, endTitle;
    QList<zuk::Edit*> mapEdits;  // every field-number edit, the first four decide whether the map is set
    QList<QWidget*> repainted;
    void (TImporter::*copy)();
    // Set by lirelignetxt once a line has been read for this page. Until then Importe1Click
    // refuses to copy, as the labels hold no line of a file.
    bool lineShown = false;
};

// The order matters: bindDataControls looks up the data sources by object name, so they exist and
// are named before it runs, and the page rows store widget pointers, so they are filled after
// setupUi.
TImporter::TImporter(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TImporter>())
{
    Talivres = new TTablePack(this);
    Talivres->setObjectName(QStringLiteral("Talivres"));
    auto table = [this](const char* name) {
        auto t = new zuk::Table(this);
        t->setObjectName(QLatin1String(name));
        return t;
    };
    auto query = [this](const char* name) {
        auto q = new zuk::Selection(this);
        q->setObjectName(QLatin1String(name));
        return q;
    };
    // The parent and the name are both needed: bindDataControls searches the window's direct
    // children for the name that the form gives.
    auto source = [this](const char* name, zuk::Dataset* set) {
        auto s = new zuk::DataSource(this);
        s->setObjectName(QLatin1String(name));
        s->setDataSet(set);
        return s;
    };
    Taeleve = table("Taeleve");
    Tadoc = table("Tadoc");
    Talecteur = table("Talecteur");
    Querylivres = query("Querylivres");
    Queryeleve = query("Queryeleve");
    Querydoc = query("Querydoc");
    Querylecteur = query("Querylecteur");
    Dalivres = source("Dalivres", Talivres);
    Dataeleve = source("Dataeleve", Taeleve);
    Datadoc = source("Datadoc", Tadoc);
    Datalecteur = source("Datalecteur", Talecteur);
    Dataimport = source("Dataimport", Querylivres);
    Daqueryeleve = source("Daqueryeleve", Queryeleve);
    Daquerydoc = source("Daquerydoc", Querydoc);
    Daquerylecteur = source("Daquerylecteur", Querylecteur);

    using suite::CardTable;
    // The fields are declared before FormCreate opens the tables. A table and the selection that
    // feeds it get the same declaration. Talecteur and Querylecteur get none, and copierlecteur
    // pairs their fields by position instead.
    for (auto [set, table] : {std::pair<zuk::Dataset*, CardTable>{Talivres, CardTable::Livres},
                              {Querylivres, CardTable::Livres},
                              {Taeleve, CardTable::Eleves},
                              {Queryeleve, CardTable::Eleves},
                              {Tadoc, CardTable::Document},
                              {Querydoc, CardTable::Document}})
        set->setDeclaredFields(suite::declaredFields(suite::Program::Import, table));

    dialogue = new zuk::OpenDialog(this);
    dialogue->setObjectName(QStringLiteral("dialogue"));

    BalloonHint1 = new TBalloonHint(this);
    BalloonHint1->setObjectName(QStringLiteral("BalloonHint1"));
    BalloonHint1->SetPosition(bpBelowRight);
    BalloonHint1->SetShadowDepth(8);
    BalloonHint1->SetShape(bsRoundRect);
    BalloonHint1->SetMaxWidth(-4);
    BalloonHint1->SetBehavior(behaviorBit(bbNoShowMouseDown) | behaviorBit(bbUseRegions) | behaviorBit(bbHideOnPaint));
    BalloonHint1->SetColor(clYellow);
    BalloonHint1->SetBorderColor(10930928);
    BalloonHint1->SetFont(QFont(QStringLiteral("Arial")));
    BalloonHint1->SetFontColor(clMaroon);
    BalloonHint1->SetActive(true);

    // Creates the widgets that the lines below point to; nothing before this may use ui's members.
    ui->setupUi(this);
    bindDataControls();

    auto* u = ui.get();
    // The rows stand in the order of the notebook's pages, because dbPage() indexes this list with
    // the current page. These four take pages 0 to 3, so adding or moving a row means doing the
    // same in the form and its tabs.
    dbPages = {
        {Taeleve, Queryeleve, u->selecteleve, &origineeleve,
         QStringLiteral("ZUK11-UTILITAIRES-Importer des élèves"), QStringLiteral("Les élèves|*.dbf"),
         QStringLiteral("n'est pas ELEVE"), QStringLiteral("IMPORTER DES ELEVES"),
         {{u->Lednom, {QStringLiteral("NOM")}},
          {u->Ledprenom, {QStringLiteral("PRENOM")}},
          {u->Ledclasse, {QStringLiteral("CLASSE")}}},
         {u->nomeleve, u->prenomeleve, u->classeeleve, u->numeroeleve},
         &TImporter::copiereleve},
        {Talivres, Querylivres, u->Pourselection, &originelivre,
         QStringLiteral("ZUK11-UTILITAIRES-Importer des livres"), QStringLiteral("Les livres|*.dbf"),
         QStringLiteral("n'est pas LIVRE"), QStringLiteral("IMPORTER DES LIVRES"),
         {{u->Checktitre, {QStringLiteral("TITRE")}},
          {u->Checkauteur, {QStringLiteral("AUTEUR")}},
          {u->Checkediteur, {QStringLiteral("EDITEUR")}},
          {u->Checkgenre, {QStringLiteral("GENRE")}},
          {u->Checkmot1, {QStringLiteral("MOTCLE1"), QStringLiteral("MOTCLE2"), QStringLiteral("MOTCLE3"),
                          QStringLiteral("MOTCLE4")}}},
         {u->numerolivres, u->titrelivres, u->auteurlivres, u->editeurlivres, u->genrelivres},
         &TImporter::copierlivre},
        {Tadoc, Querydoc, u->selectdoc, &originedoc,
         QStringLiteral("ZUK11-UTILITAIRES-Importer des documents"), QStringLiteral("Les documents|*.dbf"),
         QStringLiteral("n'est pas DOCUMENT"), QStringLiteral("IMPORTER DES FICHES DOCUMENT"),
         {{u->ledsujet, {QStringLiteral("SUJET")}},
          {u->leddocument, {QStringLiteral("DOCUMENT")}},
          {u->ledtheme, {QStringLiteral("CODEMICRO")}}},
         {u->Numerodoc, u->sujetdoc, u->documentdoc, u->numdocdoc, u->themedoc},
         &TImporter::copierdoc},
        {Talecteur, Querylecteur, u->selectlecteur, &originelecteur,
         QStringLiteral("ZUK11-UTILITAIRES-Importer des fiches lecteur"), QStringLiteral("Les lecteurs|*.dbf"),
         QStringLiteral("n'est pas LECTEUR"), QStringLiteral("IMPORTER DES FICHES LECTEUR"),
         {{u->lednomlecteur, {QStringLiteral("NOM")}},
          {u->ledgenrelecteur, {QStringLiteral("GENRE")}},
          {u->ledclasselecteur, {QStringLiteral("CLASSE")}},
          {u->ledniveaulecteur, {QStringLiteral("NIVEAU")}},
          {u->leddatelecteur, {QStringLiteral("EMPRUNT")}}},
         {u->nomlecteur, u->prenomlecteur, u->classelecteur, u->livrelecteur, u->titrelecteur,
          u->genrelecteur, u->niveaulecteur, u->empruntlecteur, u->dureelecteur, u->heurelecteur},
         &TImporter::copierlecteur},
    };
    // These rows continue the page numbering after dbPages, as pages 4 to 6. Each mapEdits list
    // needs at least four entries, since checkMap reads the first four without testing the length.
    // For books those are number, title, author and publisher, so a map with the genre alone
    // counts as not set.
    txtPages = {
        {QStringLiteral("mottxt"), Taeleve, QStringLiteral("ZUK11-UTILITAIRES-Importer des fiches élèves"),
         QStringLiteral("Les élèves|*.txt"), QStringLiteral("IMPORTATION DES ELEVES"),
         QStringLiteral("IMPORTER DES FICHES ELEVE"),
         {u->choixnumeleve, u->choixclasseeleve, u->choixnomeleve, u->choixprenomeleve},
         {u->nomelevetxt, u->prenomelevetxt, u->classeelevetxt, u->numeroelevetxt},
         &TImporter::copiertxt},
        {QStringLiteral("livtxt"), Talivres, QStringLiteral("ZUK11-UTILITAIRES-Importer des fiches livres"),
         QStringLiteral("Les livres|*.txt"), QStringLiteral("IMPORTATION DES LIVRES"),
         QStringLiteral("IMPORTER DES FICHES LIVRE"),
         {u->choixnumliv, u->choixtitreliv, u->choixauteurliv, u->choixediteurliv, u->choixgenreliv,
          u->choixniveauliv, u->choixmot1liv, u->choixmot2liv, u->choixmot3liv, u->choixmot4liv,
          u->choixetatliv, u->choixachatliv},
         {u->numlivtxt, u->titrelivtxt, u->auteurlivtxt, u->editeurlivtxt, u->genrelivtxt, u->niveaulivtxt,
          u->motcle1livtxt, u->motcle2livtxt, u->motcle3livtxt, u->motcle4livtxt, u->etatlivtxt,
          u->achatlivtxt},
         &TImporter::copierlivtxt},
        {QStringLiteral("Doctxt"), Tadoc, QStringLiteral("ZUK11-UTILITAIRES-Importer des fiches documents"),
         QStringLiteral("Les documents|*.txt"), QStringLiteral("IMPORTATION DES DOCUMENTS"),
         QStringLiteral("IMPORTER DES FICHES DOCUMENT"),
         {u->choixnumdoc, u->choixmotdoc, u->choixdocumentdoc, u->choixnumdocdoc, u->choisthemedoc,
          u->choixsousthemedoc},
         {u->numerodoctxt, u->sujetdoctxt, u->documentdoctxt, u->numdocdoctxt, u->themedoctxt,
          u->sousthemedoctxt},
         &TImporter::copierdoctxt},
    };
    // Finds the labels once, for two uses: fieldLabels answers a single field number, lineLabels
    // keeps them in order for showing a whole line. The form must hold all twenty labels of each
    // prefix, because lirelignetxt uses the stored pointers without a test.
    for (const TxtPage& p : txtPages)
        for (int k = 1; k <= 20; ++k) {
            // Gives "livtxt1" to "livtxt20" for the books page. The name in the form keeps its
            // case; only the map's key is lowered.
            const QString name = p.prefix + QString::number(k);
            QLabel* label = findChild<QLabel*>(name);
            fieldLabels.insert(name.toLower(), label);
            lineLabels[p.prefix.toLower()].append(label);
        }

    // Connected before FormCreate, whose setCurrentIndex can then already reach the handler that
    // checks the matching tab.
    connectHandlers();
    ui->Panel1->installEventFilter(this);
    // Comes last because it writes to the widgets, colours them and opens the tables, all of which
    // must exist by now.
    zuk::guarded([this] { FormCreate(); });
}

// Defined here, where Ui::TImporter is a complete type, as the unique_ptr needs it to delete the
// form.
TImporter::~TImporter() = default;

// The form names each data control's source and field; bind them here.
void TImporter::bindDataControls()
{
    // Yields null when the control names no source of this window.
    auto sourceOf = [this](QWidget* w) {
        return findChild<zuk::DataSource*>(w->property("dataSource").toString(), Qt::FindDirectChildrenOnly);
    };
    for (zuk::DBEdit* e : findChildren<zuk::DBEdit*>()) {
        e->setDataSource(sourceOf(e));
        e->setDataField(e->property("dataField").toString());
        // A control without the property reads as false and gets Normal.
        e->setCharCase(e->property("upperCase").toBool() ? zuk::CharCase::Upper : zuk::CharCase::Normal);
    }
    for (zuk::DBText* t : findChildren<zuk::DBText*>()) {
        t->setDataSource(sourceOf(t));
        t->setDataField(t->property("dataField").toString());
    }
    for (zuk::Edit* e : findChildren<zuk::Edit*>())
        if (e->property("upperCase").toBool())
            e->setCharCase(zuk::CharCase::Upper);
    // A destination card can be edited on the page, so its navigator also offers Post and Cancel;
    // the source's navigator only moves and deletes.
    const zuk::NavButtons destination = zuk::NavButton::First | zuk::NavButton::Prior | zuk::NavButton::Next |
                                        zuk::NavButton::Last | zuk::NavButton::Delete | zuk::NavButton::Post |
                                        zuk::NavButton::Cancel;
    const zuk::NavButtons source = zuk::NavButton::First | zuk::NavButton::Prior | zuk::NavButton::Next |
                                   zuk::NavButton::Last | zuk::NavButton::Delete;
    for (zuk::DBNavigator* n : findChildren<zuk::DBNavigator*>()) {
        // Used without a null test, so every navigator in the form must name an existing source
        // that has its dataset.
        zuk::DataSource* s = sourceOf(n);
        n->setDataSource(s);
        // The kind of dataset decides the buttons: the cards to import come through a Selection,
        // the base's own cards through a table.
        const bool isSource = qobject_cast<zuk::Selection*>(s->dataSet()) != nullptr;
        n->setVisibleButtons(isSource ? source : destination);
    }
}

// Wires the buttons, the tabs and the glyphs. Handlers take no arguments and find out for
// themselves which page is current, so the same one can serve several pages.
void TImporter::connectHandlers()
{
    // Wraps every handler in zuk::guarded, so new buttons should be connected through it too. The
    // window is the context object, so the connections end with it.
    auto on = [this](auto* sender, auto signal, void (TImporter::*handler)()) {
        connect(sender, signal, this, [this, handler] { zuk::guarded([this, handler] { (this->*handler)(); }); });
    };
    on(ui->SpeedButton1, &zuk::SpeedButton::clicked, &TImporter::SpeedButton1Click);
    on(ui->Btnchoibase, &zuk::SpeedButton::clicked, &TImporter::BtnchoibaseClick);
    on(ui->Ouvrir, &zuk::SpeedButton::clicked, &TImporter::OuvrirClick);
    on(ui->Selection, &zuk::SpeedButton::clicked, &TImporter::SelectionClick);
    on(ui->Importe1, &zuk::SpeedButton::clicked, &TImporter::Importe1Click);
    on(ui->Importetous, &zuk::SpeedButton::clicked, &TImporter::ImportetousClick);
    on(ui->Clock, &zuk::Clock::clicked, &TImporter::ClockClick);
    // The three text pages each have their own pair of buttons, and suivanttxtClick and
    // debuttxtClick pick the page by themselves.
    for (QPushButton* b : {ui->suivanttxt, ui->Button2, ui->Button4})
        on(b, &QPushButton::clicked, &TImporter::suivanttxtClick);
    for (QPushButton* b : {ui->debuttxt, ui->Button1, ui->Button3})
        on(b, &QPushButton::clicked, &TImporter::debuttxtClick);

    // Works because a tab's id equals its page index, which the loop below arranges.
    connect(ui->onglets, &QButtonGroup::idClicked, ui->Notebook, &QStackedWidget::setCurrentIndex);
    // The other direction: a page changed by code checks its tab. It cannot loop, as setChecked
    // does not emit idClicked. An index without a tab, such as -1, gives a null button and is
    // passed over.
    connect(ui->Notebook, &QStackedWidget::currentChanged, this, [this](int index) {
        if (QAbstractButton* b = ui->onglets->buttons().value(index))
            b->setChecked(true);
    });
    // Without this the group's automatic ids would be used, and those are negative numbers
    // starting at -2, which match no page.
    const auto tabs = ui->onglets->buttons();
    for (int i = 0; i < tabs.size(); ++i)
        ui->onglets->setId(tabs[i], i);
    zuk::setHelpContext(ui->Notebook, ui->Notebook->property("helpContext").toInt());

    const QStyle* s = style();
    ui->Btnchoibase->setGlyph(s->standardPixmap(QStyle::SP_DirHomeIcon));
    ui->Ouvrir->setGlyph(s->standardPixmap(QStyle::SP_DialogOpenButton));
    ui->Selection->setGlyph(s->standardPixmap(QStyle::SP_FileDialogContentsView));
    ui->Importe1->setGlyph(s->standardPixmap(QStyle::SP_ArrowRight));
    ui->Importetous->setGlyph(s->standardPixmap(QStyle::SP_MediaSeekForward));
    ui->SpeedButton1->setGlyph(s->standardPixmap(QStyle::SP_DialogCloseButton));
}

// Gives -1 when the notebook has no page; dbPage() and txtPage() both turn that into null.
int TImporter::page() const
{
    return ui->Notebook->currentIndex();
}

// Null on a text page, which is how the handlers tell the two kinds apart: they try this first and
// then txtPage().
TImporter::DbPage* TImporter::dbPage()
{
    const int p = page();
    return p >= 0 && p < int(dbPages.size()) ? &dbPages[p] : nullptr;
}

TImporter::TxtPage* TImporter::txtPage()
{
    // Counts from the first text page: with four .dbf pages, page 5 becomes 1, the books row, and
    // page 2 becomes -2, which gives null.
    const int p = page() - int(dbPages.size());
    return p >= 0 && p < int(txtPages.size()) ? &txtPages[p] : nullptr;
}

// ---------------------------------------------------------------- window events

void TImporter::FormCreate()
{
    // Set before anything can ask for a text file: OuvrirClick closes the earlier file only when
    // this is true.
    fichierouvert = false;
    setWindowTitle(suite::VERSIONETNOM());
    imagefond = QPixmap();
    // The name is relative, so the picture is looked for in the current directory. A missing or
    // sizeless picture becomes a null one, which FormPaint tests before it divides by the width
    // and height.
    if (!imagefond.load(QStringLiteral("Fond.bmp")) || imagefond.width() <= 0 || imagefond.height() <= 0)
        imagefond = QPixmap();
    ui->Notebook->setCurrentIndex(0);
    ui->Nom->setText(suite::LECODE(zukIni));
    // The four colours must be read before applyColours uses them. A valid couleurgrille also
    // starts the painting of Panel1 in eventFilter, and couleurfond waits for FormActivate to
    // become the window's colour.
    couleurtexte = rgbColour(suite::COULTEXTE(zukIni));
    couleurboite = rgbColour(suite::COULBOITE(zukIni));
    couleurgrille = rgbColour(suite::COULGRILLE(zukIni));
    couleurfond = rgbColour(suite::COULFOND(zukIni));
    applyColours();
    // An exception from one of these leaves the later tables unopened and the base's name unset in
    // the labels.
    openBaseTable(Talivres, suite::BASELIVR());
    openBaseTable(Taeleve, suite::BASEELEV());
    openBaseTable(Tadoc, suite::BASEDOC());
    openBaseTable(Talecteur, suite::BASELECTEUR());
    const QString base = suite::NOMBASE();
    for (QLabel* l : {ui->Labelbaseeleve, ui->Labelbaselivre, ui->baselivtxt, ui->Labeldoc, ui->basetxt,
                      ui->Labeldoctxt, ui->Labelbaselecteur})
        l->setText(base);
    zuk::setHelpFile(QStringLiteral("zuk11v22.hlp"));
}

// Uses the four colours that FormCreate has read. It goes by widget class, so a control added to
// the form takes its colours without a change here.
void TImporter::applyColours()
{
    for (QWidget* w : {static_cast<QWidget*>(ui->Nom), static_cast<QWidget*>(ui->Clock)})
        colourBackground(w, couleurgrille);
    ui->Panel1->update(); // painted by the event filter, so that its buttons keep their colours
    for (zuk::Edit* e : findChildren<zuk::Edit*>())
        colourBox(e, couleurtexte, couleurboite);
    for (zuk::DBEdit* e : findChildren<zuk::DBEdit*>()) {
        colourBox(e, couleurtexte, couleurboite);
        // Opaque over the colour it stands on, so that a repaint does not paint what is below.
        QPalette pal = e->palette();
        // Replaces the box colour that colourBox has just put in Window; Base keeps it, so the
        // entry area still shows the box colour.
        pal.setColor(QPalette::Window, e->parentWidget()->palette().color(QPalette::Window));
        e->setPalette(pal);
        e->setAutoFillBackground(true);
    }
    for (zuk::DBText* t : findChildren<zuk::DBText*>()) {
        colourBox(t, couleurtexte, couleurboite);
        t->setAutoFillBackground(true);
    }
    for (TLEDRadioButton* led : findChildren<TLEDRadioButton*>()) {
        led->SetUnlitColor(zuk::fromQColor(couleurboite));
        led->SetLitColor(zuk::fromQColor(couleurgrille));
        // The frames the LEDs stand on paint nothing of their own: the LEDs take the background
        // colour that the pages show, as the copy window's do.
        led->SetColor(zuk::fromQColor(couleurfond));
    }
}

// Closes first, because the same table object is pointed at another file when the base changes.
// Ending on the last card makes the page show the card that the next number is worked out from.
void TImporter::openBaseTable(zuk::Table* table, const QString& path)
{
    table->close();
    table->setFileName(path);
    table->open();
    table->last();
}

void TImporter::FormShow()
{
    const QString base = suite::NOMBASE();
    for (QLabel* l : {ui->Labelbaselivre, ui->Labelbaseeleve, ui->Labelbaselecteur, ui->Labeldoc})
        l->setText(base);
}

// The window's colour; the notebook and its tabs, drawn over the tiled picture, take it as theirs.
void TImporter::FormActivate()
{
    // Does its work on the first activation, while windowColour still differs, and nothing on
    // later ones unless couleurfond has changed. Until then FormPaint leaves the background
    // unfilled.
    if (windowColour != couleurfond) {
        windowColour = couleurfond;
        colourBackground(ui->Notebook, couleurfond);
        colourBackground(ui->Onglets, couleurfond);
        update();
    }
}

void TImporter::FormPaint()
{
    QPainter painter(this);
    if (windowColour.isValid())
        painter.fillRect(rect(), windowColour);
    // Also guards the divisions below, since a null picture has a width and height of 0.
    if (imagefond.isNull())
        return;
    const int w = imagefond.width(), h = imagefond.height();
    const QRect outer = frameGeometry();
    // The bound is inclusive so that a partly visible tile is drawn too: for an outer width of
    // 1000 and a picture 256 wide, 1000 / 256 is 3, and columns 0 to 3 cover 1024 pixels.
    for (int c = 0; c <= outer.width() / w; ++c)
        for (int r = 0; r <= outer.height() / h; ++r)
            painter.drawPixmap(c * w, r * h, imagefond);
}

// Qt looks at this attribute after the close event has been accepted, so setting it during the
// event is early enough for the window to be deleted once closed.
void TImporter::FormClose()
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void TImporter::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored, and are left out.
    if (!event->spontaneous())
        zuk::guarded([this] { FormShow(); });
}

void TImporter::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // ActivationChange is sent both when the window gains and when it loses activation; the second
    // test keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        zuk::guarded([this] { FormActivate(); });
}

void TImporter::paintEvent(QPaintEvent*)
{
    FormPaint();
}

void TImporter::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

// Fills the panel's background before the panel handles its own paint event. The event is not
// consumed: the base class's answer is returned, so the normal painting still follows on top.
bool TImporter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->Panel1 && event->type() == QEvent::Paint && couleurgrille.isValid()) {
        // The painter lives only in this block, so it has finished with the panel before the
        // panel's own paint event may open another.
        QPainter painter(ui->Panel1);
        painter.fillRect(ui->Panel1->rect(), couleurgrille);
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- tool bar

void TImporter::SpeedButton1Click()
{
    close();
}

void TImporter::ClockClick()
{
    ui->Clock->setShowMode(ui->Clock->showMode() == zuk::Clock::scDigital ? zuk::Clock::scAnalog
                                                                           : zuk::Clock::scDigital);
}

// The suite's paths and base name are asked for again after AFFCHOIX, and the four tables are
// reopened on them. A label is changed only after its table has opened, so if an opening throws,
// the labels not yet reached keep the former name.
void TImporter::BtnchoibaseClick()
{
    suite::AFFCHOIX();
    openBaseTable(Taeleve, suite::BASEELEV());
    ui->Labelbaseeleve->setText(suite::NOMBASE());
    ui->basetxt->setText(suite::NOMBASE());
    openBaseTable(Talivres, suite::BASELIVR());
    ui->Labelbaselivre->setText(suite::NOMBASE());
    ui->baselivtxt->setText(suite::NOMBASE());
    openBaseTable(Tadoc, suite::BASEDOC());
    ui->Labeldoc->setText(suite::NOMBASE());
    ui->Labeldoctxt->setText(suite::NOMBASE());
    openBaseTable(Talecteur, suite::BASELECTEUR());
    ui->Labelbaselecteur->setText(suite::NOMBASE());
}

// On a .dbf page it opens the source with no criterion and shows its first card; on a text page it
// opens the file and shows its first line. Cancelling the dialogue changes nothing on a .dbf page.
void TImporter::OuvrirClick()
{
    if (DbPage* p = dbPage()) {
        dialogue->setTitle(p->dialogTitle);
        dialogue->setFilter(p->filter);
        if (!dialogue->execute())
            return;
        // The path is stored before the opening is tried, so it stays in origine even when the
        // file is refused.
        try {
            *p->origine = dialogue->fileName();
            p->source->close();
            p->source->setFileName(*p->origine);
            // Drops a criterion left by an earlier SelectionClick, which would otherwise filter
            // the new file.
            p->source->clearCriterion();
            p->source->open();
            p->source->first();
        } catch (...) {
            // Whatever failed, from the path to the move to the first card, the source ends
            // closed, so hasCardToImport will then ask for a file to be opened.
            p->source->close();
            suite::AFFMESSA(QStringLiteral("Importer des fiches"), QStringLiteral("Le format de fichier"),
                            p->failLine);
            return;
        }
        suite::tellShortfall(QStringLiteral("Importer des fiches"), *p->source);
    } else if (TxtPage* p = txtPage()) {
        // Done before the dialogue appears, so the earlier file is closed even if the user then
        // cancels.
        if (fichierouvert) {
            fichiertxt.close();
            fichierouvert = false;
        }
        dialogue->setTitle(p->dialogTitle);
        dialogue->setFilter(p->filter);
        if (!dialogue->execute())
            return;
        nomfichiertxt = dialogue->fileName();
        fichiertxt.open(nomfichiertxt);
        // Set only once open has returned: if it throws, the flag stays false and the next call
        // has nothing to close.
        fichierouvert = true;
        lirelignetxt(p->prefix);
    }
}

// Reopens the page's source with the criterion typed by the user, or with the whole file when the
// edit is empty. The source is closed first and the criterion set before it is opened again.
void TImporter::SelectionClick()
{
    DbPage* p = dbPage();
    if (!p)
        return;
    const QString criterion = p->criterion->text();
    p->source->close();
    p->source->setFileName(*p->origine);
    if (criterion.isEmpty()) {
        p->source->clearCriterion();
    } else {
        // If several LEDs are lit the last one in the row's list wins; if none is, the list goes
        // on empty. On the books page Checkmot1 gives the four fields MOTCLE1 to MOTCLE4.
        QStringList fields;
        for (const auto& [led, ledFields] : p->leds)
            if (led->Checked())
                fields = ledFields;
        p->source->setCriterion(fields, criterion, Qt::CaseInsensitive);
    }
    p->source->open();
    p->source->first();
}

// With no card to copy, say so rather than append an empty card.
bool TImporter::hasCardToImport(const DbPage& p)
{
    // isOpen comes first so that a closed source is not asked whether it is empty; the message
    // below tells the two cases apart.
    if (p.source->isOpen() && !p.source->isEmpty())
        return true;
    suite::AFFMESSA(p.endTitle, QStringLiteral("Aucune fiche à importer"),
                    p.source->isOpen() ? QStringLiteral("La sélection est vide")
                                       : QStringLiteral("Ouvrez d'abord le fichier des fiches à importer"));
    return false;
}

// Imports the current card or the line on show. The checks come before runToDisk, so a refused map
// or field number leaves the table as it was.
void TImporter::Importe1Click()
{
    if (DbPage* p = dbPage()) {
        if (!hasCardToImport(*p))
            return;
        zuk::runToDisk(p->dest, [&] { (this->*p->copy)(); });
    } else if (TxtPage* p = txtPage()) {
        if (!checkMap(*p))
            return;
        checkFieldNumbers(*p);
        if (!p->lineShown)
            throw zuk::InOutError(QStringLiteral("Aucune ligne du fichier texte n'est affichée sur cette page : "
                                                 "ouvrez d'abord un fichier texte"));
        zuk::runToDisk(p->dest, [&] { (this->*p->copy)(); });
        // Reads on only after the copy has returned: if the copy throws, the line stays in the
        // labels and can be tried again.
        lirelignetxt(p->prefix);
    }
}

// Imports a whole .dbf selection, or the text file's lines up to its end, in one runToDisk. The
// closing message comes after the run and after finish(), so an exception on the way skips it.
void TImporter::ImportetousClick()
{
    if (DbPage* p = dbPage()) {
        if (!hasCardToImport(*p))
            return;
        p->source->first();
        nbfiches = 0;
        zuk::RunRepaint shown(p->repainted, {p->source, p->dest});
        zuk::runToDisk(p->dest, [&] {
            // Testing at the end is enough, as hasCardToImport has made sure of one card. The loop
            // ends because each copy deletes the card it took: with 3 cards the source is empty
            // after the third pass and nbfiches is 3.
            do {
                (this->*p->copy)();
                ++nbfiches;
                shown.cardDone();
            } while (!p->source->isEmpty());
        });
        shown.finish();
        suite::AFFMESSA(p->endTitle, QStringLiteral("FIN DE LA COPIE"),
                        QString::number(nbfiches) + QStringLiteral(" fiches copiées"));
    } else if (TxtPage* p = txtPage()) {
        if (!checkMap(*p))
            return;
        // Checked once for the run, since the map's edits are the same for all its lines.
        checkFieldNumbers(*p);
        int count = 0;
        zuk::RunRepaint shown(p->repainted, {p->dest});
        zuk::runToDisk(p->dest, [&] {
            // The line is read before the copy because the copy method takes its values from the
            // labels that lirelignetxt fills. At the end of the file the loop does not run, and 0
            // is reported.
            while (!fichiertxt.atEnd()) {
                lirelignetxt(p->prefix);
                (this->*p->copy)();
                shown.cardDone();
                ++count;
            }
        });
        shown.finish();
        suite::AFFMESSA(p->endTitle, QStringLiteral("FIN DE LA COPIE"),
                        QString::number(count) + QStringLiteral(" fiches copiées"));
    }
}

void TImporter::suivanttxtClick()
{
    if (TxtPage* p = txtPage())
        lirelignetxt(p->prefix);
}

// Goes back to the first line by closing the file and opening it again under the name that
// OuvrirClick kept.
void TImporter::debuttxtClick()
{
    fichiertxt.close();
    fichierouvert = false;
    fichiertxt.open(nomfichiertxt);
    fichierouvert = true;
    if (TxtPage* p = txtPage())
        lirelignetxt(p->prefix);
}

// ---------------------------------------------------------------- copies from another base

// The number follows the last card's number as the page's number edit shows it; it is read from
// the field that the edit shows, so that the edit need not follow every card of a run.
void TImporter::copyNumbered(zuk::Table* dest, const QString& numberField, zuk::Selection* source,
                             const QStringList& fields)
{
    // The last card read, the number given and the card appended under one hold of the write
    // lock: another program's card cannot come in between.
    dest->underWriteLock([&] {
        // The number comes from the card in last position, not from a search for the highest one.
        dest->last();
        zuk::Field* numberOf = dest->fieldByName(numberField);
        // Worked out before appendCard, while the last card is still the current one. If
        // checkedNumber refuses the number by throwing, no card has been started.
        const int32_t number = suite::checkedNumber(suite::nextNumberImport(numberOf->displayText()), *numberOf);
        dest->appendCard([&] {
            numberOf->setAsInteger(number);
            // Values go across as text by field name, so each name in the list must exist in both
            // source and destination.
            for (const QString& f : fields)
                dest->fieldByName(f)->setAsString(source->fieldByName(f)->asString());
        });
    });
    // Reached only when the append has succeeded; an exception above leaves the card in the
    // source. It also brings ImportetousClick's loop nearer its end.
    source->deleteRecord();
}

void TImporter::copiereleve()
{
    copyNumbered(Taeleve, QStringLiteral("NUMERO"), Queryeleve,
                 {QStringLiteral("NOM"), QStringLiteral("PRENOM"), QStringLiteral("CLASSE"), QStringLiteral("LIVRE1"),
                  QStringLiteral("LIVRE2"), QStringLiteral("LIVRE3"), QStringLiteral("LIVRE4")});
}

// Fields outside this list, ETAT and ACHAT among them, are not carried over from another base.
void TImporter::copierlivre()
{
    copyNumbered(Talivres, QStringLiteral("NUMERO"), Querylivres,
                 {QStringLiteral("TITRE"), QStringLiteral("AUTEUR"), QStringLiteral("EDITEUR"), QStringLiteral("GENRE"),
                  QStringLiteral("NIVEAU"), QStringLiteral("MOTCLE1"), QStringLiteral("MOTCLE2"),
                  QStringLiteral("MOTCLE3"), QStringLiteral("MOTCLE4")});
}

// The running number is NUMINVENT here. NUMERO is an ordinary field on this page and keeps the
// source's value.
void TImporter::copierdoc()
{
    copyNumbered(Tadoc, QStringLiteral("NUMINVENT"), Querydoc,
                 {QStringLiteral("CODEICEM"), QStringLiteral("CODEMICRO"), QStringLiteral("NIVEAUMIC"),
                  QStringLiteral("NUMERO"), QStringLiteral("SUJET"), QStringLiteral("DOCUMENT")});
}

// Loan cards keep their values; fields pair by position, a missing source field leaves its
// destination empty and text is cut to the destination's width.
void TImporter::copierlecteur()
{
    // No number is worked out for these cards, so this copy needs neither copyNumbered nor its
    // write lock.
    Talecteur->last();
    Talecteur->appendCard([&] {
        // Goes by the destination's fields: with 10 there and 8 in the source, the first 8 are
        // filled and the last 2 stay as the append left them. Extra source fields are ignored.
        for (int i = 0; i < Talecteur->fieldCount(); ++i) {
            if (i >= Querylecteur->fieldCount())
                break;
            zuk::Field* to = Talecteur->field(i);
            to->setAsString(fitted(to, Querylecteur->field(i)->editText()));
        }
    });
    // As in copyNumbered, the source card goes only after the append has succeeded.
    Querylecteur->deleteRecord();
}

// ---------------------------------------------------------------- copies from a text file

bool TImporter::checkMap(const TxtPage& p)
{
    // One filled edit among the first four is enough; the others may stay empty, and copyLine then
    // skips their fields.
    for (int i = 0; i < 4; ++i)
        if (!p.mapEdits[i]->text().isEmpty())
            return true;
    suite::AFFMESSA(p.mapTitle, QStringLiteral("Indiquez les N° des champs"), QStringLiteral(" à copier"));
    return false;
}

void TImporter::checkFieldNumbers(const TxtPage& p) const
{
    // An empty edit means that the field is not copied and is accepted. The first wrong one
    // throws, before anything has been written.
    for (const zuk::Edit* e : p.mapEdits) {
        const QString t = e->text();
        if (!t.isEmpty() && !plainFieldNumber(t))
            throw zuk::ConvertError(QStringLiteral("« %1 » n'est pas un numéro de champ : indiquez un nombre de 1 à 20").arg(t));
    }
}

QString TImporter::lineField(const QString& prefix, const zuk::Edit* choice) const
{
    // The edit's text becomes part of a label name: prefix "livtxt" and choice "3" give "livtxt3",
    // the third field of the line on show. A number with no label gives an empty text.
    const QLabel* l = fieldLabels.value((prefix + choice->text()).toLower());
    return l ? l->text() : QString();
}

// The text-line counterpart of copyNumbered. The prefix must be the one of the page whose edits
// are passed, or the values would come from another page's labels.
void TImporter::copyLine(zuk::Table* dest, const QString& numberField, zuk::Edit* numberChoice,
                         const QList<MappedField>& fields, const QString& prefix)
{
    dest->underWriteLock([&] { // as for a card from another base
        dest->last();
        zuk::Field* numberOf = dest->fieldByName(numberField);
        // Kept in 64 bits until checkedNumber has accepted it and returned the 32-bit value to
        // store.
        qint64 number = suite::nextNumberImport(numberOf->displayText());
        // A mapped number field replaces the running number altogether; 0 is passed as the value
        // to use for text that is not a number.
        if (!numberChoice->text().isEmpty())
            number = zuk::strToIntDef(lineField(prefix, numberChoice), 0);
        const int32_t n = suite::checkedNumber(number, *numberOf);
        dest->appendCard([&] {
            numberOf->setAsInteger(n);
            for (const MappedField& m : fields) {
                // An unmapped field is not touched in the new card. For the line "12, Durand, Luc"
                // with tabs as separators, NOM mapped to 2 receives "Durand".
                if (m.choice->text().isEmpty())
                    continue;
                zuk::Field* f = dest->fieldByName(m.field);
                f->setAsString(fitted(f, lineField(prefix, m.choice)));
            }
        });
    });
}

void TImporter::copiertxt()
{
    copyLine(Taeleve, QStringLiteral("NUMERO"), ui->choixnumeleve,
             {{QStringLiteral("NOM"), ui->choixnomeleve},
              {QStringLiteral("PRENOM"), ui->choixprenomeleve},
              {QStringLiteral("CLASSE"), ui->choixclasseeleve}},
             QStringLiteral("mottxt"));
}

void TImporter::copierlivtxt()
{
    copyLine(Talivres, QStringLiteral("NUMERO"), ui->choixnumliv,
             {{QStringLiteral("TITRE"), ui->choixtitreliv},
              {QStringLiteral("AUTEUR"), ui->choixauteurliv},
              {QStringLiteral("EDITEUR"), ui->choixediteurliv},
              {QStringLiteral("GENRE"), ui->choixgenreliv},
              {QStringLiteral("NIVEAU"), ui->choixniveauliv},
              {QStringLiteral("MOTCLE1"), ui->choixmot1liv},
              {QStringLiteral("MOTCLE2"), ui->choixmot2liv},
              {QStringLiteral("MOTCLE3"), ui->choixmot3liv},
              {QStringLiteral("MOTCLE4"), ui->choixmot4liv},
              {QStringLiteral("ETAT"), ui->choixetatliv},
              {QStringLiteral("ACHAT"), ui->choixachatliv}},
             QStringLiteral("livtxt"));
}

// The first edit sets NUMINVENT, the number that otherwise runs on from the last card;
// choixnumdocdoc fills the separate NUMERO field.
void TImporter::copierdoctxt()
{
    copyLine(Tadoc, QStringLiteral("NUMINVENT"), ui->choixnumdoc,
             {{QStringLiteral("SUJET"), ui->choixmotdoc},
              {QStringLiteral("DOCUMENT"), ui->choixdocumentdoc},
              {QStringLiteral("NUMERO"), ui->choixnumdocdoc},
              {QStringLiteral("CODEMICRO"), ui->choisthemedoc},
              {QStringLiteral("NIVEAUMIC"), ui->choixsousthemedoc}},
             QStringLiteral("Doctxt"));
}

// Reads the next line and spreads it over the labels of the page with this prefix, from which
// lineField later takes the values to copy.
void TImporter::lirelignetxt(const QString& prefix)
{
    const QList<QLabel*> labels = lineLabels.value(prefix.toLower());
    try {
        lignetxt = fichiertxt.readLine();
    } catch (...) {
        // Empties the page when no line could be read, so that the former line does not look like
        // the current one, then lets the error go on to the caller.
        for (QLabel* l : labels)
            l->clear();
        throw;
    }
    // Reached only after a successful read; this is what lets Importe1Click copy from the page.
    for (TxtPage& p : txtPages)
        if (p.prefix.compare(prefix, Qt::CaseInsensitive) == 0)
            p.lineShown = true;
    // Each label takes its field at once, or is emptied: a label whose text stays is not touched.
    const QStringList fields = lignetxt.split(QLatin1Char('\t'));
    // A line of 3 fields fills labels 1 to 3 and empties 4 to 20; of a line with 23 fields the
    // last 3 are not shown and cannot be copied. An empty line still splits into one empty field.
    for (int k = 0; k < labels.size(); ++k) {
        if (k < fields.size()) {
            labels[k]->setText(fields[k]);
            labels[k]->show();
        } else {
            labels[k]->clear();
        }
    }
}
