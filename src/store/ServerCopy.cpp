#include "ServerCopy.h"

#include "BigEndian.h"
#include "ServerSession.h"
#include "SqlDatabase.h"

#include <libpq-fe.h>

#include <QStringList>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace zuva {

namespace {

struct ResultFree
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// The start of every binary COPY: its signature, no flags, no header extension.
constexpr char Signature[] = "PGCOPY\n\377\r\n";
constexpr std::size_t SignatureSize = sizeof Signature; // with the terminating zero byte, which belongs to it

// A batch holds some hundred thousand values, so each goes in as one piece of memory.
template <typename Unsigned>
void appendBigEndian(std::string &out, Unsigned value)
{
    const Unsigned bigEndian = toBigEndian(value);
    out.append(reinterpret_cast<const char *>(&bigEndian), sizeof bigEndian);
}

} // namespace

ServerCopy::ServerCopy(SqlDatabase &db, const QString &table, std::vector<ColumnDef> columns) : m_db(db)
{
    QStringList names;
    for (const ColumnDef &column : columns) {
        names << SqlDatabase::ident(QString::fromUtf8(column.name));
        const std::string_view type = column.sqlType;
        m_kinds.push_back(type == "INTEGER" ? Kind::Integer : type == "DOUBLE" ? Kind::Double : Kind::Text);
    }
    m_sql = QStringLiteral("COPY %1 (%2) FROM STDIN (FORMAT binary)")
                .arg(SqlDatabase::ident(table), names.join(QStringLiteral(", ")))
                .toUtf8();
}

void ServerCopy::field(Kind kind, std::uint32_t length)
{
    if (m_field >= m_kinds.size() || m_kinds[m_field] != kind)
        throw std::logic_error("ServerCopy: Wert passt nicht zum Typ der Spalte " + std::to_string(m_field + 1) + " von "
                               + m_sql.toStdString());
    if (m_buffer.empty()) {
        m_buffer.append(Signature, SignatureSize);
        appendBigEndian(m_buffer, std::uint32_t{0});
        appendBigEndian(m_buffer, std::uint32_t{0});
    }
    if (m_field == 0)
        appendBigEndian(m_buffer, static_cast<std::uint16_t>(m_kinds.size()));
    appendBigEndian(m_buffer, length);
    ++m_field;
}

void ServerCopy::add(std::int64_t value)
{
    field(Kind::Integer, 8);
    appendBigEndian(m_buffer, static_cast<std::uint64_t>(value));
}

void ServerCopy::add(double value)
{
    field(Kind::Double, 8);
    appendBigEndian(m_buffer, std::bit_cast<std::uint64_t>(value));
}

void ServerCopy::add(std::string_view text)
{
    if (text.size() > INT_MAX)
        throw std::length_error("ServerCopy: Text zu lang");
    field(Kind::Text, static_cast<std::uint32_t>(text.size()));
    m_buffer.append(text);
}

void ServerCopy::endRow()
{
    if (m_field != m_kinds.size())
        throw std::logic_error("ServerCopy: Zeile unvollständig für " + m_sql.toStdString());
    m_field = 0;
    ++m_rows;
}

void ServerCopy::discard()
{
    m_buffer.clear();
    m_rows = 0;
    m_field = 0;
}

void ServerCopy::send()
{
    if (m_rows == 0)
        return;
    // The end of the rows: a field count of -1.
    appendBigEndian(m_buffer, std::uint16_t{0xFFFF});
    pg_conn *connection = m_db.serverHandle();
    const QString sql = QString::fromUtf8(m_sql);
    const auto failed = [&](const PGresult *result) {
        const ServerFailure failure = serverFailure(result, connection);
        discard();
        m_db.failOnServer(failure.sqlState, failure.message, sql);
    };

    Result start(PQexec(connection, m_sql.constData()));
    if (PQresultStatus(start.get()) != PGRES_COPY_IN)
        failed(start.get());
    start.reset();

    // libpq takes at most INT_MAX bytes per call; the rows of a batch are far fewer.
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
    discard();
}

} // namespace zuva
