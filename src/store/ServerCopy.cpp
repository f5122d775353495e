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

// Rows go to libpq in pieces of this size: it copies what it is given into a buffer of its own,
// which for a whole batch at once would grow to the batch's size.
constexpr std::size_t SendPiece = 256 * 1024;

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

char *ServerCopy::append(std::size_t size)
{
    if (m_used + size > m_buffer.size())
        m_buffer.resize(std::max(m_buffer.size() * 2, m_used + size + SendPiece));
    char *at = m_buffer.data() + m_used;
    m_used += size;
    return at;
}

template <typename Unsigned>
void ServerCopy::appendBigEndian(Unsigned value)
{
    const Unsigned bigEndian = toBigEndian(value);
    std::memcpy(append(sizeof bigEndian), &bigEndian, sizeof bigEndian);
}

void ServerCopy::field(Kind kind, std::uint32_t length)
{
    if (m_field >= m_kinds.size() || m_kinds[m_field] != kind)
        throw std::logic_error("ServerCopy: Wert passt nicht zum Typ der Spalte " + std::to_string(m_field + 1) + " von "
                               + m_sql.toStdString());
    if (m_used == 0) {
        std::memcpy(append(SignatureSize), Signature, SignatureSize);
        appendBigEndian(std::uint32_t{0});
        appendBigEndian(std::uint32_t{0});
    }
    if (m_field == 0)
        appendBigEndian(static_cast<std::uint16_t>(m_kinds.size()));
    appendBigEndian(length);
    ++m_field;
}

void ServerCopy::add(std::int64_t value)
{
    field(Kind::Integer, 8);
    appendBigEndian(static_cast<std::uint64_t>(value));
}

void ServerCopy::add(double value)
{
    field(Kind::Double, 8);
    appendBigEndian(std::bit_cast<std::uint64_t>(value));
}

void ServerCopy::add(std::string_view text)
{
    if (text.size() > INT_MAX)
        throw std::length_error("ServerCopy: Text zu lang");
    field(Kind::Text, static_cast<std::uint32_t>(text.size()));
    if (!text.empty())
        std::memcpy(append(text.size()), text.data(), text.size());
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
    m_used = 0;
    m_rows = 0;
    m_field = 0;
}

void ServerCopy::send()
{
    if (m_rows == 0)
        return;
    // The end of the rows: a field count of -1.
    appendBigEndian(std::uint16_t{0xFFFF});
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

    bool sent = true;
    for (std::size_t offset = 0; sent && offset < m_used;) {
        const std::size_t piece = std::min(m_used - offset, SendPiece);
        sent = PQputCopyData(connection, m_buffer.data() + offset, static_cast<int>(piece)) == 1;
        offset += piece;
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
