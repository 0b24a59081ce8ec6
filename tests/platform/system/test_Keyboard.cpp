/*
 * Checks caption accelerators, the table of pressed keys, and moving the focus with the arrow
 * keys. The key table is fed by events sent to a real widget, while the focus tests hand a key
 * event straight to the handler and then look at which widget has the focus.
 */
#include "platform/system/Keyboard.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(Keyboard, AcceleratorIsTheCharacterAfterTheFirstAmpersand)
{
    // In "a&&b" the character after the first ampersand is itself an ampersand, so that is the
    // key. In "fin&" nothing follows, so no key matches.
    const struct {
        QChar key;
        const char* caption;
        bool accel;
    } cases[] = {
        {'N', "&Nom", true},         {'n', "&Nom", true}, // case does not matter
        {'o', "N&om", true},         {'N', "Nom", false},
        {'m', "&No&m", false},       // only the first "&" counts
        {'&', "a&&b", true},         {'x', "fin&", false},
        {QChar(0xC9), "&éditer", true}, // accented letters compare without case too
    };
    for (const auto& c : cases)
        EXPECT_EQ(zuk::isAccel(c.key, QString::fromUtf8(c.caption)), c.accel) << c.caption << " " << int(c.key.unicode());
}

TEST(Keyboard, StateFollowsPressesAndReleases)
{
    zuk::trackKeyboard();
    // The key table is shared by the whole program; clearing it keeps keys from earlier tests out
    // of the checks.
    zuk::clearKeyboardState();
    QWidget w;
    w.show();
    QTest::keyPress(&w, Qt::Key_Right);
    // Bit 0x80 of an entry is set while the key is held down.
    EXPECT_TRUE(zuk::keyboardState()[zuk::VkRight] & 0x80);
    EXPECT_FALSE(zuk::keyboardState()[zuk::VkLeft] & 0x80);
    QTest::keyRelease(&w, Qt::Key_Right);
    EXPECT_FALSE(zuk::keyboardState()[zuk::VkRight] & 0x80);
    QTest::keyPress(&w, Qt::Key_A);
    EXPECT_TRUE(zuk::keyboardState()[0x41] & 0x80);
    // Leaves no key marked as held for whatever runs next.
    QTest::keyRelease(&w, Qt::Key_A);
}

// Builds four sibling buttons plus a nested one, and offers a helper that sends one arrow key. The
// window owns the widgets through Qt's parent links, so the pointers here are not deleted by hand.
class ArrowFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(200, 200);
        for (int i = 0; i < 4; ++i) {
            auto* b = new QPushButton(QString::number(i), &window);
            b->setFocusPolicy(i == 1 ? Qt::ClickFocus : Qt::StrongFocus); // no tab stop: still reached
            buttons.append(b);
        }
        inner = new QWidget(&window);
        innerChild = new QPushButton("x", inner); // not a sibling
        window.show();
        window.activateWindow();
        // QApplication::focusWidget() only reports a widget of the active window, so the tests
        // cannot start before the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget* pressArrow(QWidget* from, Qt::Key key)
    {
        from->setFocus();
        QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier);
        zuk::handleArrowFocus(from, &ev);
        return QApplication::focusWidget();
    }

    QWidget window;
    QList<QPushButton*> buttons;
    QWidget* inner = nullptr;
    QPushButton* innerChild = nullptr;
};

TEST_F(ArrowFocus, MovesAmongSiblingsBothWaysAndWraps)
{
    EXPECT_EQ(pressArrow(buttons[0], Qt::Key_Right), buttons[1]);
    EXPECT_EQ(pressArrow(buttons[1], Qt::Key_Down), buttons[2]);
    EXPECT_EQ(pressArrow(buttons[2], Qt::Key_Left), buttons[1]);
    // Going back from the first button wraps to the last one. The button nested in inner, though
    // created later, is not part of the round.
    EXPECT_EQ(pressArrow(buttons[0], Qt::Key_Up), buttons[3]);
    EXPECT_EQ(pressArrow(buttons[3], Qt::Key_Right), buttons[0]);
}

TEST_F(ArrowFocus, SkipsDisabledAndHiddenSiblings)
{
    buttons[1]->setEnabled(false);
    buttons[2]->hide();
    EXPECT_EQ(pressArrow(buttons[0], Qt::Key_Right), buttons[3]);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // A key that is not an arrow is reported as not handled.
    EXPECT_FALSE(zuk::handleArrowFocus(buttons[0], &other));
}

} // namespace
