/*
 * Builds a row of tool buttons from one table and ties them to the dataset behind a data source.
 * Signals from the link lead to updateButtons(), which enables each button from the dataset's
 * state. A click goes the other way: btnClick() runs act() under guarded() and emits clicked() if
 * that succeeded. The buttons are stored by the bit position of their flag, so the table, the
 * flags and the array size have to change together.
 */
#include "platform/widgets/DBNavigator.h"

#include "platform/app/Application.h"
#include "platform/data/DataSource.h"
#include "platform/data/Selection.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace zuk {

namespace {

struct ButtonInfo {
    NavButton which;
    const char* name;
    const char* hint;
};

// The order of the rows is the order of the buttons from left to right. Each flag needs its row:
// without one its place in m_buttons stays null, and updateButtons() would call through it. The
// names become object names, and the hints are read as UTF-8.
const ButtonInfo kInfo[DBNavigator::kButtonCount] = {
    {NavButton::First, "First", "Premier enregistrement"},
    {NavButton::Prior, "Prior", "Enregistrement précédent"},
    {NavButton::Next, "Next", "Enregistrement suivant"},
    {NavButton::Last, "Last", "Dernier enregistrement"},
    {NavButton::Insert, "Insert", "Insérer enregistrement"},
    {NavButton::Delete, "Delete", "Supprimer enregistrement"},
    {NavButton::Edit, "Edit", "Modifier enregistrement"},
    {NavButton::Post, "Post", "Valider modifications"},
    {NavButton::Cancel, "Cancel", "Annuler modifications"},
    {NavButton::Refresh, "Refresh", "Rafraîchir données"},
};

// Expects exactly one flag: Delete, 0x020, gives 5. A value of 0 would give 32, far outside the
// array of ten.
int indexOf(NavButton which)
{
    return qCountTrailingZeroBits(uint(which));
}

// Glyphs drawn on a 16 × 16 grid in the pen's colour.
void drawGlyph(QPainter& p, NavButton which)
{
    const QColor ink = p.pen().color();
    auto shape = [&](std::initializer_list<QPointF> points) {
        QPainterPath path;
        path.addPolygon(QPolygonF(points));
        path.closeSubpath();
        p.fillPath(path, ink);
    };
    // The tip's side sets the direction: a tip at 5 with its base at 11 points left, a tip at 11
    // with its base at 5 points right.
    auto triangle = [&](qreal tipX, qreal baseX) { shape({{tipX, 8}, {baseX, 3}, {baseX, 13}}); };
    auto bar = [&](qreal x) { p.fillRect(QRectF(x, 3, 2, 10), ink); };
    auto dash = [&] { p.fillRect(QRectF(3, 7, 10, 2), ink); };
    switch (which) {
    case NavButton::First: bar(3); triangle(5, 12); break;
    case NavButton::Prior: triangle(5, 11); break;
    case NavButton::Next: triangle(11, 5); break;
    case NavButton::Last: triangle(11, 4); bar(11); break;
    case NavButton::Insert: bar(7); dash(); break;
    case NavButton::Delete: dash(); break;
    case NavButton::Edit: shape({{8, 3}, {13, 12}, {3, 12}}); break;
    case NavButton::Post: p.drawPolyline(QPolygonF({{3, 8}, {6.5, 12}, {13, 4}})); break;
    case NavButton::Cancel: p.drawLine(QPointF(4, 4), QPointF(12, 12)); p.drawLine(QPointF(12, 4), QPointF(4, 12)); break;
    // Angles are in sixteenths of a degree and run counter-clockwise: the arc goes from the top
    // round to the right side, leaving the upper right quarter open for the arrowhead at its
    // start.
    case NavButton::Refresh: p.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 270 * 16); shape({{8, 1}, {11, 3}, {8, 5.5}}); break;
    }
}

