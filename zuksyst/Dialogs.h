#pragma once
// The library's windows, shown with the host program's application object.
#include <QString>

namespace zuksyst {

// Lets the user choose the current base among the known ones or in another folder; true when a
// base was chosen, false when cancelled (the current base stays).
bool chooseBase();
void showMessage(const QString& title, const QString& line1, const QString& line2);
// Shows the suite's logo for a moment, without taking the focus or a click and without waiting.
void showLogo();

} // namespace zuksyst
