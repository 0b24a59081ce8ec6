#pragma once
// Keyboard services of the old platform: the state of every key by virtual-key code, the
// accelerator test of captions, and the focus moves between sibling controls with arrow keys.
#include <QChar>
#include <QString>
#include <array>
#include <cstdint>

class QKeyEvent;
class QWidget;

namespace zuk {

// Virtual-key codes.
inline constexpr int VkTab = 0x09;
inline constexpr int VkReturn = 0x0D;
inline constexpr int VkShift = 0x10;
inline constexpr int VkControl = 0x11;
inline constexpr int VkMenu = 0x12;
inline constexpr int VkEscape = 0x1B;
inline constexpr int VkSpace = 0x20;
inline constexpr int VkLeft = 0x25;
inline constexpr int VkUp = 0x26;
inline constexpr int VkRight = 0x27;
inline constexpr int VkDown = 0x28;

// Virtual-key code of a Qt key, 0 when it has none.
int virtualKey(int qtKey);

using KeyboardState = std::array<uint8_t, 256>;

// Starts following key presses and releases application-wide (idempotent); the state is
// known from then on. Controls that read the state call it when created.
void trackKeyboard();
// Bit 7 of a key's byte is set while the key is down.
KeyboardState keyboardState();
// Forgets every key held (as after the application loses the keyboard).
void clearKeyboardState();

// True when `key` is the character after the first "&" of `caption`, without regard to case.
bool isAccel(QChar key, const QString& caption);

// The accelerator character of a caption (after its first "&"), null when it has none.
QChar accelChar(const QString& caption);

// Moves the focus from `from` to its next (or previous) sibling that is visible, enabled and
// takes the focus, tab stops not considered, in the parent's focus order and wrapping around.
// Returns false when there is none.
bool focusSibling(QWidget* from, bool forward);

// The window's arrow-key handling: right and down go to the next sibling, left and up to the
// previous one. Returns true when the key was an arrow and was used.
bool handleArrowFocus(QWidget* from, const QKeyEvent* event);

// True when the widget can take the focus: it and its parents are visible and enabled.
bool canFocus(const QWidget* widget);

} // namespace zuk
