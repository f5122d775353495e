#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace zuva {

class SqlDatabase;

// The municipalities of the master table PG whose name begins with a search text, every column
// of the table, ordered by name. Read-only: the master data are never changed from here.
class MunicipalityTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit MunicipalityTableModel(SqlDatabase &master, QObject *parent = nullptr);

    // Replaces the rows by the municipalities whose PG_Name begins with `prefix`, taken literally
    // (an apostrophe, "%" or "_" is an ordinary character); an empty prefix lists them all.
    // On a database error the model is left empty and ZuvaError is thrown.
    void search(const QString &prefix);

    // The municipality number (column ID) of a row.
    qint64 pgAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void replace(QStringList columns, std::vector<QVariantList> rows);

    SqlDatabase &m_master;
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
    int m_idColumn = -1;
};

} // namespace zuva
