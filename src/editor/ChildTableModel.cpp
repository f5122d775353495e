/*
 * Holds one dataset's rows of a child table in memory and writes them back to the database one row
 * at a time. Each Row keeps its key, which is absent until the row is stored, its current values
 * and, while it is the pending row, the values as read. m_pending is the index of the one row that
 * may be edited, or -1. setData makes a row pending on its first change, storePending inserts or
 * updates it inside a WriteTransaction and reads it back, and cancelPending restores or removes
 * it. Updates and deletes compare cells with the values as read, so a row changed meanwhile
 * elsewhere is refused with a ZuvaError instead of being overwritten.
 */
#include "ChildTableModel.h"

#include "SqlDatabase.h"
#include "WriteTransaction.h"
#include "ZuvaError.h"

#include <QFont>
#include <QSqlQuery>

#include <algorithm>

namespace zuva {

namespace {

// Rows belong to a dataset through this column: load, the update, the delete and isStored filter
// on it, and the insert fills it with the dataset's id.
const QString OwnerColumn = QStringLiteral("ZUVA");

bool isEmpty(const QVariant &value)
{
    // An invalid QVariant and a null one both count as an empty cell.
    return !value.isValid() || value.isNull();
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Two empty values are equal whatever their types, and an empty value never equals a filled
    // one; only two filled values are compared with ==.
    if (isEmpty(a) || isEmpty(b))
        return isEmpty(a) == isEmpty(b);
    return a == b;
}

QString placeholders(int count)
{
    // placeholders(3) gives "?, ?, ?"; a count of 0 gives an empty string.
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace

ChildTableModel::ChildTableModel(SqlDatabase &user, ChildTable table, QObject *parent)
    : QAbstractTableModel(parent), m_user(user), m_table(std::move(table))
{
}

const ChildColumn &ChildTableModel::column(int column) const
{
    // at() throws std::out_of_range for a column outside the table.
    return m_table.columns.at(static_cast<std::size_t>(column));
}

int ChildTableModel::columnOf(const QString &name) const
{
    // The first column with that name wins; -1 when there is none.
    for (std::size_t i = 0; i < m_table.columns.size(); ++i) {
        if (m_table.columns[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

QString ChildTableModel::selectList() const
{
    // The names come in column order, so query value c matches column c in load (after the key)
    // and in readRow.
    QStringList names;
    for (const ChildColumn &c : m_table.columns)
        names << SqlDatabase::ident(c.name);
    return names.join(QStringLiteral(", "));
}

void ChildTableModel::load(qint64 datasetId)
{
    // The rows are read into a local vector first; the model changes only after the whole query
    // has succeeded.
    std::vector<Row> rows;
    try {
        // Table order: the order in which the rows were stored.
        QSqlQuery query = m_user.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %1")
                                          .arg(SqlDatabase::ident(m_table.key), selectList(),
                                               SqlDatabase::ident(m_table.name), SqlDatabase::ident(OwnerColumn)),
                                      {datasetId});
        const int columns = columnCount();
        while (query.next()) {
            Row row;
            // Value 0 is the key column, so the row's values start at index 1.
            row.key = query.value(0).toLongLong();
            for (int c = 0; c < columns; ++c)
                row.values << query.value(c + 1);
            rows.push_back(std::move(row));
        }
    } catch (...) {
        // On failure the model is emptied and has no dataset, and the caller gets the exception.
        clear();
        throw;
    }

    const bool wasPending = m_pending >= 0;
    beginResetModel();
    m_rows = std::move(rows);
    m_datasetId = datasetId;
    m_pending = -1;
    endResetModel();
    // pendingChanged follows the reset only when a pending row was dropped by it.
    if (wasPending)
        emit pendingChanged();
}

void ChildTableModel::clear()
{
    const bool wasPending = m_pending >= 0;
    beginResetModel();
    m_rows.clear();
    // A datasetId of 0 marks that no dataset is shown; appendNewRow and ChildGrid::reload check
    // for it.
    m_datasetId = 0;
    m_pending = -1;
    endResetModel();
    if (wasPending)
        emit pendingChanged();
}

bool ChildTableModel::isNewRow(int row) const
{
    // A row without key was never stored; rows outside the model are never new.
    return row >= 0 && row < rowCount() && !m_rows[static_cast<std::size_t>(row)].key.has_value();
}

QVariantList ChildTableModel::storedValues(int row) const
{
    // The values as stored: an empty list for a row outside the model, one invalid value per
    // column for a new row, the values as read for the pending row, and otherwise the current
    // values, which are what was read.
    if (row < 0 || row >= rowCount())
        return {};
    const Row &found = m_rows[static_cast<std::size_t>(row)];
    if (!found.key)
        return QVariantList(columnCount());
    return row == m_pending ? found.stored : found.values;
}

void ChildTableModel::setPending(int row)
{
    const int previous = m_pending;
    m_pending = row;
    // The vertical header's mark moves, so both the old and the new row's header are refreshed;
    // pendingChanged is emitted every time.
    if (previous >= 0 && previous < rowCount())
        emit headerDataChanged(Qt::Vertical, previous, previous);
    if (row >= 0)
        emit headerDataChanged(Qt::Vertical, row, row);
    emit pendingChanged();
}

int ChildTableModel::appendNewRow()
{
    // Only one row may be pending at a time, and a row needs a dataset to belong to.
    if (m_pending >= 0 || m_datasetId == 0)
        return -1;
    // The new row goes at the end, so its index is the old row count.
    const int row = rowCount();
    Row added;
    for (int c = 0; c < columnCount(); ++c)
        added.values << QVariant();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.push_back(std::move(added));
    endInsertRows();
    setPending(row);
    return row;
}

QVariantList ChildTableModel::readRow(qint64 key)
{
    QSqlQuery query = m_user.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                      .arg(selectList(), SqlDatabase::ident(m_table.name), SqlDatabase::ident(m_table.key)),
                                  {key});
    // A key that no longer finds a row is an error, not an empty row.
    if (!query.next())
        throw ZuvaError(QStringLiteral("Die Zeile wurde in der Tabelle %1 nicht wiedergefunden.").arg(m_table.name).toStdString());
    QVariantList values;
    for (int c = 0; c < columnCount(); ++c)
        values << query.value(c);
    return values;
}

bool ChildTableModel::storePending()
{
    if (m_pending < 0)
        return false;
    const int position = m_pending;
    Row &row = m_rows[static_cast<std::size_t>(position)];

    // A new row whose cells are all empty is dropped and nothing is written; false tells the
    // caller no row was stored.
    if (!row.key && std::all_of(row.values.cbegin(), row.values.cend(), isEmpty)) {
        // Nothing was typed into the new row: there is nothing to keep.
        cancelPending();
        return false;
    }

    WriteTransaction transaction(m_user);
    // The check runs inside the transaction before anything is written; a throw from it, like any
    // later throw, leaves commit() unreached and the row pending as typed.
    if (m_check)
        m_check(m_user, m_datasetId, row.key, row.values);

    qint64 key = 0;
    if (!row.key) {
        // Cells left empty are not written, so they take the table's defaults.
        QStringList names = {SqlDatabase::ident(OwnerColumn)};
        QVariantList values = {m_datasetId};
        // The owner column comes first, then only filled cells: with three columns and column 1
        // empty, the names are the owner column, column 0 and column 2, with three placeholders,
        // bound in that order.
        for (int c = 0; c < columnCount(); ++c) {
            if (isEmpty(row.values.at(c)))
                continue;
            names << SqlDatabase::ident(column(c).name);
            values << row.values.at(c);
        }
        QSqlQuery insert = m_user.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                              .arg(SqlDatabase::ident(m_table.name), names.join(QStringLiteral(", ")),
                                                   placeholders(static_cast<int>(names.size())),
                                                   SqlDatabase::ident(m_table.key)));
        for (int i = 0; i < values.size(); ++i)
            insert.bindValue(i, values.at(i));
        SqlDatabase::run(insert);
        key = SqlDatabase::returnedKey(insert);
    } else {
        key = *row.key;
        // Only the cells typed into are written, and only where they still hold what this grid
        // read: another program's change of another cell of the row stays, and one of the same
        // cell is not overwritten without a word.
        QStringList assignments;
        QStringList unchanged;
        QVariantList values;
        QVariantList loaded;
        // Only cells that differ from the values as read are set, and each also has to still hold
        // its read value; IS NOT DISTINCT FROM also matches where both are null.
        for (int c = 0; c < columnCount(); ++c) {
            if (sameValue(row.values.at(c), row.stored.at(c)))
                continue;
            const QString name = SqlDatabase::ident(column(c).name);
            assignments << name + QStringLiteral(" = ?");
            values << row.values.at(c);
            unchanged << name + QStringLiteral(" IS NOT DISTINCT FROM ?");
            loaded << row.stored.at(c);
        }
        // When every typed cell is back to its read value nothing is written, but the row is still
        // read back and stops being pending.
        if (!assignments.isEmpty()) {
            QSqlQuery update = m_user.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND %4 = ? AND %5")
                                                  .arg(SqlDatabase::ident(m_table.name),
                                                       assignments.join(QStringLiteral(", ")),
                                                       SqlDatabase::ident(m_table.key), SqlDatabase::ident(OwnerColumn),
                                                       unchanged.join(QStringLiteral(" AND "))));
            // The bindings follow the placeholders: the new values, then key and dataset, then the
            // values as read; with columns 1 and 3 changed that is six values.
            values << key << m_datasetId << loaded;
            for (int i = 0; i < values.size(); ++i)
                update.bindValue(i, values.at(i));
            SqlDatabase::run(update);
            // No matching row means the key is gone or a compared cell changed; isStored tells the
            // two apart for the message.
            if (update.numRowsAffected() < 1) {
                const QString what = isStored(key) ? QStringLiteral("Die Zeile wurde in der Tabelle %1 inzwischen von "
                                                                    "einem anderen Benutzer geändert; es wurde nichts "
                                                                    "gespeichert.")
                                                   : QStringLiteral("Die Zeile ist in der Tabelle %1 nicht mehr "
                                                                    "gespeichert; sie wurde inzwischen gelöscht.");
                throw ZuvaError((what.arg(m_table.name)
                                 + QStringLiteral(" Mit „Zeile verwerfen“ die Eingabe verwerfen, mit „Zeilen neu lesen“ "
                                                  "die gespeicherten Zeilen neu lesen."))
                                    .toStdString());
            }
        }
    }
    // Reading back inside the transaction gives the values the database holds, such as the
    // defaults of cells left empty.
    QVariantList fresh = readRow(key);
    transaction.commit();

    // The model changes only after the commit, so any throw before leaves the row pending with
    // what was typed.
    row.key = key;
    row.values = std::move(fresh);
    row.stored.clear();
    setPending(-1);
    emit dataChanged(index(position, 0), index(position, columnCount() - 1));
    return true;
}

bool ChildTableModel::isStored(qint64 key)
{
    // Counts the row by key within this dataset only.
    return m_user
               .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                           .arg(SqlDatabase::ident(m_table.name), SqlDatabase::ident(m_table.key),
                                SqlDatabase::ident(OwnerColumn)),
                       {key, m_datasetId})
               .toLongLong()
           > 0;
}

void ChildTableModel::cancelPending()
{
    if (m_pending < 0)
        return;
    const int position = m_pending;
    Row &row = m_rows[static_cast<std::size_t>(position)];
    // A new row has nothing to go back to, so it is removed; pendingChanged is emitted here
    // because setPending would refresh the header of a row that no longer exists.
    if (!row.key) {
        beginRemoveRows(QModelIndex(), position, position);
        m_rows.erase(m_rows.begin() + position);
        m_pending = -1;
        endRemoveRows();
        emit pendingChanged();
        return;
    }
    // A stored row gets its values as read back.
    row.values = row.stored;
    row.stored.clear();
    setPending(-1);
    emit dataChanged(index(position, 0), index(position, columnCount() - 1));
}

void ChildTableModel::deleteRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const Row &doomed = m_rows[static_cast<std::size_t>(row)];
    if (!doomed.key) {
        // A row without key is only removed when it is the pending row, through cancelPending.
        if (row == m_pending)
            cancelPending();
        return;
    }
    // Only the row as this grid read it is deleted: what another program changed in it meanwhile
    // is not thrown away unseen. One that another program deleted already is gone either way.
    const QVariantList &loaded = doomed.stored.isEmpty() ? doomed.values : doomed.stored;
    QStringList unchanged;
    for (int c = 0; c < columnCount(); ++c)
        unchanged << SqlDatabase::ident(column(c).name) + QStringLiteral(" IS NOT DISTINCT FROM ?");
    QSqlQuery remove = m_user.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND %4")
                                          .arg(SqlDatabase::ident(m_table.name), SqlDatabase::ident(m_table.key),
                                               SqlDatabase::ident(OwnerColumn), unchanged.join(QStringLiteral(" AND "))));
    QVariantList values = {*doomed.key, m_datasetId};
    values << loaded;
    for (int i = 0; i < values.size(); ++i)
        remove.bindValue(i, values.at(i));
    SqlDatabase::run(remove);
    // A row that matched nothing but is still stored was changed elsewhere and is refused; one
    // that is no longer stored counts as deleted and leaves the grid.
    if (remove.numRowsAffected() < 1 && isStored(*doomed.key))
        throw ZuvaError(QStringLiteral("Die Zeile wurde in der Tabelle %1 inzwischen von einem anderen Benutzer geändert; "
                                       "sie wurde nicht gelöscht. Mit „Zeilen neu lesen“ die gespeicherten Zeilen neu "
                                       "lesen und dann entscheiden.")
                            .arg(m_table.name)
                            .toStdString());

