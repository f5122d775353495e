/*
 * Backs the municipality grid with an in-memory copy of PG rows. search queries the master
 * database with the escaped prefix, copies every column name and value, and passes them to
 * replace. replace updates the view by removing and inserting rows, or by a full reset when the
 * set of columns changed. pgAt reads the first column named ID (case-insensitive), and data shows
 * integers as plain digits and right-aligns numeric values.
 */
#include "MunicipalityTableModel.h"

#include "SqlDatabase.h"
#include "ZuvaError.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace zuva {

namespace {

// LIKE reads "%" and "_" as wildcards; escaped with a backslash they match themselves.
QString likePrefix(const QString &text)
{
    QString pattern;
    pattern.reserve(text.size() + 1);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    // For example "St_G" becomes "St\_G%", which matches only names that literally begin with
    // "St_G"; the ESCAPE '\' clause in search declares the backslash.
    return pattern + QLatin1Char('%');
}

// Only these value types count as numbers for alignment; a string that happens to hold digits
// stays left-aligned.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

MunicipalityTableModel::MunicipalityTableModel(SqlDatabase &master, QObject *parent)
    : QAbstractTableModel(parent), m_master(master)
{
}

void MunicipalityTableModel::search(const QString &prefix)
{
    try {
        // An empty prefix uses the unfiltered query, which also keeps rows whose PG_Name is NULL
        // (LIKE would drop them). Ordering by ID after the name gives equal names a fixed order.
        QSqlQuery query = prefix.isEmpty()
                              ? m_master.exec(QStringLiteral("SELECT * FROM \"PG\" ORDER BY \"PG_Name\", \"ID\""))
                              : m_master.exec(QStringLiteral("SELECT * FROM \"PG\" WHERE \"PG_Name\" LIKE ? ESCAPE '\\' "
                                                             "ORDER BY \"PG_Name\", \"ID\""),
                                              {likePrefix(prefix)});
        // The column names come from the query's record, so the grid shows whatever columns the
        // table has.
        const QSqlRecord record = query.record();
        QStringList columns;
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i);
        std::vector<QVariantList> rows;
        while (query.next()) {
            QVariantList row;
            row.reserve(record.count());
            for (int i = 0; i < record.count(); ++i)
                row << query.value(i);
            rows.push_back(std::move(row));
        }
        replace(std::move(columns), std::move(rows));
    } catch (const ZuvaError &) {
        // Empty columns differ from any loaded set, so this resets the view to nothing before the
        // error is rethrown.
        replace({}, {});
        throw;
    }
}

void MunicipalityTableModel::replace(QStringList columns, std::vector<QVariantList> rows)
{
    // This branch is the usual one while typing, for example going from "B" to "Be" keeps the same
    // columns.
    if (columns == m_columns) {
        // Rows are removed and inserted rather than the model reset, so that the grid keeps the
        // column widths while the user types.
        if (!m_rows.empty()) {
            // The begin and end calls must surround the change so that attached views update their
            // rows consistently.
            beginRemoveRows({}, 0, int(m_rows.size()) - 1);
            m_rows.clear();
            endRemoveRows();
        }
        if (!rows.empty()) {
            beginInsertRows({}, 0, int(rows.size()) - 1);
            m_rows = std::move(rows);
            endInsertRows();
        }
        return;
    }
    beginResetModel();
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    // The ID column is looked up only when the columns change; it stays -1 when there is none, and
    // pgAt then returns 0.
    m_idColumn = -1;
    for (qsizetype i = 0; i < m_columns.size() && m_idColumn < 0; ++i) {
        if (m_columns[i].compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            m_idColumn = int(i);
    }
    endResetModel();
}

qint64 MunicipalityTableModel::pgAt(int row) const
{
    // An out-of-range row or a missing ID column gives 0 rather than an error.
    if (row < 0 || row >= rowCount() || m_idColumn < 0)
        return 0;
    return m_rows[std::size_t(row)][m_idColumn].toLongLong();
}

int MunicipalityTableModel::rowCount(const QModelIndex &parent) const
{
    // The model is a flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int MunicipalityTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant MunicipalityTableModel::data(const QModelIndex &index, int role) const
{
    // Invalid indexes and child indexes are rejected before m_rows is indexed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QVariant &value = m_rows[std::size_t(index.row())][index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // Municipality numbers and other codes read without thousands separators.
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            return value.toString();
        return value;
    case Qt::TextAlignmentRole:
        if (isNumber(value))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant MunicipalityTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section];
    // Other sections and vertical headers fall back to the base class, which shows row numbers.
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace zuva
