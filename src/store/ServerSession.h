#pragma once

#include <QString>

struct pg_conn;
struct pg_result;

namespace zuva {

// Small questions to a server connection that SqlDatabase and the statements share.

// Whether a transaction is open on the connection (also one that a failed statement spoilt).
bool serverInTransaction(pg_conn *connection);
// Runs fixed SQL text and ignores its outcome (a rollback on a connection that may be gone).
void serverExecQuietly(pg_conn *connection, const char *sql) noexcept;
// Whether the connection to the server is still usable.
bool serverConnected(pg_conn *connection);
// The SQLSTATE that stands for a connection that broke (libpq reports none then).
inline constexpr const char *ConnectionLostState = "08006";

// What a failed statement left: the SQLSTATE of its result (that of a broken connection when
// libpq gave no result) and the connection's message. Read before the result is freed.
struct ServerFailure
{
    QString sqlState;
    QString message;
};
ServerFailure serverFailure(const pg_result *result, pg_conn *connection);

} // namespace zuva
