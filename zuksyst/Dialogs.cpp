/*
 * Shows the suite's windows: the dialog that chooses the current base, a two-line message and a
 * logo that closes by itself. The public functions at the end first check that the host runs a
 * QApplication and otherwise return without showing a window. In the dialog, a listed row and a
 * browsed folder both end in take(), which tests the base, writes it to the settings and only then
 * closes the dialog as accepted. The logo is the one window that nobody waits for: a timer closes
 * it.
 */
#include "zuksyst/Dialogs.h"

#include "platform/app/Boxes.h"
#include "platform/core/Exception.h"
#include "zuksyst/Suite.h"
#include "zuksyst/Text.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace zuksyst {

namespace {

const QString kChoiceTitle = QStringLiteral("Choix de la base");

// Why `base` cannot be the current one, or an empty text.
QString refusal(const Base& base)
{
    if (!fitsText(base.name))
        return QStringLiteral("Le nom de la base « %1 » est trop long ou contient un caractère que la suite ne sait pas transmettre.")
            .arg(base.name);
    // The programs receive these paths as texts with a one-byte length, so each must fit whole.
    // The longest file name, document.dbf, has 12 characters: with the separator, a folder path of
    // 242 characters gives 255 and passes, one of 243 is refused.
    for (const char* file : kTableFiles)
        if (!fitsText(tablePath(base, QString::fromLatin1(file))))
            return QStringLiteral("Le chemin des fiches de la base « %1 » (%2) dépasse 255 caractères ou contient un "
                                  "caractère que la suite ne sait pas transmettre. Placez la base dans un dossier au "
                                  "chemin plus court.")
                .arg(base.name, QDir::toNativeSeparators(base.folder));
    return {};
}

// One of the four tables is enough. tablePath() looks only at the folder here, hence the empty
// name, and it also finds LIVRES.DBF for livres.dbf.
bool holdsABase(const QString& folder)
{
    for (const char* file : kTableFiles)
        if (QFileInfo::exists(tablePath({QString(), folder}, QString::fromLatin1(file))))
            return true;
    return false;
}

// A name for a new base in `folder`: the folder's name, made unique among the known bases.
Base newBase(const QString& folder, const QList<Base>& known)
{
    // The root directory has no name of its own, so it gets "Base".
    const QString stem = QDir(folder).dirName().isEmpty() ? QStringLiteral("Base") : QDir(folder).dirName();
    QString name = stem;
    for (int n = 2;; ++n) {
        bool taken = false;
        // Case is ignored because makeCurrent() compares names that way: a name differing only in
        // case would count as listed, and the new folder would not be written. With "ecole" known,
        // a folder Ecole becomes "Ecole (2)", then "Ecole (3)" if that is taken too.
        for (const Base& b : known)
            taken = taken || b.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!taken)
            return {name, folder};
        name = QStringLiteral("%1 (%2)").arg(stem).arg(n);
    }
}

class ChoiceDialog : public QDialog {
public:
    explicit ChoiceDialog(QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("choixBase"));
        setWindowTitle(kChoiceTitle);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Choisissez la base sur laquelle travailler :"), this));
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("bases"));
        layout->addWidget(m_list);
        auto* buttons = new QDialogButtonBox(this);
        auto* choose = buttons->addButton(QStringLiteral("Choisir"), QDialogButtonBox::AcceptRole);
        choose->setObjectName(QStringLiteral("choisir"));
        auto* other = buttons->addButton(QStringLiteral("Autre dossier…"), QDialogButtonBox::ActionRole);
        other->setObjectName(QStringLiteral("autreDossier"));
        auto* cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("annuler"));
        layout->addWidget(buttons);

        m_bases = knownBases();
        const Base current = currentBase();
        for (const Base& b : m_bases) {
            auto* item = new QListWidgetItem(
                QStringLiteral("%1 — %2").arg(b.name, QDir::toNativeSeparators(b.folder)), m_list);
            // An exact comparison is enough: currentBase() returns the name as spelt in the list,
            // not as spelt in the Base key.
            if (b.name == current.name)
                m_list->setCurrentItem(item);
        }
        if (!m_list->currentItem() && m_list->count() > 0)
            m_list->setCurrentRow(0);
        // With no base listed, only another folder or cancelling remains possible.
        choose->setEnabled(m_list->count() > 0);

        // Not connected to accept(): the base may still be refused, and the dialog must then stay
        // open for another choice.
        connect(choose, &QPushButton::clicked, this, [this] { chooseListed(); });
        connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { chooseListed(); });
        connect(other, &QPushButton::clicked, this, [this] { chooseFolder(); });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        resize(480, 300);
    }

