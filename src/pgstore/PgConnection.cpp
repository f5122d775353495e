/*
 * Wraps libpq: PgConnection connects with retries up to a time limit, fixes the session settings
 * and runs parameterised statements. exec sorts failures into ServerBusyError, for a lost
 * connection or a busy state, and ZuvaError for the rest. PgResult owns a libpq result and frees
 * it with PQclear. PgTransaction issues BEGIN at construction and rolls back on destruction unless
 * commit() came first. scalar reads single values and doubleText writes doubles, both as text.
 */
#include "PgConnection.h"

#include "ServerSetting.h"

#include <libpq-fe.h>

#include <algorithm>
#include <thread>

namespace zuva {

namespace {

// SQLSTATE of a lock not granted within lock_timeout, and of a server that is shutting down or
// cannot take more connections: worth waiting for, unlike any other failure.
bool isBusyState(const char *state)
{
    // A result without an SQLSTATE field is never a busy state.
    if (state == nullptr)
        return false;
    const QByteArray code(state);
    return code == "55P03" || code == "57P03" || code == "53300" || code == "57P01";
}

QString serverText(const char *message)
{
    // trimmed() drops the trailing newline that libpq puts at the end of its messages.
    return QString::fromUtf8(message).trimmed();
}

} // namespace

PgResult::PgResult(pg_result *result) : m_result(result) {}

// Deleter of the unique_ptr in PgResult, so each result is cleared exactly once.
void PgResult::Free::operator()(pg_result *result) const { PQclear(result); }

int PgResult::rows() const { return PQntuples(m_result.get()); }
int PgResult::columns() const { return PQnfields(m_result.get()); }
bool PgResult::isNull(int row, int column) const { return PQgetisnull(m_result.get(), row, column) != 0; }

QByteArray PgResult::text(int row, int column) const
{
    // Uses the reported length instead of stopping at the first zero byte.
    return QByteArray(PQgetvalue(m_result.get(), row, column), PQgetlength(m_result.get(), row, column));
}

QString PgResult::columnName(int column) const { return QString::fromUtf8(PQfname(m_result.get(), column)); }

PgConnection::PgConnection(const QString &connection, std::chrono::milliseconds wait)
    : m_description(describeServer(connection)), m_wait(wait)
{
    // A malformed connection string is refused before any network attempt.
    if (const std::optional<QString> problem = connectionProblem(connection))
        throw ZuvaError(problem->toStdString());
    const QByteArray conninfo = connection.toUtf8();
    // Each attempt gives up after a few seconds (libpq would wait for an unanswered TCP connection
    // without end); the user's own connect_timeout, coming later, wins.
    const QByteArray attemptSeconds = QByteArray::number(
        std::clamp<qint64>(std::chrono::duration_cast<std::chrono::seconds>(wait).count(), 2, 30));
    // The wait in whole seconds, clamped to 2 … 30: 500 ms gives 2, two minutes give 30. The
    // connection string is passed as dbname, and the final 1 expands it, so its own keywords are
    // parsed after connect_timeout.
    const char *const keywords[] = {"connect_timeout", "dbname", nullptr};
    const char *const values[] = {attemptSeconds.constData(), conninfo.constData(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        m_conn = PQconnectdbParams(keywords, values, 1);
        if (PQstatus(m_conn) == CONNECTION_OK)
            break;
        const QString failure = serverText(PQerrorMessage(m_conn));
        PQfinish(m_conn);
        // Cleared so that the destructor does not finish the connection a second time.
        m_conn = nullptr;
        // A server that answers but refuses this login or database will not change its mind.
        const PGPing ping = PQpingParams(keywords, values, 1);
        // PQPING_OK means the server accepts connections, so the failure lies in this login or
        // database. PQPING_NO_ATTEMPT means the parameters themselves are unusable. Neither is
        // retried.
        if (ping == PQPING_OK || ping == PQPING_NO_ATTEMPT)
            throw ZuvaError(QStringLiteral("Die Verbindung zum Datenbankserver (%1) ist gescheitert: %2")
                                .arg(m_description, failure)
                                .toStdString());
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // Unreachable or refusing servers are retried every 250 ms until the wait is used up. The
        // seconds shown are truncated: 4 750 ms is reported as 4.
        if (waited >= wait)
            throw ServerBusyError(QStringLiteral("Der Datenbankserver (%1) ist nicht erreichbar (gewartet: %2 s): %3")
                                      .arg(m_description, QString::number(waited.count() / 1000), failure)
                                      .toStdString());
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // Every QString is sent as UTF-8, so the server must read it as UTF-8.
    PQsetClientEncoding(m_conn, "UTF8");
    // Doubles as text with all significant digits, so that they read back bit for bit whatever the
    // server's default; a lock held by another program is awaited as long as the caller allows.
    exec(QStringLiteral("SET extra_float_digits = 3"));
    // Sent as a parameter and session-wide (false). It is at least 1 ms because a lock_timeout of
    // 0 would mean waiting without end: a wait of 0 becomes "1".
    exec(QStringLiteral("SELECT set_config('lock_timeout', $1, false)"),
         {QByteArray::number(qint64(std::max<std::chrono::milliseconds::rep>(wait.count(), 1)))});
}

PgConnection::~PgConnection()
{
    if (m_conn != nullptr)
        PQfinish(m_conn);
}

PgResult PgConnection::exec(const QString &sql, const std::vector<PgValue> &values)
{
    const QByteArray text = sql.toUtf8();
    std::vector<const char *> pointers;
    pointers.reserve(values.size());
    for (const PgValue &value : values)
        pointers.push_back(value ? value->constData() : nullptr);
    pg_result *raw = PQexecParams(m_conn, text.constData(), static_cast<int>(values.size()), nullptr,
                                  pointers.data(), nullptr, nullptr, 0);
    // Wrapped at once, so the result is freed even when a throw follows.
    PgResult result(raw);
    const ExecStatusType status = raw != nullptr ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    const QString failure = serverText(raw != nullptr ? PQresultErrorMessage(raw) : PQerrorMessage(m_conn));
    // A lost connection is checked first: it is reported as busy whatever the statement's
    // SQLSTATE.
    if (PQstatus(m_conn) == CONNECTION_BAD)
        throw ServerBusyError(QStringLiteral("Die Verbindung zum Datenbankserver (%1) ist abgebrochen; nichts "
                                             "davon wurde gespeichert: %2")
                                  .arg(m_description, failure)
                                  .toStdString());
    if (raw != nullptr && isBusyState(PQresultErrorField(raw, PG_DIAG_SQLSTATE)))
        throw ServerBusyError(QStringLiteral("Ein anderes Programm verwendet die Daten auf dem Datenbankserver (%1) "
                                             "und gibt sie nicht frei (gewartet: %2 s). Bitte später erneut versuchen.")
                                  .arg(m_description, QString::number(m_wait.count() / 1000))
                                  .toStdString());
    throw ZuvaError(QStringLiteral("Der Datenbankserver (%1) meldet: %2").arg(m_description, failure).toStdString());
}

QByteArray PgConnection::scalar(const QString &sql, const std::vector<PgValue> &values)
{
    const PgResult result = exec(sql, values);
    // No row, no column and NULL all give an empty array, so callers cannot tell NULL from empty
    // text.
    if (result.rows() == 0 || result.columns() == 0 || result.isNull(0, 0))
        return {};
    return result.text(0, 0);
}

QByteArray PgConnection::doubleText(double value)
{
    // Seventeen significant digits are enough for any double to read back to the same bits.
    return QByteArray::number(value, 'g', 17);
}

PgTransaction::PgTransaction(PgConnection &connection) : m_connection(connection)
{
    m_connection.exec(QStringLiteral("BEGIN"));
    // Set only after BEGIN succeeded.
    m_open = true;
}

PgTransaction::~PgTransaction()
{
    if (!m_open)
        return;
    try {
        // Runs only when commit() did not complete, including a COMMIT that threw.
        m_connection.exec(QStringLiteral("ROLLBACK"));
    } catch (const ZuvaError &) {
        // A connection that broke has rolled back on the server already.
    }
}

void PgTransaction::commit()
{
    m_connection.exec(QStringLiteral("COMMIT"));
    // Cleared only after COMMIT succeeded; if it throws, the destructor still tries ROLLBACK.
    m_open = false;
}

} // namespace zuva
