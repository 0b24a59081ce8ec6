#pragma once
// The navigator: a row of buttons that move through the dataset of a data source and edit it.
// Buttons are enabled by the dataset's start and end flags and its state; delete asks first.
#include "platform/widgets/FieldLink.h"

#include <QFlags>
#include <QWidget>
#include <array>

class QToolButton;

namespace zuk {


enum class NavButton {
    First = 0x001,
    Prior = 0x002,
    Next = 0x004,
    Last = 0x008,
    Insert = 0x010,
    Delete = 0x020,
    Edit = 0x040,
    Post = 0x080,
    Cancel = 0x100,
    Refresh = 0x200,
};
Q_DECLARE_FLAGS(NavButtons, NavButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(NavButtons)

class DBNavigator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool confirmDelete READ confirmDelete WRITE setConfirmDelete)
public:
    static constexpr int kButtonCount = 10;
    static constexpr NavButtons kAllButtons = NavButtons::fromInt(0x3FF);

    explicit DBNavigator(QWidget* parent = nullptr);

    DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource* source) { m_link.setDataSource(source); }

    NavButtons visibleButtons() const { return m_visible; }
    void setVisibleButtons(NavButtons buttons);
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool confirm) { m_confirmDelete = confirm; }

    QToolButton* button(NavButton which) const;
    // Does what the button does (the delete confirmation included), as a click would.
    void btnClick(NavButton which);

signals:
    // After a button's action, whether or not the current card changed; not when it failed.
    void clicked(zuk::NavButton which);

private:
    void updateButtons();
    void act(NavButton which);

    FieldLink m_link; // without a field: follows the dataset only
    std::array<QToolButton*, kButtonCount> m_buttons{};
    NavButtons m_visible = kAllButtons;
    bool m_confirmDelete = true;
};

} // namespace zuk
