#pragma once
// The application object: French dialogs, the application title, and the default error box that
// catches every exception escaping an event handler, so that none crosses Qt's event loop and a
// failure ends only the handler under way.
#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

namespace zuk {

class Application : public QApplication {
    Q_OBJECT
public:
    // Pins the locale to French and loads Qt's French translations ("Annuler", not "Cancel").
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The title of the error box and of the plain message box; window captions are not touched.
// Until set, the application's name.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// The default error box: a critical box titled with the application title, showing the
// exception's message, with one "OK" button. Returns when the user closes it.
void showException(const std::exception& error);
// The same for an exception of unknown type.
void showUnknownException();

// Runs `work`; if it throws, shows the error box and returns false. A window runs its creation
// handler this way, so that a failure ends the rest of the creation and the window still opens.
bool guarded(const std::function<void()>& work);

// The plain message box: the text, the application title, one "OK" button.
void showMessage(const QString& text);

} // namespace zuk
