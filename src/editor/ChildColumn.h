#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace zuva {

// One entry of a grid column's pick list: the text the user sees and the value stored.
struct PickEntry
{
    QString description;
    QVariant value;
};

// What a cell typed by the user becomes: a value for the column (null for an emptied cell), or
// the German reason why it is refused.
struct CellInput
{
    QVariant value;
    QString error;
};

// One column of a child table as its grid shows and edits it.
struct ChildColumn
{
    enum class Kind {
        Integer, // whole numbers: shares in percent, forecast years
        Real,    // numbers shown with `decimals` places and stored as typed
        Text
    };

    QString name{};  // column of the table
    QString title{}; // column title of the grid
    Kind kind = Kind::Text;
    int decimals = 0;
    // Integer columns: the values a user may type; stored values outside stay as they are.
    std::optional<qint64> minimum{};
    std::optional<qint64> maximum{};
    // The pick list: descriptions shown, values stored. A text column with a pick list takes
    // only its entries; a number column also takes a typed number. Empty: free entry.
    QList<PickEntry> pickList{};
    bool sumInFooter = false;
    bool boldTitle = false;
    // Width of the column in average characters; 0 sizes it to its title and pick list.
    int widthChars = 0;

    bool isNumber() const { return kind != Kind::Text; }
    // Position of the pick-list entry whose value equals `value`, or -1. Texts are matched
    // without regard to letter case, numbers by their value.
    int pickIndexOf(const QVariant &value) const;
    // The cell text: the pick-list description of a listed value, else the value itself in the
    // user's locale (integers without digit grouping, reals with `decimals` places and grouping).
    QString displayText(const QVariant &value) const;
    // A footer sum in the column's format.
    QString sumText(double sum) const;
    // Reads what the user typed into a cell of this column: a description of the pick list, a
    // number in the user's locale, or free text. An empty text empties the cell.
    CellInput read(const QString &text) const;
    // Brings a value given by a program (a number, a text, null) into the column's type; the
    // same checks as typed text. Used for values that do not come from typing.
    CellInput accept(const QVariant &value) const;

private:
    CellInput acceptNumber(double number, const QString &typed) const;
};

// A child table of a dataset (its rows carry the dataset's ID in the column ZUVA) and the
// columns its grid shows, in order. `key` names the column that addresses one row: "ID" where
// the table has one, else SQLite's "rowid".
struct ChildTable
{
    QString name{};
    QString key{};
    std::vector<ChildColumn> columns{};
};

} // namespace zuva
