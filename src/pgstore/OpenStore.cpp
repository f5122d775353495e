/*
 * Decides which server holds the user data and opens the store there or on local files. For a
 * server, a connection of its own first checks whether the login may write. A writing login
 * creates or updates the tables; a read-only login is refused when they are missing or outdated.
 * Only then is the program's connection opened, read-write or read-only. A server that does not
 * answer within the wait becomes DatabaseBusyError.
 */
#include "OpenStore.h"

#include "DatabaseBusyError.h"
#include "PgConnection.h"
#include "PgSchema.h"
#include "SqlDatabase.h"

#include <QDir>

namespace zuva {

namespace {

// Whether the login may write the user data: it may change the datasets and store results.
bool loginMayWrite(PgConnection &connection)
{
    // Before the ZUVA table exists, writing means being allowed to create it in the current
    // schema. Afterwards it needs write rights on ZUVA and insert and delete rights on Auswertung.
    // PostgreSQL sends a boolean as the text "t", and a NULL comes back empty, which counts as
    // false.
    return connection.scalar(QStringLiteral("SELECT CASE WHEN to_regclass('\"ZUVA\"') IS NULL "
                                            "THEN has_schema_privilege(current_schema(), 'CREATE') "
                                            "ELSE has_table_privilege('\"ZUVA\"', 'INSERT, UPDATE, DELETE') "
                                            "AND has_table_privilege('\"Auswertung\"', 'INSERT, DELETE') END"))
           == "t";
}

} // namespace

std::optional<ServerSetting> configuredServer(const std::optional<QString> &commandLine)
{
    QString error;
    // isNull tells an unset variable from one set to empty text; empty text is passed on as a
    // value.
    const QByteArray environment = qgetenv(ServerEnvironmentVariable);
    const std::optional<QString> environmentValue =
        environment.isNull() ? std::nullopt : std::optional<QString>(QString::fromLocal8Bit(environment));
    std::optional<ServerSetting> chosen = chooseServer(commandLine, environmentValue, serverSettingsFiles(), error);
    // Any reported error throws, even when a server was chosen.
    if (!error.isEmpty())
        throw ZuvaError(error.toStdString());
    return chosen;
}

ZuvaStore openStore(const QString &masterFolder, const QString &userFolder, const std::optional<ServerSetting> &server,
                    const LockWait &lockWait, ZuvaStore::UserAccess access)
{
    // Without a server the user data stays in the local file, opened with the requested access.
    if (!server)
        return ZuvaStore(masterFolder, userFolder, lockWait, access);

    const QString description = describeServer(server->connection);
    QStringList changes;
    bool mayWrite = false;
    try {
        // The structure is looked after on a connection of its own, before the program's connection
        // reads anything.
        PgConnection connection(server->connection, lockWait.limit);
        // This connection belongs to the try block, so it is closed before connectServer opens the
        // program's connection.
        mayWrite = loginMayWrite(connection);
        if (mayWrite)
            changes = PgSchema::ensure(connection);
        else if (connection.scalar(QStringLiteral("SELECT to_regclass('\"ZUVA\"')::text")).isEmpty())
            throw ZuvaError(QStringLiteral("Auf dem Datenbankserver (%1) fehlen die Tabellen von ZUVA, und diese "
                                           "Anmeldung darf sie nicht anlegen.")
                                .arg(description)
                                .toStdString());
        else if (!PgSchema::pending(connection).isEmpty())
            // The windows read the columns of this version; tables of an older one cannot be shown.
            throw ZuvaError(QStringLiteral("Die Tabellen auf dem Datenbankserver (%1) stammen von einer älteren "
                                           "Programmversion, und diese Anmeldung darf sie nicht aktualisieren. Bitte "
                                           "das Programm einmal mit einer Anmeldung starten, die Daten ändern darf.")
                                .arg(description)
                                .toStdString());
    } catch (const ServerBusyError &) {
        // Only busy errors become DatabaseBusyError; any other ZuvaError passes through unchanged.
        throw DatabaseBusyError::onServer(description, lockWait.limit, true);
    }
    // The mode follows the login's rights, not the requested access.
    const SqlDatabase::Mode mode = mayWrite ? SqlDatabase::Mode::ReadWrite : SqlDatabase::Mode::ReadOnly;
    return ZuvaStore(masterFolder, SqlDatabase::connectServer(server->connection, description, mode, lockWait), lockWait,
                     changes);
}

} // namespace zuva
