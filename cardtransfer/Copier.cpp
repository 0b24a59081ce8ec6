#include "cardtransfer/Copier.h"

#include "cardtransfer/Custbtn.h"
#include "controls/Balloon.h"
#include "controls/Toggler.h"
#include "platform/app/Application.h"
#include "platform/app/Help.h"
#include "platform/core/Convert.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Selection.h"
#include "platform/data/Table.h"
#include "platform/profile/IniFile.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DBText.h"
#include "platform/widgets/DataControls.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/OpenDialog.h"
#include "platform/widgets/RunRepaint.h"
#include "platform/widgets/SpeedButton.h"
#include "suite/Layouts.h"
#include "suite/Numbering.h"
#include "suite/Shortfall.h"
#include "suite/Zuksyst.h"
#include "ui_Copier.h"

#include <QCloseEvent>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace {

const QString kDefaultColour = QStringLiteral("15007485");

// `name` inside the directory `dir`, joined by one separator whatever `dir` ends with.
QString inDirectory(const QString& dir, const QString& name)
{
    QString d = dir;
    while (d.endsWith(QLatin1Char('/')) || d.endsWith(QLatin1Char('\\')))
        d.chop(1);
    return d + QLatin1Char('/') + name;
}

void setRole(QWidget* w, QPalette::ColorRole role, TColor colour)
{
    QPalette pal = w->palette();
    pal.setColor(role, zuk::toQColor(colour));
    w->setPalette(pal);
}

} // namespace

