/*
 * Wraps one prepared statement for either backend: on a server connection every call goes to a
 * ServerStatement, otherwise to SQLite's C API on the connection's handle. Calls follow SQLite's
 * order: bind, then call next() until it returns false, at which point the statement is reset and
 * keeps its bindings for the next run. SQLite failures go through fail, which reads SQLite's
 * message, resets the statement and passes code, message and statement to SqlDatabase::fail.
 */
#include "SqliteStatement.h"

#include "ServerStatement.h"
#include "SqlDatabase.h"

#include <sqlite3.h>

namespace zuva {

SqliteStatement::SqliteStatement(SqlDatabase &db, const QString &sql) : m_db(db), m_sql(sql)
{
    if (db.isServer()) {
        m_server = std::make_unique<ServerStatement>(db, sql);
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    // Preparing runs under retryWhileBusy, as stepping does; SQLITE_PREPARE_PERSISTENT tells
    // SQLite the statement is kept for reuse.
    const int code = m_db.retryWhileBusy([&] {
        return sqlite3_prepare_v3(m_db.handle(), utf8.constData(), static_cast<int>(utf8.size()),
                                  SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
    });
    if (code != SQLITE_OK)
        fail(code);
}

SqliteStatement::~SqliteStatement()
{
    // sqlite3_finalize does nothing on nullptr, which is the value here for a server statement or
    // a failed prepare.
    sqlite3_finalize(m_statement);
}

void SqliteStatement::fail(int code)
{
    // The message is read before the reset so that it describes the failing call.
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db.handle()));
    // m_statement is null when preparing failed.
    if (m_statement != nullptr)
        sqlite3_reset(m_statement);
    m_db.fail(code, message, m_sql);
}

void SqliteStatement::bind(int position, std::int64_t value)
{
    if (m_server)
        return m_server->bind(position, value);
    if (const int code = sqlite3_bind_int64(m_statement, position, value); code != SQLITE_OK)
        fail(code);
}

void SqliteStatement::bind(int position, double value)
{
    if (m_server)
        return m_server->bind(position, value);
    if (const int code = sqlite3_bind_double(m_statement, position, value); code != SQLITE_OK)
        fail(code);
}

void SqliteStatement::bindText(int position, std::string_view text)
{
    if (m_server)
        return m_server->bindText(position, text);
    // SQLITE_STATIC makes SQLite keep the pointer without copying, hence the header's rule that
    // the text stays unchanged until run() returns.
    if (const int code = sqlite3_bind_text(m_statement, position, text.data(), static_cast<int>(text.size()),
                                           SQLITE_STATIC);
        code != SQLITE_OK)
        fail(code);
}

void SqliteStatement::bindNull(int position)
{
    if (m_server)
        return m_server->bindNull(position);
    if (const int code = sqlite3_bind_null(m_statement, position); code != SQLITE_OK)
        fail(code);
}

void SqliteStatement::run()
{
    // If a step yields a row, the statement is reset so the next run starts afresh; at
    // SQLITE_DONE, next() has already reset it.
    if (next())
        reset();
}

bool SqliteStatement::next()
{
    if (m_server)
        return m_server->next();
    const int code = m_db.retryWhileBusy([&] {
        const int result = sqlite3_step(m_statement);
        // A statement that met a lock starts afresh when it is tried again.
        if ((result & 0xff) == SQLITE_BUSY)
            sqlite3_reset(m_statement);
        return result;
    });
    if (code == SQLITE_ROW)
        return true;
    // SQLITE_DONE resets the statement and returns false; any other code goes to fail.
    if (code != SQLITE_DONE)
        fail(code);
    sqlite3_reset(m_statement);
    return false;
}

void SqliteStatement::reset()
{
    if (m_server)
        return m_server->reset();
    sqlite3_reset(m_statement);
}

int SqliteStatement::columnCount() const
{
    if (m_server)
        return m_server->columnCount();
    return sqlite3_column_count(m_statement);
}

int SqliteStatement::columnType(int column) const
{
    if (m_server)
        return m_server->columnType(column);
    return sqlite3_column_type(m_statement, column);
}

std::int64_t SqliteStatement::int64(int column) const
{
    if (m_server)
        return m_server->int64(column);
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::real(int column) const
{
    if (m_server)
        return m_server->real(column);
    return sqlite3_column_double(m_statement, column);
}

std::string_view SqliteStatement::text(int column) const
{
    if (m_server)
        return m_server->text(column);
    // The text is fetched before its byte count so the count matches the converted text; a NULL
    // column yields an empty view.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    return data == nullptr ? std::string_view() : std::string_view(data, static_cast<std::size_t>(size));
}

const char *SqliteStatement::columnName(int column) const
{
    if (m_server)
        return m_server->columnName(column);
    return sqlite3_column_name(m_statement, column);
}

const char *SqliteStatement::declaredType(int column) const
{
    if (m_server)
        return m_server->declaredType(column);
    return sqlite3_column_decltype(m_statement, column);
}

} // namespace zuva
