/*
 * Runs one statement, written with SQLite's ? placeholders, on a server connection through libpq.
 * The constructor rewrites the placeholders to $n and prepares the text under a name unique in the
 * process. bind() keeps each value as text until next() executes the statement and then steps
 * through its rows. The session generation recorded at prepare time lets next() prepare again
 * after a reconnect. The column readers answer in SQLite's type codes and parse the server's text,
 * so callers can treat both backends alike.
 */
#include "ServerStatement.h"

#include "ServerSession.h"
#include "SqlDatabase.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <charconv>

namespace zuva {

namespace {

// Type numbers of the server's built-in types (pg_type.oid), fixed since the first versions.
constexpr Oid Int8 = 20, Int2 = 21, Int4 = 23, Float4 = 700, Float8 = 701, Numeric = 1700;

// The counter is shared by all statements, so two prepared statements in one session never get the
// same name.
QByteArray nextStatementName()
{
    static std::atomic<long long> counter{0};
    return QByteArrayLiteral("zuva_") + QByteArray::number(++counter);
}

} // namespace

// Each ? outside quotes becomes $n. ?NNN keeps its number, and a bare ? takes one more than the
// highest number so far. For example, "a = ?2 AND b = ?" becomes "a = $2 AND b = $3" with
// parameterCount 3.
QString ServerStatement::serverPlaceholders(const QString &sql, int &parameterCount)
{
    QString result;
    result.reserve(sql.size() + 16);
    int next = 0;
    parameterCount = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Inside a quoted string or identifier, characters are copied unchanged until the same
        // quote character appears again.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            result += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            result += c;
            continue;
        }
        if (c != QLatin1Char('?')) {
            result += c;
            continue;
        }
        qsizetype end = i + 1;
        while (end < sql.size() && sql[end].isDigit())
            ++end;
        const int number = end > i + 1 ? sql.mid(i + 1, end - i - 1).toInt() : ++next;
        next = std::max(next, number);
        parameterCount = std::max(parameterCount, number);
        result += QLatin1Char('$') + QString::number(number);
        // Continues after the digits that belong to this placeholder.
        i = end - 1;
    }
    return result;
}

ServerStatement::ServerStatement(SqlDatabase &db, const QString &sql)
    : m_db(db), m_sql(sql), m_name(nextStatementName())
{
    m_serverText = serverPlaceholders(sql, m_parameterCount).toUtf8();
    // One slot per number up to the highest; a slot never bound stays empty and is sent as NULL.
    m_values.resize(static_cast<std::size_t>(m_parameterCount));
    m_db.reconnectIfLost();
    prepareOnServer();
}

void ServerStatement::prepareOnServer()
{
    PGresult *prepared =
        PQprepare(m_db.serverHandle(), m_name.constData(), m_serverText.constData(), m_parameterCount, nullptr);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK) {
        const ServerFailure failure = serverFailure(prepared, m_db.serverHandle());
        PQclear(prepared);
        // Set before failOnServer so that this statement is not taken as prepared in the current
        // session.
        m_generation = -1;
        m_db.failOnServer(failure.sqlState, failure.message, m_sql);
    }
    PQclear(prepared);
    // next() compares this with the connection's generation to tell whether the session still
    // knows the name.
    m_generation = m_db.serverGeneration();
}

ServerStatement::~ServerStatement()
{
    PQclear(m_result);
    // A prepared statement lives as long as the session; one left in an aborted transaction is
    // freed with the session.
    if (m_generation == m_db.serverGeneration() && serverConnected(m_db.serverHandle())
        && !serverInTransaction(m_db.serverHandle()))
        serverExecQuietly(m_db.serverHandle(), QByteArray("DEALLOCATE " + m_name).constData());
}

std::optional<std::string> &ServerStatement::parameter(int position)
{
    if (position < 1 || position > m_parameterCount)
        m_db.failOnServer(QString(), QStringLiteral("Parameter %1 gibt es in der Anweisung nicht.").arg(position), m_sql);
    return m_values[static_cast<std::size_t>(position - 1)];
}

