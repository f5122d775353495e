#pragma once

#include "DataSet.h"
#include "GridColumn.h"

#include <QAbstractTableModel>

#include <vector>

namespace zuva {

// The rows of a data set as a read-only grid: one model column per GridColumn, the display text
// formatted in the user's locale, the value as the database gave it beside it.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        // The value of the cell as read (a double for amounts, NULL as an invalid QVariant).
        RawValueRole = Qt::UserRole + 1,
        // The decimals of the column's number format, -1 for plain text.
        DecimalsRole,
    };

    DataSetModel(std::vector<GridColumn> columns, QObject *parent = nullptr);

    const std::vector<GridColumn> &columns() const { return m_columns; }
    const DataSet &dataSet() const { return m_dataSet; }
    // Shows other rows (the data set of a reopened query, or an empty one for a closed query).
    void setDataSet(DataSet dataSet);
    // The display text of a value in a column's format.
    static QString displayText(const QVariant &value, int decimals);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::vector<GridColumn> m_columns;
    DataSet m_dataSet;
    // For each grid column the position of its field in the data set, or -1.
    std::vector<int> m_fieldOfColumn;
};

} // namespace zuva