private:
    void chooseListed()
    {
        // The row is -1 when no line is current.
        const int row = m_list->currentRow();
        if (row >= 0 && row < m_bases.size())
            take(m_bases[row]);
    }

    void chooseFolder()
    {
        // Browsing starts from the current base's folder, or from the suite directory if that
        // folder is gone, or from the home directory if both are missing.
        QString start = currentBase().folder;
        if (!QFileInfo(start).isDir())
            start = QFileInfo(suiteDir()).isDir() ? suiteDir() : QDir::homePath();
        QFileDialog dialog(this, QStringLiteral("Dossier contenant la base"), start);
        dialog.setObjectName(QStringLiteral("dossierBase"));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        const QString folder = QDir::cleanPath(dialog.selectedFiles().first());
        // A folder already listed keeps its name instead of getting a second entry. QDir objects
        // are compared, not strings, so two spellings of one directory match.
        for (const Base& b : m_bases)
            if (QDir(b.folder) == QDir(folder))
                return take(b);
        if (!holdsABase(folder)) {
            QMessageBox::warning(this, kChoiceTitle,
                                 QStringLiteral("Le dossier « %1 » ne contient pas de base (livres.dbf, eleves.dbf, "
                                                "document.dbf, lecteur.dbf).")
                                     .arg(QDir::toNativeSeparators(folder)));
            return;
        }
        take(newBase(folder, m_bases));
    }

    // The test comes before the write, so a refused base leaves the settings untouched. After a
    // refusal or a failed write the dialog stays open; accept() comes last because chooseBase()
    // returns true only for a base that has been recorded.
    void take(const Base& base)
    {
        if (const QString why = refusal(base); !why.isEmpty()) {
            QMessageBox::warning(this, kChoiceTitle, why);
            return;
        }
        try {
            makeCurrent(base);
        } catch (const zuk::Exception& e) {
            QMessageBox::critical(this, kChoiceTitle, e.message());
            return;
        }
        accept();
    }

    // Owned by the dialog, its parent.
    QListWidget* m_list;
    // Same order as the rows of m_list: chooseListed() uses the row number as an index here, so
    // the list must not be sorted or filtered on its own.
    QList<Base> m_bases;
};

// The suite's logo: an open book on a blue card with the suite's name. It takes neither the focus
// nor a click: a click on it reaches the window beneath.
class LogoWindow : public QWidget {
public:
    LogoWindow()
        : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                               | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput)
    {
        setObjectName(QStringLiteral("logoZuk"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The window has no parent to free it, so closing it must. showLogo() also relies on this
        // to see its pointer become null.
        setAttribute(Qt::WA_DeleteOnClose);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(320, 180);
        // On an available area of 1920 by 1080 at the origin, the centres are (959, 539) and (159,
        // 89), so the window goes to (800, 450).
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient back(0, 0, 0, height());
        back.setColorAt(0, QColor(40, 90, 160));
        back.setColorAt(1, QColor(20, 50, 100));
        p.fillRect(rect(), back);

        // Two pages and a spine.
        const QPointF spine(70, 55);
        // The sign of `side` mirrors one outline around the spine. The pages span x from 25 to 115
        // and end at y 125, clear of the texts that start at x 130 and y 140.
        for (int side : {-1, 1}) {
            QPainterPath page;
            page.moveTo(spine);
            page.cubicTo(spine + QPointF(side * 15, -12), spine + QPointF(side * 35, -12), spine + QPointF(side * 45, -4));
            page.lineTo(spine + QPointF(side * 45, 66));
            page.cubicTo(spine + QPointF(side * 35, 58), spine + QPointF(side * 15, 58), spine + QPointF(0, 70));
            page.closeSubpath();
            p.fillPath(page, QColor(250, 246, 230));
            p.setPen(QPen(QColor(120, 90, 40), 1.5));
            p.drawPath(page);
        }
        p.setPen(Qt::white);
        QFont big = font();
        big.setPointSize(26);
        big.setBold(true);
        p.setFont(big);
        p.drawText(QRect(130, 40, 180, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ZUK 11"));
        // Starts again from the widget's font, so that the bold does not carry over.
        QFont small = font();
        small.setPointSize(11);
        p.setFont(small);
        p.drawText(QRect(130, 90, 180, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("version " ZUK_VERSION));
        p.drawText(QRect(0, 140, width(), 30), Qt::AlignCenter, QStringLiteral("La bibliothèque de l'école"));
    }
};

bool haveWidgets()
{
    // Null without an application object, and also when the host has only a QCoreApplication or
    // QGuiApplication, with which no widget can be created.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

bool chooseBase()
{
    // The caller can't tell this from a cancelled choice; in both cases the current base stays.
    if (!haveWidgets())
        return false;
    ChoiceDialog dialog(QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

void showMessage(const QString& title, const QString& line1, const QString& line2)
{
    if (!haveWidgets())
        return;
    QMessageBox box(QMessageBox::Information, title, line1 + u'\n' + line2, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("messageZuk"));
    zuk::fitTitle(box);
    box.exec();
}

void showLogo()
{
    if (!haveWidgets())
        return;
    // Shared by all calls, so that a new logo replaces the one still shown. QPointer turns null
    // when the window is deleted, which avoids closing a freed window.
    static QPointer<LogoWindow> shown;
    if (shown)
        shown->close();
    shown = new LogoWindow;
    shown->show();
    // The timer is tied to this window and dies with it. If a second call comes after one second,
    // the first logo's timer can't close the new one, which gets its full 2.5 seconds. The host's
    // event loop must be running for the timer to fire.
    QTimer::singleShot(2500, shown.data(), &QWidget::close);
}

} // namespace zuksyst
