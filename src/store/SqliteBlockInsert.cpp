#include "SqliteBlockInsert.h"

#include "SqlDatabase.h"
#include "SqlError.h"
#include "ZuvaError.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace zuva {

namespace {

sqlite3 *sqliteHandle(SqlDatabase &db)
{
    const QVariant handle = db.connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw ZuvaError("Die Verbindung zur Benutzerdatenbank ist keine SQLite-Verbindung.");
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (connection == nullptr)
        throw ZuvaError("Die Verbindung zur Benutzerdatenbank ist nicht offen.");
    return connection;
}

} // namespace

SqliteBlockInsert::SqliteBlockInsert(SqlDatabase &db, const QString &table, const QStringList &fixedColumns,
                                     const QStringList &rowColumns, int rows)
    : m_handle(sqliteHandle(db)), m_fixed(static_cast<int>(fixedColumns.size())),
      m_columns(static_cast<int>(rowColumns.size()))
{
    QStringList columns;
    for (const QString &column : fixedColumns + rowColumns)
        columns << SqlDatabase::ident(column);
    QStringList valueRows;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int f = 0; f < m_fixed; ++f)
            row << QStringLiteral("?%1").arg(f + 1);
        for (int c = 0; c < m_columns; ++c)
            row << QStringLiteral("?%1").arg(parameter(r, c));
        valueRows << QLatin1Char('(') + row.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    m_sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                .arg(SqlDatabase::ident(table), columns.join(QStringLiteral(", ")), valueRows.join(QStringLiteral(", ")));
    const QByteArray utf8 = m_sql.toUtf8();
    check(sqlite3_prepare_v2(m_handle, utf8.constData(), static_cast<int>(utf8.size()), &m_statement, nullptr));
}

SqliteBlockInsert::~SqliteBlockInsert()
{
    sqlite3_finalize(m_statement);
}

void SqliteBlockInsert::check(int code)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw sqlError(QString::fromUtf8(sqlite3_errmsg(m_handle)), m_sql);
}

void SqliteBlockInsert::bindFixed(int fixed, std::int64_t value)
{
    check(sqlite3_bind_int64(m_statement, fixed + 1, value));
}

void SqliteBlockInsert::bind(int row, int column, std::int64_t value)
{
    check(sqlite3_bind_int64(m_statement, parameter(row, column), value));
}

void SqliteBlockInsert::bind(int row, int column, double value)
{
    check(sqlite3_bind_double(m_statement, parameter(row, column), value));
}

void SqliteBlockInsert::bind(int row, int column, const std::string &value)
{
    check(sqlite3_bind_text(m_statement, parameter(row, column), value.data(), static_cast<int>(value.size()),
                            SQLITE_TRANSIENT));
}

void SqliteBlockInsert::run()
{
    const int code = sqlite3_step(m_statement);
    if (code != SQLITE_DONE) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
        sqlite3_reset(m_statement);
        throw sqlError(message, m_sql);
    }
    sqlite3_reset(m_statement);
}

} // namespace zuva
