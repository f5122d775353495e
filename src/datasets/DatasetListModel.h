#pragma once

#include <QAbstractTableModel>
#include <QVariant>

#include <vector>

namespace zuva {

class SqlDatabase;

// The rows of table ZUVA as the dataset list shows them: ID, PG, PG_Name, Beschreibung,
// Projekt, Bezugsjahr, in the order of their IDs. Read in one query and held in memory, so a
// thousand datasets show at once; reload() reads them again after a change.
class DatasetListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DatasetListModel(SqlDatabase &user, QObject *parent = nullptr);

    // Throws ZuvaError when the table cannot be read; the model then keeps its rows.
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The dataset ID of a row; 0 for a row that does not exist.
    qint64 idAt(int row) const;
    // The row of a dataset, or -1.
    int rowOf(qint64 id) const;
    // The project of a row; empty for none and for a row that does not exist.
    QString projektAt(int row) const;

    // The list's columns, which are the column names of ZUVA.
    static const QStringList &columnNames();

private:
    struct Row
    {
        qint64 id = 0;
        QVariantList values;
    };

    SqlDatabase &m_user;
    std::vector<Row> m_rows;
};

} // namespace zuva
