#pragma once
// What every message box of the programs and of the suite library shares.
class QMessageBox;

namespace zuk {

// Widens `box`, before it is shown, so that a window manager's title bar shows its whole title
// beside the bar's icon and buttons; never wider than the box's screen.
void fitTitle(QMessageBox& box);

} // namespace zuk
