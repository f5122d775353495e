/*
 * Builds one multi-row INSERT with numbered SQLite parameters and prepares it once through
 * SqliteStatement. The fixed columns use the parameters ?1 … ?fixed in every row, and the row
 * columns follow in row-major order, the numbering that parameter() in the header computes.
 */
#include "SqliteBlockInsert.h"

#include "SqlDatabase.h"

namespace zuva {

// m_statement is declared last, so it is constructed after the counts; insertSql is static and
// needs no member.
SqliteBlockInsert::SqliteBlockInsert(SqlDatabase &db, const QString &table, const QStringList &fixedColumns,
                                     const QStringList &rowColumns, int rows)
    : m_fixed(static_cast<int>(fixedColumns.size())), m_columns(static_cast<int>(rowColumns.size())),
      m_statement(db, insertSql(table, fixedColumns, rowColumns, rows))
{
}

QString SqliteBlockInsert::insertSql(const QString &table, const QStringList &fixedColumns,
                                     const QStringList &rowColumns, int rows)
{
    const auto fixed = static_cast<int>(fixedColumns.size());
    const auto width = static_cast<int>(rowColumns.size());
    QStringList columns;
    for (const QString &column : fixedColumns + rowColumns)
        columns << SqlDatabase::ident(column);
    QStringList valueRows;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int f = 0; f < fixed; ++f)
            row << QStringLiteral("?%1").arg(f + 1);
        for (int c = 0; c < width; ++c)
            row << QStringLiteral("?%1").arg(fixed + r * width + c + 1);
        valueRows << QLatin1Char('(') + row.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(SqlDatabase::ident(table), columns.join(QStringLiteral(", ")), valueRows.join(QStringLiteral(", ")));
}

} // namespace zuva