QString lenomdelabase(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

struct TCopylivres::Page {
    zuk::Selection* origine;
    zuk::Table* destination;
    QLabel* labelOrigine;
    QLabel* labelDestination;
    QString titreOrigine, titreDestination, echec, titreFin;
    zuk::Edit* critere;
    QList<std::pair<TLEDRadioButton*, QString>> leds; // criterion LED and the field it tests
    TLEDRadioButton* renumeroter;                      // "Oui"; none on the loans page
    zuk::DBText* numero;                               // the destination's number; none for loans
    QString champNumero;
    QWidget* moitieDestination;                        // repainted during a run
    void (TCopylivres::*copier)();
    QString cheminOrigine, cheminDestination;
};

TCopylivres::TCopylivres(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TCopylivres>())
{
    makeComponents();
    ui->setupUi(this);
    zuk::bindDataControls(this, this);
    const zuk::NavButtons moves = zuk::NavButton::First | zuk::NavButton::Prior | zuk::NavButton::Next |
                                  zuk::NavButton::Last | zuk::NavButton::Delete;
    for (zuk::DBNavigator* n : findChildren<zuk::DBNavigator*>())
        n->setVisibleButtons(moves);

    const QString pupils = QStringLiteral("ELEVE"), books = QStringLiteral("LIVRE"),
                  documents = QStringLiteral("DOCUMENT"), loans = QStringLiteral("LECTEUR");
    auto title = [](const QString& kind, const char* side) {
        return QStringLiteral("ZUK11-Base contenant les Fiches %1 %2").arg(kind, QString::fromUtf8(side));
    };
    auto* u = ui.get();
    pages = {
        {eleveorigine, Elevedestination, u->labeleleveorigine, u->Labelelevedestination, title(pupils, "à IMPORTER"),
         title(pupils, "DESTINATION"), QStringLiteral("n'est pas ELEVE"),
         QStringLiteral("ZUK11-UTILITAIRES-COPIER DES ELEVES"), u->selectioneleve,
         {{u->Lednom, QStringLiteral("NOM")}, {u->Ledprenom, QStringLiteral("PRENOM")},
          {u->ledclasse, QStringLiteral("CLASSE")}},
         u->Modifnumeleve, u->numelevedestination, QStringLiteral("NUMERO"), u->destinationeleve,
         &TCopylivres::copiereleve, {}, {}},
        {Queryorigine, tadestination, u->Labellivreorigine, u->labellivredestination, title(books, "à IMPORTER"),
         title(books, "DESTINATION"), QStringLiteral("n'est pas LIVRE"),
         QStringLiteral("ZUK11-UTILITAIRES-COPIER DES LIVRES"), u->selectorigine,
         {{u->Ledauteur, QStringLiteral("AUTEUR")}, {u->Ledediteur, QStringLiteral("EDITEUR")},
          {u->Ledgenre, QStringLiteral("GENRE")}},
         u->Modifnumliv, u->Numdestina, QStringLiteral("NUMERO"), u->destinationlivre, &TCopylivres::copier1, {}, {}},
        {docorigine, docdestination, u->Labeldocorigine, u->labeldocdestination, title(documents, "à IMPORTER"),
         title(documents, "DESTINATION"), QStringLiteral("n'est pas DOCUMENT"),
         QStringLiteral("ZUK11-UTILITAIRES-COPIER DES DOCUMENTS"), u->selectiondoc,
         {{u->leddocument, QStringLiteral("DOCUMENT")}, {u->ledtheme, QStringLiteral("CODEMICRO")},
          {u->ledmotcle, QStringLiteral("SUJET")}},
         u->modifnumdoc, u->numdocdestination, QStringLiteral("NUMINVENT"), u->destinationdoc,
         &TCopylivres::copierdoc, {}, {}},
        {lecteurorigine, lecteurdestination, u->Labellecteurorigine, u->Labellecteurdestination,
         title(loans, "à IMPORTER"), title(loans, "DESTINATION"), QStringLiteral("n'est pas LECTEUR"),
         QStringLiteral("ZUK11-UTILITAIRES-COPIER DES FICHES LECTEUR"), u->selectionlecteur,
         {{u->lednomlecteur, QStringLiteral("NOM")}, {u->ledprenomlecteur, QStringLiteral("PRENOM")},
          {u->ledclasselecteur, QStringLiteral("CLASSE")}, {u->leddatelecteur, QStringLiteral("EMPRUNT")}},
         nullptr, nullptr, QString(), u->destinationlecteur, &TCopylivres::copierlecteur, {}, {}},
    };

    connectHandlers();
    zuk::guarded([this] { FormCreate(); });

    resize(size().expandedTo(minimumSizeHint()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
}

TCopylivres::~TCopylivres() = default;

// The datasets, their data sources, the dialog and the balloon hints, before the form's controls
// that name them.
void TCopylivres::makeComponents()
{
    auto named = [](auto* o, const char* n) {
        o->setObjectName(QLatin1String(n));
        return o;
    };
    auto origin = [&](const char* n) { return named(new zuk::Selection(this), n); };
    auto destination = [&](const char* n) { return named(new zuk::Table(this), n); };
    auto source = [&](const char* n, zuk::Dataset* set) { return named(new zuk::DataSource(set, this), n); };
    eleveorigine = origin("eleveorigine");
    Elevedestination = destination("Elevedestination");
    Queryorigine = origin("Queryorigine");
    tadestination = destination("tadestination");
    tadestination->setExclusive(true);
    docorigine = origin("docorigine");
    docdestination = destination("docdestination");
    lecteurorigine = origin("lecteurorigine");
    lecteurdestination = destination("lecteurdestination");
    Deleveorigine = source("Deleveorigine", eleveorigine);
    Delevedestination = source("Delevedestination", Elevedestination);
    Dataorigine = source("Dataorigine", Queryorigine);
    Datadestination = source("Datadestination", tadestination);
    Datadocorigine = source("Datadocorigine", docorigine);
    Datadocdestination = source("Datadocdestination", docdestination);
    Dlecteurorigine = source("Dlecteurorigine", lecteurorigine);
    Dlecteurdestination = source("Dlecteurdestination", lecteurdestination);

    using suite::CardTable;
    for (auto [set, table] : {std::pair<zuk::Dataset*, CardTable>{eleveorigine, CardTable::Eleves},
                              {Elevedestination, CardTable::Eleves},
                              {Queryorigine, CardTable::Livres},
                              {tadestination, CardTable::Livres},
                              {docorigine, CardTable::Document},
                              {docdestination, CardTable::Document},
                              {lecteurorigine, CardTable::Lecteur},
                              {lecteurdestination, CardTable::Lecteur}})
        set->setDeclaredFields(suite::declaredFields(suite::Program::Copy, table));

    Dialogue = new zuk::OpenDialog(this);
    Dialogue->setObjectName(QStringLiteral("Dialogue"));
    Dialogue->setFilter(QStringLiteral("Fichiers livres|*.dbf"));

    BalloonHint1 = new TBalloonHint(this);
    BalloonHint1->setObjectName(QStringLiteral("BalloonHint1"));
    BalloonHint1->SetPosition(bpAboveRight);
    BalloonHint1->SetShadowDepth(8);
    BalloonHint1->SetShape(bsRoundRect);
    BalloonHint1->SetMaxWidth(-4);
    BalloonHint1->SetBehavior(bbAll);
    BalloonHint1->SetActive(true);
}

void TCopylivres::connectHandlers()
{
    auto on = [this](QAbstractButton* sender, void (TCopylivres::*handler)()) {
        connect(sender, &QAbstractButton::clicked, this,
                [this, handler] { zuk::guarded([this, handler] { (this->*handler)(); }); });
    };
    on(ui->btnouvrirorigine, &TCopylivres::btnouvrirorigineClick);
    on(ui->Btnouvrirdestination, &TCopylivres::BtnouvrirdestinationClick);
    on(ui->btncopier, &TCopylivres::btncopierClick);
    on(ui->btnquitte, &TCopylivres::btnquitteClick);
    on(ui->selecteleve, &TCopylivres::selecteleveClick);
    on(ui->Btnselect, &TCopylivres::BtnselectClick);
    on(ui->btnselectiondoc, &TCopylivres::btnselectiondocClick);
    on(ui->Selectlecteur, &TCopylivres::SelectlecteurClick);

    const auto tabs = ui->onglets->buttons();
    for (int i = 0; i < tabs.size(); ++i)
        ui->onglets->setId(tabs[i], i);
    connect(ui->onglets, &QButtonGroup::idClicked, ui->Notebook, &QStackedWidget::setCurrentIndex);
    connect(ui->Notebook, &QStackedWidget::currentChanged, this, [this](int index) {
        if (QAbstractButton* b = ui->onglets->button(index))
            b->setChecked(true);
    });
    zuk::setHelpContext(ui->Notebook, ui->Notebook->property("helpContext").toInt());

    const QStyle* s = style();
    ui->btnouvrirorigine->setGlyph(s->standardPixmap(QStyle::SP_DialogOpenButton));
    ui->Btnouvrirdestination->setGlyph(s->standardPixmap(QStyle::SP_DirOpenIcon));
    ui->btncopier->setGlyph(s->standardPixmap(QStyle::SP_ArrowRight));
    ui->btnquitte->setGlyph(s->standardPixmap(QStyle::SP_DialogCloseButton));
}

TCopylivres::Page* TCopylivres::currentPage()
{
    const int p = ui->Notebook->currentIndex();
    return p >= 0 && p < int(pages.size()) ? &pages[size_t(p)] : nullptr;
}

// ---------------------------------------------------------------- window events

void TCopylivres::FormCreate()
{
    setWindowTitle(suite::VERSIONETNOM());

    repertoire = suite::QUELDIR();
    imagefond = QPixmap();
    QPixmap picture;
    if (picture.load(inDirectory(repertoire, QStringLiteral("Fond.bmp"))) && picture.width() > 0 && picture.height() > 0)
        imagefond = picture;

    repertoire = suite::QUELDIR();
    TColor couleur1, couleur2, couleur3, couleur4;
    {
        const zuk::IniFile ini(inDirectory(repertoire, QStringLiteral("ZUK2.INI")));
        const QString general = QStringLiteral("General");
        auto read = [&](const char* key) {
            return TColor(zuk::strToInt(ini.readString(general, QLatin1String(key), kDefaultColour)));
        };
        couleur1 = read("couleur1");
        couleur3 = read("couleur3");
        couleur4 = read("couleur4");
        couleur2 = read("couleur2");
    }

    setRole(this, QPalette::Window, couleur2);
    applyColours(couleur1, couleur3, couleur4);

    zuk::setHelpFile(QStringLiteral("zuk11.hlp"));
}

// Text, box and grid colours, each component taking every row of its class.
void TCopylivres::applyColours(TColor text, TColor box, TColor grid)
{
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w))
            setRole(w, QPalette::WindowText, text);
        if (w == ui->Panel1) {
            setRole(w, QPalette::Window, box);
            w->setAutoFillBackground(true);
        }
        if (qobject_cast<zuk::Edit*>(w)) {
            setRole(w, QPalette::Text, text);
            setRole(w, QPalette::Base, box);
        }
        if (auto* led = qobject_cast<TLEDRadioButton*>(w)) {
            led->SetUnlitColor(box);
            led->SetLitColor(grid);
            setRole(w, QPalette::WindowText, text);
        }
        if (auto* button = qobject_cast<TShadowButton*>(w)) {
            button->SetFaceColor(box);
            button->SetShadowColor(grid);
        }
    }
}

