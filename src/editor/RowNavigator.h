#pragma once

#include <QWidget>

#include <array>

class QToolButton;

namespace zuva {

// The row buttons under a child grid, in the usual order of a record navigator: insert,
// delete, edit, post, cancel, refresh. It has no buttons to move between rows; the grid does
// that. The owner enables the buttons and acts on triggered(). Each button is named for what it
// does to the row ("Zeile hinzufügen"), and after the grid it belongs to, so that a screen reader
// tells the buttons of two grids, and the window's own "Abbrechen", apart.
class RowNavigator : public QWidget
{
    Q_OBJECT

public:
    enum class Action { Insert, Delete, Edit, Post, Cancel, Refresh };
    Q_ENUM(Action)

    explicit RowNavigator(QWidget *parent = nullptr);

    void setActionEnabled(Action action, bool enabled);
    bool isActionEnabled(Action action) const;
    QToolButton *button(Action action) const;

    // Names the navigator and its buttons after the grid: "<grid>: Zeile hinzufügen".
    void setGridName(const QString &grid);

    // What the button does to the row, as its tooltip says: "Zeile hinzufügen", "Zeile
    // löschen", "Zeile bearbeiten", "Zeile speichern", "Zeile verwerfen", "Zeilen neu lesen".
    static QString actionName(Action action);

signals:
    void triggered(zuva::RowNavigator::Action action);

private:
    static constexpr std::size_t ActionCount = 6;
    std::array<QToolButton *, ActionCount> m_buttons{};
};

} // namespace zuva
