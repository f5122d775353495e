#pragma once

#include <QString>
#include <QVariant>
#include <Qt>

#include <vector>

class QAbstractItemModel;

namespace zuva {

// One cell as a grid shows it: its text, the value behind it and the format that made the text.
struct SnapshotCell
{
    QString text;
    // The number behind a formatted text (invalid for plain text and empty cells).
    QVariant value;
    // Decimals of the number format, -1 for plain text.
    int decimals = -1;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// What a grid shows at one moment: the titles of its visible columns, their widths on screen,
// every row as displayed and the footer row. The printed page and the CSV file are both made
// from it, so they show the same figures as the screen.
struct GridSnapshot
{
    QString caption;
    std::vector<SnapshotCell> titles;
    // Widths of the columns on screen in pixels, for the proportions of the printed columns.
    std::vector<int> widths;
    std::vector<std::vector<SnapshotCell>> rows;
    // One cell per column; empty when the grid has no footer.
    std::vector<SnapshotCell> footer;

    int columnCount() const { return static_cast<int>(titles.size()); }

    // Takes the rows of a grid model: display text, alignment, and the raw value and decimals
    // where the model offers them (roles of DataSetModel). `columns` are the model columns to
    // take, in order (the visible ones); `widths` and `footer` are indexed like `columns`.
    static GridSnapshot take(const QAbstractItemModel &model, const std::vector<int> &columns,
                             const std::vector<int> &widths, const std::vector<SnapshotCell> &footer,
                             const QString &caption);
};

} // namespace zuva
