/*
 * Builds a strip of tool buttons, one per entry of Buttons and in that order, and keeps each in
 * m_buttons at its Action's value; every click is passed on as triggered() with that action.
 * setGridName renames the strip and every button by putting the grid's name in front, and
 * actionName looks up the plain name in the same table. The buttons must exist before the enabling
 * and lookup methods are used, which the constructor ensures.
 */
#include "RowNavigator.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace zuva {

namespace {

struct ButtonDescription
{
    RowNavigator::Action action;
    const char *name;
    const char *glyph; // the picture on the button: short, and the same in every style
};

constexpr ButtonDescription Buttons[] = {
    {RowNavigator::Action::Insert, "Zeile hinzufügen", "+"},
    {RowNavigator::Action::Delete, "Zeile löschen", "−"},
    {RowNavigator::Action::Edit, "Zeile bearbeiten", "✎"},
    {RowNavigator::Action::Post, "Zeile speichern", "✔"},
    {RowNavigator::Action::Cancel, "Zeile verwerfen", "✖"},
    {RowNavigator::Action::Refresh, "Zeilen neu lesen", "↻"},
};

// Insert is 0 and Refresh 5, so the six actions fill m_buttons, whose size ActionCount is also
// six, exactly.
std::size_t slot(RowNavigator::Action action)
{
    return static_cast<std::size_t>(action);
}

} // namespace

RowNavigator::RowNavigator(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const ButtonDescription &kind : Buttons) {
        auto *button = new QToolButton(this);
        const QString name = QString::fromUtf8(kind.name);
        button->setText(QString::fromUtf8(kind.glyph));
        button->setToolTip(name);
        button->setAccessibleName(name);
        // The grid keeps the focus, so a row being typed is not left by pressing a button.
        button->setFocusPolicy(Qt::NoFocus);
        // Twice the line height keeps one-character glyphs from making narrow buttons: a line
        // height of 16 px gives a minimum of 32 px.
        button->setMinimumWidth(button->fontMetrics().height() * 2);
        // The action is captured by value, so each button emits its own Action and not the loop's
        // last one.
        connect(button, &QToolButton::clicked, this, [this, action = kind.action] { emit triggered(action); });
        m_buttons[slot(kind.action)] = button;
        row->addWidget(button);
    }
    row->addStretch(1);
    setAccessibleName(QStringLiteral("Navigator"));
}

void RowNavigator::setGridName(const QString &grid)
{
    // An empty grid name gives no prefix, so the names fall back to "Navigator" and "Zeile
    // hinzufügen"; a grid named "Bebauung" gives "Bebauung: Zeile hinzufügen".
    const QString prefix = grid.isEmpty() ? QString() : grid + QStringLiteral(": ");
    setAccessibleName(prefix + QStringLiteral("Navigator"));
    for (const ButtonDescription &kind : Buttons)
        m_buttons[slot(kind.action)]->setAccessibleName(prefix + QString::fromUtf8(kind.name));
}

void RowNavigator::setActionEnabled(Action action, bool enabled)
{
    m_buttons[slot(action)]->setEnabled(enabled);
}

bool RowNavigator::isActionEnabled(Action action) const
{
    return m_buttons[slot(action)]->isEnabled();
}

QToolButton *RowNavigator::button(Action action) const
{
    return m_buttons[slot(action)];
}

QString RowNavigator::actionName(Action action)
{
    for (const ButtonDescription &kind : Buttons) {
        if (kind.action == action)
            return QString::fromUtf8(kind.name);
    }
    // An action not in Buttons gives an empty name.
    return {};
}

} // namespace zuva
