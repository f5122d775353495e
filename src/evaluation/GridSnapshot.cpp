/*
 * Copies what a grid model shows into a GridSnapshot, so the printout, the CSV file and the
 * clipboard all work from the same figures. It reads one title per chosen column, then every model
 * row cell by cell in the order of `columns`, then the footer. Texts and values are copied, so
 * later changes to the model do not reach the snapshot.
 */
#include "GridSnapshot.h"

#include "DataSetModel.h"

#include <QAbstractItemModel>

namespace zuva {

namespace {

Qt::Alignment alignmentOf(const QVariant &value, Qt::Alignment fallback)
{
    // A role the model does not provide gives an invalid QVariant, so the fallback alignment
    // applies; otherwise the stored int is read as the flags.
    return value.isValid() ? Qt::Alignment(value.toInt()) : fallback;
}

} // namespace

GridSnapshot GridSnapshot::take(const QAbstractItemModel &model, const std::vector<int> &columns,
                                const std::vector<int> &widths, const std::vector<SnapshotCell> &footer,
                                const QString &caption)
{
    GridSnapshot snapshot;
    snapshot.caption = caption;
    snapshot.widths = widths;
    // Widths are padded with 80 pixels or cut, so they match the columns one to one; e.g. three
    // columns and widths {120} give {120, 80, 80}.
    snapshot.widths.resize(columns.size(), 80);
    for (const int column : columns) {
        SnapshotCell title;
        title.text = model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        title.alignment = alignmentOf(model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole),
                                      Qt::AlignLeft | Qt::AlignVCenter);
        snapshot.titles.push_back(title);
    }
    const int rows = model.rowCount();
    snapshot.rows.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        std::vector<SnapshotCell> cells;
        cells.reserve(columns.size());
        for (const int column : columns) {
            const QModelIndex index = model.index(row, column);
            SnapshotCell cell;
            cell.text = index.data(Qt::DisplayRole).toString();
            cell.alignment = alignmentOf(index.data(Qt::TextAlignmentRole), Qt::AlignLeft | Qt::AlignVCenter);
            const QVariant decimals = index.data(DataSetModel::DecimalsRole);
            // Only numeric cells (decimals 0 or more) keep the raw value; text cells keep an
            // invalid value and -1.
            cell.decimals = decimals.isValid() ? decimals.toInt() : -1;
            if (cell.decimals >= 0)
                cell.value = index.data(DataSetModel::RawValueRole);
            cells.push_back(std::move(cell));
        }
        snapshot.rows.push_back(std::move(cells));
    }
    snapshot.footer = footer;
    // An empty footer stays empty (no footer row); a non-empty one is padded with blank cells or
    // cut to the column count.
    if (!snapshot.footer.empty())
        snapshot.footer.resize(columns.size());
    return snapshot;
}

} // namespace zuva
