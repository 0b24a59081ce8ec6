/*
 * Opens a help file for a context number and makes F1 find that number from the widget under
 * focus. setHelpContext() stores the number as a dynamic property and installs one
 * application-wide filter; on F1 the filter climbs the parents until helpContext() is not 0, then
 * calls showHelp(). File name and viewer live in one shared state.
 */
#include "platform/app/Help.h"

#include "platform/app/Application.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>
#include <QWidget>

namespace zuk {

namespace {

const char* const kContextProperty = "zukHelpContext";

struct HelpState {
    QString file;
    // The default viewer passes on the path alone and leaves the context number unused.
    HelpViewer viewer = [](const QString& path, int) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
};

HelpState& state()
{
    static HelpState s;
    return s;
}

// Turns F1 into showHelp with the context of the nearest widget, from the one with the focus up.
class F1Filter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        // A receiver that is not a widget casts to null and skips the loop. The climb does not
        // stop at a window, so a dialog can use its parent's context.
        for (auto* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget()) {
            if (const int context = helpContext(w)) {
                showHelp(context);
                return true;
            }
        }
        return false;
    }
};

void installF1Filter()
{
    // Without an application object nothing is installed, and the next setHelpContext() tries
    // again.
    static F1Filter* filter = nullptr;
    if (!filter && qApp) {
        filter = new F1Filter(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace

void setHelpFile(const QString& fileName)
{
    state().file = fileName;
}

QString helpFile()
{
    return state().file;
}

void showHelp(int context)
{
    const QString name = state().file;
    if (name.isEmpty()) {
        showMessage(QStringLiteral("Aucun fichier d'aide n'est défini."));
        return;
    }
    // A relative name is resolved against the directory current at this call, not at
    // setHelpFile().
    const QFileInfo info(QDir::current(), name);
    if (!info.isFile() || !state().viewer(info.absoluteFilePath(), context))
        showMessage(QStringLiteral("Impossible d'afficher l'aide : le fichier « %1 » est introuvable ou ne peut pas être ouvert.")
                        .arg(name));
}

void setHelpContext(QWidget* widget, int context)
{
    installF1Filter();
    widget->setProperty(kContextProperty, context);
}

int helpContext(const QWidget* widget)
{
    // An unset property converts to 0, which is why 0 means no context.
    return widget->property(kContextProperty).toInt();
}

void setHelpViewer(HelpViewer viewer)
{
    state().viewer = std::move(viewer);
}

} // namespace zuk
