// The server side of SqlDatabase: a connection to PostgreSQL through Qt's driver, which hands out
// libpq's connection for the statements that need more than Qt offers (transaction control, bulk
// writes).

#include "SqlDatabase.h"

#include "DatabaseBusyError.h"
#include "ServerSession.h"
#include "SqlError.h"
#include "StorageError.h"
#include "ZuvaError.h"

#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>

#include <memory>
#include <thread>

namespace zuva {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct ConninfoFree
{
    void operator()(PQconninfoOption *options) const { PQconninfoFree(options); }
};

// SQLSTATE classes and codes the program answers in its own words.
bool connectionBroken(const QString &state)
{
    // 08: connection exception; 57P01–57P03: the server shuts down or cannot take connections.
    return state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01")
           || state == QLatin1String("57P02") || state == QLatin1String("57P03");
}

bool lockedTooLong(const QString &state)
{
    // lock_not_available (lock_timeout reached), deadlock, serialization failure.
    return state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001");
}

bool notPermitted(const QString &state)
{
    // read_only_sql_transaction, insufficient_privilege.
    return state == QLatin1String("25006") || state == QLatin1String("42501");
}

// libpq's connection behind an open connection of Qt's driver, or nullptr. The driver names its type
// by the struct name.
PGconn *driverConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace

bool serverInTransaction(pg_conn *connection)
{
    if (connection == nullptr)
        return false;
    const PGTransactionStatusType status = PQtransactionStatus(connection);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void serverExecQuietly(pg_conn *connection, const char *sql) noexcept
{
    if (connection != nullptr && PQstatus(connection) == CONNECTION_OK)
        PQclear(PQexec(connection, sql));
}

bool serverConnected(pg_conn *connection)
{
    return connection != nullptr && PQstatus(connection) == CONNECTION_OK;
}

ServerFailure serverFailure(const pg_result *result, pg_conn *connection)
{
    const char *state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : ConnectionLostState;
    return {state != nullptr ? QString::fromLatin1(state) : QString(),
            QString::fromUtf8(PQerrorMessage(connection)).trimmed()};
}

std::unique_ptr<SqlDatabase> SqlDatabase::connectServer(const QString &connection, const QString &description,
                                                        Mode mode, const LockWait &lockWait)
{
    std::unique_ptr<SqlDatabase> db(new SqlDatabase(ServerTag{}, description, mode, lockWait));
    db->openServer(connection);
    return db;
}

void SqlDatabase::openServer(const QString &connection)
{
    const QByteArray conninfo = connection.toUtf8();
    char *parseError = nullptr;
    const std::unique_ptr<PQconninfoOption, ConninfoFree> options(PQconninfoParse(conninfo.constData(), &parseError));
    if (!options) {
        // libpq's message may quote the string; it never carries a password (those are refused
        // before), but it is not needed either.
        PQfreemem(parseError);
        throw ZuvaError(QStringLiteral("Die Verbindungsangabe für den Datenbankserver (%1) ist nicht lesbar.")
                            .arg(m_filePath)
                            .toStdString());
    }

    // Wait for a server that is starting or not reachable yet, as for a file another program holds.
    const Clock::time_point start = Clock::now();
    for (;;) {
        const PGPing ping = PQping(conninfo.constData());
        if (ping == PQPING_OK)
            break;
        if (ping == PQPING_NO_ATTEMPT)
            throw ZuvaError(QStringLiteral("Die Verbindungsangabe für den Datenbankserver (%1) ist nicht vollständig.")
                                .arg(m_filePath)
                                .toStdString());
        const auto waited = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
        if (waited >= lockWait().limit)
            throw DatabaseBusyError::onServer(m_filePath, waited, true);
        if (lockWait().onWaiting)
            lockWait().onWaiting(waited);
        std::this_thread::sleep_for(std::min(milliseconds(200), lockWait().limit - waited));
    }

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    if (!m_db.isValid()) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw ZuvaError("Der Datenbanktreiber für PostgreSQL (Paket libqt6sql6-psql) ist nicht installiert.");
    }
    QStringList rest;
    for (const PQconninfoOption *option = options.get(); option->keyword != nullptr; ++option) {
        if (option->val == nullptr || *option->val == '\0')
            continue;
        const QString keyword = QString::fromUtf8(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (keyword == QLatin1String("host"))
            m_db.setHostName(value);
        else if (keyword == QLatin1String("port"))
            m_db.setPort(value.toInt());
        else if (keyword == QLatin1String("dbname"))
            m_db.setDatabaseName(value);
        else if (keyword == QLatin1String("user"))
            m_db.setUserName(value);
        else if (keyword != QLatin1String("password"))
            rest << QStringLiteral("%1=%2").arg(keyword, value);
    }
    rest << QStringLiteral("application_name=ZUVA");
    m_db.setConnectOptions(rest.join(QLatin1Char(';')));
    if (!m_db.open()) {
        const QString reason = m_db.lastError().databaseText().trimmed();
        closeConnection();
        throw ZuvaError(QStringLiteral("Die Anmeldung am Datenbankserver (%1) ist nicht gelungen: %2")
                            .arg(m_filePath, reason.isEmpty() ? QStringLiteral("keine Antwort") : reason)
                            .toStdString());
    }
    m_server = driverConnection(m_db);
    if (m_server == nullptr) {
        closeConnection();
        throw ZuvaError("Der Datenbanktreiber liefert keine PostgreSQL-Verbindung.");
    }
    m_db.driver()->setProperty("zuvaSqlDatabase", QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    try {
        setUpServerSession();
    } catch (...) {
        closeConnection();
        throw;
    }
}

void SqlDatabase::setUpServerSession()
{
    // Doubles travel as text: every digit they need to read back to the same bits.
    execDirect("SET extra_float_digits = 3");
    if (m_mode == Mode::ReadOnly)
        execDirect("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    applyServerLockWait();
}

void SqlDatabase::reconnectIfLost()
{
    if (!isServer() || m_serverTransaction)
        return;
    // Reads what the server sent meanwhile without waiting: a connection it closed (a restart,
    // an administrator) shows as broken now rather than at the statement about to run.
    // (A server's goodbye message and the closing of the socket may take one read each.)
    for (int read = 0; read < 2 && m_server != nullptr && PQstatus(m_server) == CONNECTION_OK; ++read)
        PQconsumeInput(m_server);
    if (m_db.isOpen() && serverConnected(m_server))
        return;
    // Qt's driver keeps the settings of the connection (server, database, login, options).
    m_db.close();
    m_server = nullptr;
    if (!m_db.open())
        throw StorageError(StorageError::Kind::ConnectionLost, m_filePath);
    m_server = driverConnection(m_db);
    if (m_server == nullptr) {
        m_db.close();
        throw StorageError(StorageError::Kind::ConnectionLost, m_filePath);
    }
    ++m_serverGeneration;
    setUpServerSession();
}

void SqlDatabase::applyServerLockWait()
{
    // A statement that meets another program's lock waits on the server up to the limit.
    const auto limit = std::max<std::chrono::milliseconds::rep>(1, lockWait().limit.count());
    exec(QStringLiteral("SELECT set_config('lock_timeout', ?, false)"), {QString::number(limit)});
}

void SqlDatabase::serverExecDirect(const char *sql)
{
    PGresult *result = PQexec(m_server, sql);
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        PQclear(result);
        return;
    }
    const ServerFailure failure = serverFailure(result, m_server);
    PQclear(result);
    failOnServer(failure.sqlState, failure.message, QString::fromUtf8(sql));
}

void SqlDatabase::failServerQuery(const QSqlQuery &query, const QString &sql) const
{
    const QSqlError error = query.lastError();
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    failOnServer(error.nativeErrorCode(), text.trimmed(), sql);
}

void SqlDatabase::failOnServer(const QString &sqlState, const QString &text, const QString &sql) const
{
    if (!serverConnected(m_server) || connectionBroken(sqlState))
        throw StorageError(StorageError::Kind::ConnectionLost, m_filePath);
    if (lockedTooLong(sqlState))
        throw DatabaseBusyError::onServer(m_filePath, lockWait().limit, false);
    if (notPermitted(sqlState))
        throw StorageError(StorageError::Kind::NotPermitted, m_filePath);
    throw sqlError(text, sql);
}

} // namespace zuva
