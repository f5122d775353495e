#pragma once

#include "FieldTable.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace zuva {

class DatasetRecord;
class PresetCombo;
class PresetQuery;

// Makes the editor's bound inputs and their preset combos from the field table and keeps them in
// step with the dataset record: what the user types goes into the record, and every change of
// the record reaches the inputs of its column (the typed one excepted, which already shows it).
// It lays the inputs out panel by panel; the window arranges the panels on its pages.
class FieldForm : public QObject
{
    Q_OBJECT

public:
    // Creates every input and combo, in the order of the field table, as children of `owner`.
    FieldForm(DatasetRecord &record, QWidget *owner);

    // One panel of a page: a titled group or a plain frame holding its blocks side by side.
    QWidget *buildPanel(EditorPage page, const QString &panel, QWidget *parent);
    // Puts `widget` at the end of the row of the input of `column` on `page` (a panel's button).
    void addToRow(EditorPage page, const QString &column, QWidget *widget);

    // The input of `column` on `page` (a number input or a text input), or null.
    QLineEdit *input(EditorPage page, const QString &column) const;
    // The caption label of the row of `column` on `page`, or null.
    QWidget *caption(EditorPage page, const QString &column) const;
    // Every preset combo in creation order.
    const QList<PresetCombo *> &combos() const { return m_combos; }
    PresetCombo *combo(const QString &column) const;

    // Reads the presets of every combo (hiding those without presets) and gives every input its
    // column name as tooltip.
    void InitVorgabewerte(PresetQuery &query);
    // Shows the record's values in every input and the matching preset in every combo.
    void showAll();

signals:
    // The user changed `column` through its input or its preset combo; the record holds the value.
    void columnEdited(const QString &column);
    // The user left the number input of `column`.
    void inputLeft(const QString &column);

private:
    struct Entry
    {
        const EditorField *field;
        QLineEdit *input;
        PresetCombo *combo;
        QLabel *caption = nullptr;
        QGridLayout *grid = nullptr;
        int gridRow = 0;
        int gridOffset = 0;
    };

    void createEntry(const EditorField &field, QWidget *owner);
    void showColumn(const QString &column);
    void showEntry(const Entry &entry);
    const Entry *find(EditorPage page, const QString &column) const;

    DatasetRecord &m_record;
    std::vector<Entry> m_entries;
    QHash<QString, QList<int>> m_byColumn;
    QList<PresetCombo *> m_combos;
};

} // namespace zuva
