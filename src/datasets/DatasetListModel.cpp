/*
 * Shows the rows of table ZUVA as a read-only table model with six fixed columns, in ID order.
 * reload() reads every row with one query into memory and swaps the rows in with a model reset.
 * The views read the values through data() and headerData(). The window reads rows by position
 * with idAt() and projektAt(), and finds them by ID with rowOf().
 */
#include "DatasetListModel.h"

#include "SqlDatabase.h"

#include <QSqlQuery>

namespace zuva {

namespace {

// Columns that hold numbers; shown right-aligned like every number of the program.
bool isNumberColumn(int column)
{
    // Columns 0, 1 and 5 are ID, PG and Bezugsjahr in the order of columnNames().
    return column == 0 || column == 1 || column == 5;
}

} // namespace

const QStringList &DatasetListModel::columnNames()
{
    static const QStringList names = {QStringLiteral("ID"),           QStringLiteral("PG"),
                                      QStringLiteral("PG_Name"),      QStringLiteral("Beschreibung"),
                                      QStringLiteral("Projekt"),      QStringLiteral("Bezugsjahr")};
    return names;
}

DatasetListModel::DatasetListModel(SqlDatabase &user, QObject *parent) : QAbstractTableModel(parent), m_user(user) {}

void DatasetListModel::reload()
{
    QStringList selected;
    // Each name is quoted by SqlDatabase::ident, so the names with mixed case reach the statement
    // as written.
    for (const QString &name : columnNames())
        selected << SqlDatabase::ident(name);
    QSqlQuery query = m_user.exec(QStringLiteral("SELECT %1 FROM \"ZUVA\" ORDER BY \"ID\"").arg(selected.join(QStringLiteral(", "))));

    // The rows are collected in a local vector first: if the query throws, the model has not been
    // reset and the old rows stay shown.
    std::vector<Row> rows;
    const int columns = static_cast<int>(columnNames().size());
    while (query.next()) {
        Row row;
        // ID is the first of columnNames(), so value 0 is also the row's key for idAt() and
        // rowOf().
        row.id = query.value(0).toLongLong();
        row.values.reserve(columns);
        for (int column = 0; column < columns; ++column)
            row.values << query.value(column);
        rows.push_back(std::move(row));
    }

    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int DatasetListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int DatasetListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columnNames().size());
}

QVariant DatasetListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QVariant &value = m_rows.at(static_cast<std::size_t>(index.row())).values.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // An empty column shows nothing, not "0".
        return value.isNull() ? QVariant() : QVariant(value.toString());
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole:
        return isNumberColumn(index.column()) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                              : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant DatasetListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columnNames().size() ? QVariant(columnNames().at(section)) : QVariant();
    // The row indicator at the left carries no number of its own.
    return QString();
}

qint64 DatasetListModel::idAt(int row) const
{
    // A row of -1, which is what an invalid current index gives, ends up here and yields 0.
    if (row < 0 || row >= rowCount())
        return 0;
    return m_rows.at(static_cast<std::size_t>(row)).id;
}

QString DatasetListModel::projektAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // Computed once per program run: "Projekt" is at position 4 of columnNames().
    static const int column = static_cast<int>(columnNames().indexOf(QStringLiteral("Projekt")));
    return m_rows.at(static_cast<std::size_t>(row)).values.at(column).toString();
}

int DatasetListModel::rowOf(qint64 id) const
{
    // A linear search over the rows held in memory; the first row with a matching ID wins.
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].id == id)
            return static_cast<int>(row);
    }
    return -1;
}

} // namespace zuva
