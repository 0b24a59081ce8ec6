#pragma once
// How a program's main window opens on its screen.
class QWidget;

namespace zuk {

// Shows `window` at its designed size (at least its minimum), centred in its screen's available
// area with its frame and title bar inside that area. A window whose content cannot fit there
// takes the whole area and its content scrolls.
void showMainWindow(QWidget* window);

} // namespace zuk