void TCopylivres::FormPaint()
{
    if (imagefond.isNull())
        return;
    // Columns 0 to outer width div w and rows 0 to outer height div h, from the top-left corner.
    const int w = imagefond.width(), h = imagefond.height();
    const QRect outer = frameGeometry();
    QPainter painter(this);
    painter.drawTiledPixmap(QRect(0, 0, (outer.width() / w + 1) * w, (outer.height() / h + 1) * h), imagefond);
}

void TCopylivres::FormClose()
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void TCopylivres::paintEvent(QPaintEvent*)
{
    FormPaint();
}

void TCopylivres::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

// ---------------------------------------------------------------- tool bar

void TCopylivres::btnquitteClick()
{
    close();
}

void TCopylivres::btnouvrirorigineClick()
{
    static constexpr void (TCopylivres::*open[])() = {&TCopylivres::Ouvrirorigineeleve, &TCopylivres::Ouvriroriginelivre,
                                                     &TCopylivres::Ouvriroriginedoc, &TCopylivres::ouvriroriginelecteur};
    const int p = ui->Notebook->currentIndex();
    if (p >= 0 && p < 4)
        (this->*open[p])();
}

void TCopylivres::BtnouvrirdestinationClick()
{
    static constexpr void (TCopylivres::*open[])() = {
        &TCopylivres::Ouvrirdestinationeleve, &TCopylivres::Ouvrirdestinationlivre,
        &TCopylivres::Ouvrirdestinationdoc, &TCopylivres::ouvrirdestinationlecteur};
    const int p = ui->Notebook->currentIndex();
    if (p >= 0 && p < 4)
        (this->*open[p])();
}