    const bool wasPending = row == m_pending;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    if (wasPending)
        m_pending = -1;
    else if (m_pending > row)
        --m_pending;
    endRemoveRows();
    if (wasPending)
        emit pendingChanged();
}

double ChildTableModel::columnSum(int column) const
{
    double sum = 0.0;
    for (const Row &row : m_rows)
        sum += row.values.at(column).toDouble();
    return sum;
}

int ChildTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ChildTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_table.columns.size());
}

QVariant ChildTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChildColumn &c = column(index.column());
    const QVariant &value = m_rows[static_cast<std::size_t>(index.row())].values.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // The display text comes from the column, for example a pick list's description; the edit
        // role gives the value itself.
        return c.displayText(value);
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole:
        // Numbers line up at the right, also where a description of the pick list stands for them.
        return c.isNumber() ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ChildTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return column(section).title;
        if (role == Qt::FontRole && column(section).boldTitle) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    }
    if (section < 0 || section >= rowCount())
        return {};
    // The row indicator: no row numbers, a mark on the pending row (new or being edited).
    if (role == Qt::DisplayRole) {
        // Rows other than the pending one show an empty indicator.
        if (section != m_pending)
            return QString();
        return isNewRow(section) ? QStringLiteral("*") : QStringLiteral("✎");
    }
    if (role == Qt::ToolTipRole && section == m_pending)
        return isNewRow(section) ? QStringLiteral("neue Zeile, noch nicht gespeichert")
                                 : QStringLiteral("geändert, noch nicht gespeichert");
    return {};
}

Qt::ItemFlags ChildTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    // Every valid cell is editable here; setData is what keeps edits to the pending row.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

bool ChildTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid()
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // While one row is pending, no other row takes a value.
    if (m_pending >= 0 && m_pending != index.row())
        return false;
    // The column converts the input; any error refuses the value and leaves the row unchanged.
    const CellInput input = column(index.column()).accept(value);
    if (!input.error.isEmpty())
        return false;

    Row &row = m_rows[static_cast<std::size_t>(index.row())];
    // An unchanged value does not make the row pending, so opening and closing an editor without
    // typing leaves nothing to store.
    if (sameValue(row.values.at(index.column()), input.value))
        return true;
    if (m_pending < 0) {
        // On the first change the values as read are kept in stored for the update's comparison
        // and for cancelPending.
        row.stored = row.values;
        setPending(index.row());
    }
    row.values[index.column()] = input.value;
    emit dataChanged(index, index);
    return true;
}

} // namespace zuva
