#include "ServerCopy.h"

#include "ServerSession.h"
#include "SqlDatabase.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <memory>

namespace zuva {

namespace {

struct ResultFree
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

} // namespace

ServerCopy::ServerCopy(SqlDatabase &db, const QString &table, const QStringList &columns) : m_db(db)
{
    QStringList names;
    for (const QString &column : columns)
        names << SqlDatabase::ident(column);
    m_sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(SqlDatabase::ident(table), names.join(QStringLiteral(", "))).toUtf8();
}

void ServerCopy::separate()
{
    if (m_rowStarted)
        m_buffer += '\t';
    m_rowStarted = true;
}

void ServerCopy::add(std::int64_t value)
{
    separate();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_buffer.append(digits, end);
}

void ServerCopy::add(double value)
{
    separate();
    // Shortest form that reads back to the same bits; "inf", "-inf" and "nan" the server reads too.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_buffer.append(digits, end);
}

void ServerCopy::add(std::string_view text)
{
    separate();
    appendEscaped(m_buffer, text);
}

void ServerCopy::appendEscaped(std::string &out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

void ServerCopy::endRow()
{
    m_buffer += '\n';
    m_rowStarted = false;
    ++m_rows;
}

void ServerCopy::send()
{
    if (m_rows == 0)
        return;
    pg_conn *connection = m_db.serverHandle();
    const QString sql = QString::fromUtf8(m_sql);
    const auto failed = [&](const PGresult *result) {
        const ServerFailure failure = serverFailure(result, connection);
        m_buffer.clear();
        m_rows = 0;
        m_db.failOnServer(failure.sqlState, failure.message, sql);
    };

    Result start(PQexec(connection, m_sql.constData()));
    if (PQresultStatus(start.get()) != PGRES_COPY_IN)
        failed(start.get());
    start.reset();

    // libpq takes at most INT_MAX bytes per call; a run's rows are far fewer.
    bool sent = true;
    for (std::size_t offset = 0; sent && offset < m_buffer.size();) {
        const int chunk = static_cast<int>(std::min<std::size_t>(m_buffer.size() - offset, INT_MAX / 2));
        sent = PQputCopyData(connection, m_buffer.data() + offset, chunk) == 1;
        offset += static_cast<std::size_t>(chunk);
    }
    // Ending the copy with an error message makes the server discard the rows sent so far.
    if (PQputCopyEnd(connection, sent ? nullptr : "abgebrochen") != 1)
        sent = false;

    // The outcome of the copy, then nothing more; a broken connection gives no result at all.
    Result outcome(PQgetResult(connection));
    bool ok = sent && PQresultStatus(outcome.get()) == PGRES_COMMAND_OK;
    Result failure;
    if (!ok)
        failure = std::move(outcome);
    while (Result more{PQgetResult(connection)}) {
        if (PQresultStatus(more.get()) != PGRES_COMMAND_OK && !failure) {
            ok = false;
            failure = std::move(more);
        }
    }
    if (!ok || !serverConnected(connection))
        failed(serverConnected(connection) ? failure.get() : nullptr);
    m_buffer.clear();
    m_rows = 0;
}

} // namespace zuva
