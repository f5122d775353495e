#pragma once

#include "ChildColumn.h"

#include <QAbstractTableModel>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace zuva {

class SqlDatabase;

// The rows of one dataset in a child table (Bebauung, Besiedelung, Sonderausgaben), in table
// order, as a grid edits them. Like a table cursor, at most one row is pending at a time: a row
// being edited, or a new row not yet stored. Edits stay in the model until storePending()
// writes the row; the grid calls it when the user leaves the row. Other rows cannot be edited
// while one is pending.
class ChildTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Runs inside the write transaction of every store, before the row is written; throws
    // ZuvaError to refuse the row. `key` is empty for a new row.
    using RowCheck = std::function<void(SqlDatabase &user, qint64 datasetId, std::optional<qint64> key,
                                        const QVariantList &values)>;

    ChildTableModel(SqlDatabase &user, ChildTable table, QObject *parent = nullptr);

    const ChildTable &table() const { return m_table; }
    const ChildColumn &column(int column) const;
    int columnOf(const QString &name) const;
    void setRowCheck(RowCheck check) { m_check = std::move(check); }

    // Reads the dataset's rows; a pending row is dropped. Throws ZuvaError; the model then
    // holds no rows.
    void load(qint64 datasetId);
    // Forgets the rows and the dataset.
    void clear();
    qint64 datasetId() const { return m_datasetId; }

    // -1 when no row is pending.
    int pendingRow() const { return m_pending; }
    bool hasPendingRow() const { return m_pending >= 0; }
    bool isNewRow(int row) const;
    // The values of a row as stored: for the pending row those before its edits (empty for a new
    // row), for any other row its values.
    QVariantList storedValues(int row) const;

    // Appends an empty new row and makes it the pending row; returns its position. Refused
    // (-1) while another row is pending or no dataset is loaded.
    int appendNewRow();
    // Writes the pending row: the INSERT of a new row (with the dataset's ID in ZUVA) or the
    // UPDATE of its changed columns, in one transaction with the row check; then the row is read
    // back, so the grid shows what the database holds. A new row left entirely empty is dropped
    // instead. Returns true if a row was written. Throws ZuvaError; the row then stays pending
    // with everything typed.
    bool storePending();
    // Drops the pending edit: an edited row gets its stored values back, a new row goes.
    void cancelPending();
    // Deletes the row from the database as this grid read it (a new row is only dropped). A row
    // another program changed meanwhile stays stored: ZuvaError.
    void deleteRow(int row);

    // The sum of a number column over every row, as the grid shows them (pending edits
    // included); empty cells count 0.
    double columnSum(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Takes a value of the column's type, or a text as the user would type it. Refused (false)
    // for a value the column does not take and for a row other than the pending one.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // A row became pending or stopped being pending.
    void pendingChanged();

private:
    struct Row
    {
        std::optional<qint64> key; // empty until the row is stored
        QVariantList values;
        QVariantList stored; // the values as stored, while the row is pending
    };

    QString selectList() const;
    QVariantList readRow(qint64 key);
    // Whether the dataset still has the row with this key in the store.
    bool isStored(qint64 key);
    void setPending(int row);

    SqlDatabase &m_user;
    ChildTable m_table;
    RowCheck m_check;
    std::vector<Row> m_rows;
    qint64 m_datasetId = 0;
    int m_pending = -1;
};

} // namespace zuva
