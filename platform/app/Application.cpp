/*
 * Runs code behind one pair of catch clauses and turns whatever escapes into a modal box. Event
 * delivery, through notify(), and explicit calls, through guarded(), both end in runGuarded(),
 * which picks the box by the kind of exception. The boxes meet in showBox(), which reads the
 * shared title as it opens, so a new title shows from the next box on.
 */
#include "platform/app/Application.h"

#include "platform/app/Boxes.h"
#include "platform/core/Exception.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace zuk {

namespace {

QString& titleStore()
{
    static QString title;
    return title;
}

// Runs `work`, showing the error box for anything it throws; false when it threw.
template <class Work>
bool runGuarded(Work&& work)
{
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        showException(e);
    } catch (...) {
        showUnknownException();
    }
    return false;
}

void showBox(QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, applicationTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
    fitTitle(box);
    box.exec();
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    const QLocale french(QLocale::French, QLocale::France);
    QLocale::setDefault(french);
    auto* qtbase = new QTranslator(this);
    if (qtbase->load(french, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtbase);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    runGuarded([&] { handled = QApplication::notify(receiver, event); });
    // Still false when the handler threw, so Qt is told that the event was not handled.
    return handled;
}

void setApplicationTitle(const QString& title)
{
    titleStore() = title;
}

QString applicationTitle()
{
    // Tests for null, not for empty: a non-null empty title counts as set.
    return titleStore().isNull() ? QCoreApplication::applicationName() : titleStore();
}

void showException(const std::exception& error)
{
    // An Exception carries its text as a QString; what() of other exceptions is read as UTF-8.
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        showBox(QMessageBox::Critical, own->message());
    else
        showBox(QMessageBox::Critical, QString::fromUtf8(error.what()));
}

void showUnknownException()
{
    showBox(QMessageBox::Critical, QStringLiteral("Erreur inattendue"));
}

bool guarded(const std::function<void()>& work)
{
    return runGuarded(work);
}

void showMessage(const QString& text)
{
    showBox(QMessageBox::NoIcon, text);
}

} // namespace zuk