void ServerStatement::bind(int position, std::int64_t value)
{
    parameter(position) = std::to_string(value);
}

void ServerStatement::bind(int position, double value)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes the shortest text that reads back as the same double, so the server receives
    // the exact value.
    parameter(position) = std::string(buffer, error == std::errc() ? end : buffer);
}

void ServerStatement::bindText(int position, std::string_view text)
{
    parameter(position) = std::string(text);
}

void ServerStatement::bindNull(int position)
{
    parameter(position).reset();
}

// On the first call the statement executes with the values bound now, and m_row starts before the
// first row. Each later call moves one row on. After the last row the result is freed, so the next
// call executes the statement again.
bool ServerStatement::next()
{
    if (m_result == nullptr) {
        // A connection opened again since (after the server ended the old one) knows no statement.
        m_db.reconnectIfLost();
        if (m_generation != m_db.serverGeneration())
            prepareOnServer();
        std::vector<const char *> values;
        values.reserve(m_values.size());
        for (const auto &value : m_values)
            values.push_back(value ? value->c_str() : nullptr);
        // The values go as text with no type numbers, so the server takes each parameter's type
        // from the prepared statement.
        m_result = PQexecPrepared(m_db.serverHandle(), m_name.constData(), m_parameterCount, values.data(), nullptr,
                                  nullptr, 0);
        const ExecStatusType status = PQresultStatus(m_result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const ServerFailure failure = serverFailure(m_result, m_db.serverHandle());
            reset();
            m_db.failOnServer(failure.sqlState, failure.message, m_sql);
        }
        m_row = -1;
    }
    if (++m_row < PQntuples(m_result))
        return true;
    reset();
    return false;
}

void ServerStatement::reset()
{
    PQclear(m_result);
    m_result = nullptr;
    m_row = -1;
}

int ServerStatement::columnCount() const
{
    return m_result != nullptr ? PQnfields(m_result) : 0;
}

// Numeric counts as a float, like the double types; any type not listed reads as text.
int ServerStatement::columnType(int column) const
{
    if (PQgetisnull(m_result, m_row, column))
        return SQLITE_NULL;
    switch (PQftype(m_result, column)) {
    case Int8:
    case Int4:
    case Int2:
        return SQLITE_INTEGER;
    case Float8:
    case Float4:
    case Numeric:
        return SQLITE_FLOAT;
    default:
        return SQLITE_TEXT;
    }
}

// A value that is not an integer, such as "2.5" from a double column, falls back to real() and is
// truncated toward zero, giving 2.
std::int64_t ServerStatement::int64(int column) const
{
    const std::string_view value = text(column);
    std::int64_t number = 0;
    if (std::from_chars(value.data(), value.data() + value.size(), number).ec != std::errc())
        return static_cast<std::int64_t>(real(column));
    return number;
}

double ServerStatement::real(int column) const
{
    // from_chars rounds exactly, reads "Infinity" and "NaN" as the server writes them, and does not
    // depend on the user's locale (a decimal comma).
    const std::string_view value = text(column);
    double number = 0.0;
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
}

std::string_view ServerStatement::text(int column) const
{
    // NULL reads as an empty view, which int64() and real() turn into 0.
    if (PQgetisnull(m_result, m_row, column))
        return {};
    return {PQgetvalue(m_result, m_row, column), static_cast<std::size_t>(PQgetlength(m_result, m_row, column))};
}

const char *ServerStatement::columnName(int column) const
{
    return PQfname(m_result, column);
}

const char *ServerStatement::declaredType(int column) const
{
    switch (PQftype(m_result, column)) {
    case Int8:
    case Int4:
    case Int2:
        return "INTEGER";
    case Float8:
    case Float4:
    case Numeric:
        return "DOUBLE";
    default:
        return "TEXT";
    }
}

} // namespace zuva