void TCopylivres::btncopierClick()
{
    Page* p = currentPage();
    if (!p)
        return;
    p->origine->first();
    int nbfiches = 0;
    // The run takes no other input; the destination's half shows the cards as they arrive.
    zuk::RunRepaint shown({p->moitieDestination}, {p->origine, p->destination});
    // The cards are on disk before the end is told.
    zuk::runToDisk(p->destination, [&] {
        while (!p->origine->eof()) {
            (this->*p->copier)();
            ++nbfiches;
            shown.cardDone();
            p->origine->next();
        }
    });
    shown.finish();
    suite::AFFMESSA(p->titreFin, QStringLiteral("FIN DE LA COPIE"),
                    QString::number(nbfiches) + QStringLiteral(" fiches copiées"));
}

// ---------------------------------------------------------------- opening

// Runs the dialog; a cancel is told in the plain message box.
bool TCopylivres::chooseFile(const QString& title)
{
    Dialogue->setTitle(title);
    // Offered again in the folder of the last file chosen, as the old dialog left the current folder there.
    const QString last = Dialogue->fileName();
    Dialogue->setFileName(last.isEmpty() ? QStringLiteral("*.dbf") : QFileInfo(last).dir().filePath(QStringLiteral("*.dbf")));
    if (Dialogue->execute())
        return true;
    zuk::showMessage(QStringLiteral("Ouverture annulée"));
    return false;
}

// Opens the chosen file on one side of the page: the origin at its first card, the destination at
// its last. Any failure is told with the page's message and leaves that side closed, its label as
// it was.
void TCopylivres::openSide(Page& p, bool origin)
{
    if (!chooseFile(origin ? p.titreOrigine : p.titreDestination))
        return;
    zuk::Dataset* set = origin ? static_cast<zuk::Dataset*>(p.origine) : p.destination;
    try {
        const QString chosen = Dialogue->fileName();
        set->close();
        if (origin) {
            p.cheminOrigine = chosen;
            p.origine->setFileName(chosen);
            p.origine->clearCriterion();
            p.origine->open();
            p.origine->first();
            p.labelOrigine->setText(QStringLiteral("Table d'origine:") + lenomdelabase(chosen));
        } else {
            p.cheminDestination = chosen;
            p.destination->setFileName(chosen);
            p.destination->open();
            p.destination->last();
            p.labelDestination->setText(QStringLiteral("Table destination:") + lenomdelabase(chosen));
        }
    } catch (...) {
        set->close();
        suite::AFFMESSA(QStringLiteral("Copier des fiches"), QStringLiteral("Le format de fichier"), p.echec);
        return;
    }
    // A destination opened for writing has been repaired by the opening.
    if (origin)
        suite::tellShortfall(QStringLiteral("Copier des fiches"), *p.origine);
}

