/*
 * Shows a DataSet in a read-only table view. Each GridColumn names a field; setDataSet maps those
 * names to positions in the current data set. data() reads through that mapping, giving the
 * formatted text for display and the raw value and decimals under the custom roles for copying and
 * export.
 */
#include "DataSetModel.h"

#include "NumberFormats.h"

namespace zuva {

DataSetModel::DataSetModel(std::vector<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_fieldOfColumn(m_columns.size(), -1)
{
}

void DataSetModel::setDataSet(DataSet dataSet)
{
    // The reset makes views drop all cached rows; the mapping is rebuilt inside it, so no view
    // reads new rows through old positions.
    beginResetModel();
    m_dataSet = std::move(dataSet);
    for (std::size_t c = 0; c < m_columns.size(); ++c)
        m_fieldOfColumn[c] = m_dataSet.fieldIndex(m_columns[c].field);
    endResetModel();
}

QString DataSetModel::displayText(const QVariant &value, int decimals)
{
    // An invalid QVariant (NULL) is also null, so NULL shows as an empty cell, not 0.
    if (value.isNull())
        return {};
    if (decimals < 0)
        return value.toString();
    return NumberFormats::formatNumber(value.toDouble(), decimals);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: no item has children.
    return parent.isValid() ? 0 : m_dataSet.rowCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes that are invalid, out of range or belong to another model.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const std::size_t column = static_cast<std::size_t>(index.column());
    const GridColumn &gridColumn = m_columns[column];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(m_dataSet.value(index.row(), m_fieldOfColumn[column]), gridColumn.decimals);
    case Qt::TextAlignmentRole:
        // The alignment is stored as a QVariant; views expect an int for this role.
        return static_cast<int>(gridColumn.alignment.toInt());
    case RawValueRole:
        return m_dataSet.value(index.row(), m_fieldOfColumn[column]);
    case DecimalsRole:
        return gridColumn.decimals;
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    const GridColumn &gridColumn = m_columns[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole)
        return gridColumn.field;
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(gridColumn.titleAlignment.toInt());
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells can be selected but not edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace zuva
