/*
 * Checks how zuk::Application and the message helpers speak to the user: an exception from an
 * event handler or from guarded work becomes an error box, a plain message a box without an icon.
 * A test that opens a box calls expectBox() first, because the box is modal and the test goes on
 * only after a button is pressed. The title is shared by the whole program, so the tests set it
 * through TitleGuard, which resets it at the end of the scope.
 */
#include "platform/app/Application.h"
#include "platform/core/Exception.h"

#include "BoxSeen.h"

#include <QEventLoop>
#include <QLocale>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

namespace {

// An object whose event handler runs `handler`, and notes whether the handler got to its end.
class Thrower : public QObject {
public:
    std::function<void()> handler;
    bool finished = false;

    bool event(QEvent* e) override
    {
        // Events that Qt sends on its own keep their usual handling; only a User event runs the
        // handler.
        if (e->type() != QEvent::User)
            return QObject::event(e);
        handler();
        // Reached only when handler() returns. A throw also skips the `return true` below, so the
        // false that the test expects from sendEvent() has to come from the application's
        // notify().
        finished = true;
        return true;
    }
};

// The destructor also runs when an ASSERT leaves the test early, so one test's title does not
// reach the next test.
struct TitleGuard {
    TitleGuard(const QString& title) { zuk::setApplicationTitle(title); }
    ~TitleGuard() { zuk::setApplicationTitle(QString()); }
};

} // namespace

TEST(Application, AnExceptionLeavingAHandlerShowsTheErrorBoxAndEndsOnlyThatHandler)
{
    TitleGuard title(QStringLiteral("Importer les livres"));
    struct Row { const char* name; std::function<void()> raise; QString message; };
    const Row rows[] = {
        {"platform error", [] { throw zuk::DatabaseError(QStringLiteral("Champ 'LIVRE1' non trouvé")); },
         QStringLiteral("Champ 'LIVRE1' non trouvé")},
        {"standard error", [] { throw std::runtime_error("échec d'écriture"); }, QStringLiteral("échec d'écriture")},
        {"anything else", [] { throw 42; }, QStringLiteral("Erreur inattendue")},
    };
    for (const Row& r : rows) {
        Thrower target;
        target.handler = r.raise;
        // A new record for each row, prepared before the event is sent, since the box opens and
        // closes inside sendEvent().
        auto seen = expectBox();
        QEvent event(QEvent::User);
        // sendEvent() delivers at once through the application's notify(), which must catch the
        // exception there and answer false.
        EXPECT_FALSE(QCoreApplication::sendEvent(&target, &event)) << r.name;
        EXPECT_FALSE(target.finished) << r.name;
        ASSERT_TRUE(seen->shown) << r.name;
        EXPECT_EQ(seen->title, QStringLiteral("Importer les livres")) << r.name;
        EXPECT_EQ(seen->text, r.message) << r.name;
        EXPECT_EQ(seen->icon, QMessageBox::Critical) << r.name;
        EXPECT_EQ(seen->buttons, QStringList{QStringLiteral("OK")}) << r.name;
    }
}

TEST(Application, TheEventLoopGoesOnAfterAFailedHandler)
{
    auto seen = expectBox();
    QEventLoop loop;
    bool later = false;
    QTimer::singleShot(0, [] { throw zuk::InOutError(QStringLiteral("Fichier introuvable")); });
    // Queued behind the failing timer, this one carries the quit(): loop.exec() returns only if
    // events are still delivered after the exception.
    QTimer::singleShot(0, [&] { later = true; loop.quit(); });
    loop.exec();
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->text, QStringLiteral("Fichier introuvable"));
    EXPECT_TRUE(later);
}

TEST(Application, GuardedRunsWorkUnderTheErrorBox)
{
    TitleGuard title(QStringLiteral("Copier"));
    int steps = 0;
    EXPECT_TRUE(zuk::guarded([&] { ++steps; }));
    EXPECT_EQ(steps, 1);

    auto seen = expectBox();
    EXPECT_FALSE(zuk::guarded([&] {
        // Counted before the throw, so steps goes from 1 to 2; the increment after the throw must
        // not be reached, or the check below would find 3.
        ++steps;
        throw zuk::ConvertError(QStringLiteral("'12,5' n'est pas une valeur entière correcte"));
        ++steps;
    }));
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, QStringLiteral("Copier"));
    EXPECT_EQ(seen->text, QStringLiteral("'12,5' n'est pas une valeur entière correcte"));
}

TEST(Application, PlainMessageBoxCarriesTheTitleAndLeavesCaptionsAlone)
{
    // Has to come before the guard, while no title is set; a title left behind by another test
    // would make it fail.
    EXPECT_EQ(zuk::applicationTitle(), QStringLiteral("test_app")) << "the application's name until set";
    TitleGuard title(QStringLiteral("Imprimer"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Caption"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Caption"));
    // The title must not be stored as Qt's display name, which Qt adds to window captions on some
    // platforms.
    EXPECT_TRUE(QGuiApplication::applicationDisplayName() != QStringLiteral("Imprimer"));

    auto seen = expectBox();
    zuk::showMessage(QStringLiteral("Ouverture annulée"));
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, QStringLiteral("Imprimer"));
    EXPECT_EQ(seen->text, QStringLiteral("Ouverture annulée"));
    EXPECT_EQ(seen->icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen->buttons, QStringList{QStringLiteral("OK")});
}

// The error box and the plain message box are wide enough for their title, however short their text.
TEST(Application, BoxesAreWideEnoughForTheirTitle)
{
    TitleGuard title(QStringLiteral("ZUK11-UTILITAIRES-IMPORTER DES ELEVES"));
    const std::function<void()> shows[] = {
        [] { zuk::showMessage(QStringLiteral("Fin")); },
        [] { zuk::showException(zuk::ConvertError(QStringLiteral("Non"))); },
    };
    for (const auto& show : shows) {
        auto seen = expectBox();
        show();
        ASSERT_TRUE(seen->shown);
        EXPECT_GE(seen->width, testutil::titleBarWidth(seen->title));
    }
}

TEST(Application, DialogButtonsAreInFrench)
{
    // This box is never shown, so it needs no expectBox(): its buttons have their texts as soon as
    // it is built.
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("?"), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(QLocale().language(), QLocale::French);
}