void TCopylivres::Ouvrirorigineeleve() { openSide(pages[0], true); }
void TCopylivres::Ouvrirdestinationeleve() { openSide(pages[0], false); }
void TCopylivres::Ouvriroriginelivre() { openSide(pages[1], true); }
void TCopylivres::Ouvrirdestinationlivre() { openSide(pages[1], false); }
void TCopylivres::Ouvriroriginedoc() { openSide(pages[2], true); }
void TCopylivres::Ouvrirdestinationdoc() { openSide(pages[2], false); }
void TCopylivres::ouvriroriginelecteur() { openSide(pages[3], true); }
void TCopylivres::ouvrirdestinationlecteur() { openSide(pages[3], false); }

// ---------------------------------------------------------------- selection

// The page's origin file again, keeping the cards whose field of the lit LED contains the
// criterion; every card without a criterion or without a lit LED.
void TCopylivres::select(Page& p)
{
    p.origine->close();
    p.origine->setFileName(p.cheminOrigine);
    QStringList fields;
    for (const auto& [led, field] : p.leds)
        if (led->Checked())
            fields = {field};
    p.origine->setCriterion(fields, p.critere->text(), Qt::CaseInsensitive);
    p.origine->open();
    p.origine->first();
}

void TCopylivres::selecteleveClick() { select(pages[0]); }
void TCopylivres::BtnselectClick() { select(pages[1]); }
void TCopylivres::btnselectiondocClick() { select(pages[2]); }
void TCopylivres::SelectlecteurClick() { select(pages[3]); }

// ---------------------------------------------------------------- copy

// The destination's last number as its data text shows it, plus one, or the origin's own number;
// a number that the destination's field cannot hold is refused before the card is appended.
void TCopylivres::copyNumbered(Page& p, const QStringList& textFields)
{
    zuk::Table* dest = p.destination;
    zuk::Selection* from = p.origine;
    // The last card read, the number given and the card appended under one hold of the write
    // lock: another program's card cannot come in between.
    dest->underWriteLock([&] {
        dest->last();
        zuk::Field* number = dest->fieldByName(p.champNumero);
        const qint64 next = suite::nextNumberCopy(number->displayText()); // as the page's number text shows it
        const zuk::Field* ownNumber = from->fieldByName(p.champNumero);
        const bool renumber = p.renumeroter->Checked();
        const bool floating = number->kind() == zuk::FieldKind::Float;
        const int32_t newNumber = renumber ? suite::checkedNumber(next, *number) : 0;
        dest->appendCard([&] {
            if (renumber)
                floating ? number->setAsFloat(newNumber) : number->setAsInteger(newNumber);
            else
                floating ? number->setAsFloat(ownNumber->asFloat()) : number->setAsInteger(ownNumber->asInteger());
            for (const QString& f : textFields)
                dest->fieldByName(f)->setAsString(from->fieldByName(f)->asString());
        });
    });
}

void TCopylivres::copiereleve()
{
    copyNumbered(pages[0], {QStringLiteral("NOM"), QStringLiteral("PRENOM"), QStringLiteral("CLASSE")});
}

void TCopylivres::copier1()
{
    copyNumbered(pages[1], {QStringLiteral("TITRE"), QStringLiteral("AUTEUR"), QStringLiteral("EDITEUR"), QStringLiteral("GENRE"),
                  QStringLiteral("NIVEAU"), QStringLiteral("MOTCLE1"), QStringLiteral("MOTCLE2"),
                  QStringLiteral("MOTCLE3"), QStringLiteral("MOTCLE4"), QStringLiteral("ACHAT"), QStringLiteral("ETAT")});
}

void TCopylivres::copierdoc()
{
    copyNumbered(pages[2], {QStringLiteral("SUJET"), QStringLiteral("DOCUMENT"), QStringLiteral("NUMERO"),
                  QStringLiteral("NIVEAUMIC"), QStringLiteral("CODEMICRO"), QStringLiteral("CODEICEM")});
}

// Loans keep every value: each declared field takes its namesake's edit text.
void TCopylivres::copierlecteur()
{
    lecteurdestination->last();
    lecteurdestination->appendCard([&] {
        for (int i = 0; i < lecteurdestination->fieldCount(); ++i)
            lecteurdestination->field(i)->setAsString(lecteurorigine->field(i)->editText());
    });
}