// Draws the disabled picture too, so that Qt does not derive one from the normal picture. Post and
// Cancel have their own colours only while enabled; greyed out they use the palette like the rest.
QIcon glyphIcon(NavButton which, const QPalette& palette)
{
    QIcon icon;
    for (auto mode : {QIcon::Normal, QIcon::Disabled}) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const auto group = mode == QIcon::Normal ? QPalette::Active : QPalette::Disabled;
        QColor ink = palette.color(group, QPalette::ButtonText);
        if (which == NavButton::Post)
            ink = mode == QIcon::Normal ? QColor(0, 128, 0) : ink;
        else if (which == NavButton::Cancel)
            ink = mode == QIcon::Normal ? QColor(160, 0, 0) : ink;
        p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        drawGlyph(p, which);
        // Painting has to end before the icon takes its copy of the pixmap.
        p.end();
        icon.addPixmap(pixmap, mode);
    }
    return icon;
}

} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const ButtonInfo& info : kInfo) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(info.name));
        b->setToolTip(QString::fromUtf8(info.hint));
        b->setIcon(glyphIcon(info.which, palette()));
        // A click leaves the keyboard focus where it was, for instance in the edit being typed in.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const NavButton which = info.which;
        connect(b, &QToolButton::clicked, this, [this, which] { btnClick(which); });
        row->addWidget(b);
        m_buttons[indexOf(which)] = b;
    }
    connect(&m_link, &FieldLink::dataChanged, this, &DBNavigator::updateButtons);
    connect(&m_link, &FieldLink::editingChanged, this, &DBNavigator::updateButtons);
    updateButtons();
}

void DBNavigator::setVisibleButtons(NavButtons buttons)
{
    // Relies on m_visible starting with all the flags, which matches the buttons as the
    // constructor makes them.
    if (buttons == m_visible)
        return;
    m_visible = buttons;
    for (const ButtonInfo& info : kInfo)
        button(info.which)->setVisible(buttons.testFlag(info.which));
}

QToolButton* DBNavigator::button(NavButton which) const
{
    return m_buttons[indexOf(which)];
}

// Moves are enabled away from the start and the end; a read-only dataset offers no editing,
// but a selection still lets cards be dropped from it.
void DBNavigator::updateButtons()
{
    Dataset* set = m_link.dataSet();
    // With no dataset or a closed one this is false, and the tests below stop at it before they
    // touch the pointer; all the buttons are then disabled.
    const bool active = set && set->isOpen();
    const bool editing = active && set->isEditing();
    const bool canModify = active && !set->isReadOnly();
    const bool canDrop = active && (canModify || qobject_cast<Selection*>(set)) && !set->isEmpty();
    const bool up = active && !set->bof();
    const bool down = active && !set->eof();
    // For a writable dataset in browse state, with bof() true and eof() false, First, Prior, Post
    // and Cancel are off and the others on, Delete only if there is a record. Once editing starts,
    // Edit goes off and Post and Cancel come on.
    const std::pair<NavButton, bool> rules[] = {
        {NavButton::First, up},          {NavButton::Prior, up},
        {NavButton::Next, down},         {NavButton::Last, down},
        {NavButton::Insert, canModify},  {NavButton::Delete, canDrop},
        {NavButton::Edit, canModify && !editing},
        {NavButton::Post, canModify && editing},
        {NavButton::Cancel, canModify && editing},
        {NavButton::Refresh, active},
    };
    for (const auto& [which, enabled] : rules)
        button(which)->setEnabled(enabled);
}

// A missing dataset or a declined deletion makes act() return normally, so neither counts as a
// failure.
void DBNavigator::btnClick(NavButton which)
{
    if (guarded([this, which] { act(which); }))
        emit clicked(which);
}

// The enabled state is not looked at here: btnClick() called from code reaches the dataset even
// when the button is greyed out.
void DBNavigator::act(NavButton which)
{
    Dataset* set = m_link.dataSet();
    if (!set)
        return;
    switch (which) {
    case NavButton::First: set->first(); break;
    case NavButton::Prior: set->prior(); break;
    case NavButton::Next: set->next(); break;
    case NavButton::Last: set->last(); break;
    case NavButton::Insert: set->append(); break;
    case NavButton::Edit: set->edit(); break;
    case NavButton::Post: set->post(); break;
    case NavButton::Cancel: set->cancel(); break;
    case NavButton::Refresh: set->refresh(); break;
    case NavButton::Delete:
        // No is the default button, and any answer but Yes keeps the record. With m_confirmDelete
        // off the question is skipped and the deletion follows at once.
        if (m_confirmDelete
            && QMessageBox::question(window(), QStringLiteral("Confirmation"), QStringLiteral("Supprimer l'enregistrement ?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                   != QMessageBox::Yes)
            return;
        set->deleteRecord();
        break;
    }
}

} // namespace zuk
