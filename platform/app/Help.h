#pragma once
// The application's help: a help file named by the program, opened by context number, and F1 on
// a widget (or any widget inside it) opening the help at that widget's context.
#include <QString>
#include <functional>

class QWidget;

namespace zuk {

void setHelpFile(const QString& fileName);
QString helpFile();

// Opens the help file at `context` when it exists and the system can show it; otherwise tells
// the user, in the plain message box, that the help cannot be shown.
void showHelp(int context);

// F1 pressed in `widget` or a child without a context of its own shows the help at `context`;
// 0 removes the widget's context.
void setHelpContext(QWidget* widget, int context);
int helpContext(const QWidget* widget);

// What shows an existing help file (the desktop's viewer by default); it returns false when it
// could not. Tests put a recorder here.
using HelpViewer = std::function<bool(const QString& path, int context)>;
void setHelpViewer(HelpViewer viewer);

} // namespace zuk
