#pragma once

#include <QWidget>

#include <array>

class QToolButton;

namespace zuva {

// The row buttons under a child grid, in the usual order of a record navigator: insert,
// delete, edit, post, cancel, refresh. It has no buttons to move between rows; the grid does
// that. The owner enables the buttons and acts on triggered().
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

    // The German name of the button: "Einfügen", "Löschen", "Bearbeiten", "Speichern",
    // "Abbrechen", "Aktualisieren".
    static QString actionName(Action action);

signals:
    void triggered(zuva::RowNavigator::Action action);

private:
    static constexpr std::size_t ActionCount = 6;
    std::array<QToolButton *, ActionCount> m_buttons{};
};

} // namespace zuva
