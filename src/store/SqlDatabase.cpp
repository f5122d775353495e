#include "SqlDatabase.h"

#include "DatabaseBusyError.h"
#include "SqlError.h"
#include "ServerSession.h"
#include "StorageError.h"
#include "ZuvaError.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include <unistd.h>

namespace zuva {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The driver of each connection carries a pointer to its SqlDatabase, so that the static run()
// can wait and report like the connection's own statements.
constexpr const char *OwnerProperty = "zuvaSqlDatabase";

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("zuva-%1").arg(++counter);
}

// Whether this process may use the file or folder as `mode` says (W_OK: write): access() asks the
// system, which knows about write-protected media and immutable files, and that root may write
// into any folder.
bool accessible(const QString &path, int mode)
{
    return ::access(QFile::encodeName(path).constData(), mode) == 0;
}

QString describeFile(const QString &path)
{
    return QStringLiteral("„%1“").arg(QFileInfo(path).absoluteFilePath());
}

// The result code of a failed Qt statement: SQLite's own (extended) code when the failure came
// from SQLite, SQLITE_ERROR for a failure of Qt's own (it reports no native code then).
int failureCode(const QSqlQuery &query, sqlite3 *handle)
{
    bool ok = false;
    const int native = query.lastError().nativeErrorCode().toInt(&ok);
    if (!ok || native == SQLITE_OK)
        return SQLITE_ERROR;
    const int extended = sqlite3_extended_errcode(handle);
    return (extended & 0xff) == (native & 0xff) ? extended : native;
}

QString databaseText(const QSqlQuery &query)
{
    const QString text = query.lastError().databaseText();
    return text.isEmpty() ? query.lastError().text() : text;
}

// Whether the statement ends the transaction (ROLLBACK TO a savepoint does not).
bool endsTransaction(const char *sql)
{
    const QByteArray text = QByteArray(sql).trimmed().toUpper();
    return text.startsWith("COMMIT") || text.startsWith("END")
           || (text.startsWith("ROLLBACK") && !text.startsWith("ROLLBACK TO"));
}

// Whether the server can prepare the statement: PREPARE takes queries and row changes only.
bool preparableOnServer(const QString &sql)
{
    static const QStringList keywords = {QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                         QStringLiteral("DELETE"), QStringLiteral("VALUES"), QStringLiteral("WITH")};
    const QString start = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    return keywords.contains(start);
}

} // namespace

// Waiting for another program: SQLite calls the handler whenever a lock it needs is held by
// another connection; the handler sleeps a little and lets SQLite try again until the limit.
struct SqlDatabase::BusyState
{
    LockWait wait;
    bool inRetry = false;  // a statement of retryWhileBusy is running: its retries share one wait
    bool waiting = false;
    bool gaveUp = false;
    Clock::time_point start;
    Clock::time_point lastReport;
    std::size_t rounds = 0;

    void begin()
    {
        waiting = false;
        gaveUp = false;
        rounds = 0;
    }

    milliseconds waited() const
    {
        return waiting ? std::chrono::duration_cast<milliseconds>(Clock::now() - start) : milliseconds(0);
    }

    // Sleeps a little; false once the limit is reached.
    bool waitOnce()
    {
        const Clock::time_point now = Clock::now();
        if (!waiting) {
            waiting = true;
            start = now;
            lastReport = now;
            rounds = 0;
        }
        const auto waitedSoFar = std::chrono::duration_cast<milliseconds>(now - start);
        if (waitedSoFar >= wait.limit) {
            gaveUp = true;
            return false;
        }
        if (wait.onWaiting && now - lastReport >= milliseconds(100)) {
            lastReport = now;
            wait.onWaiting(waitedSoFar);
        }
        // Short pauses first, since another program's write usually ends within milliseconds;
        // then steady steps that keep the window responsive.
        static constexpr std::array<int, 6> pauses = {1, 2, 5, 10, 20, 50};
        milliseconds pause(rounds < pauses.size() ? pauses[rounds] : 100);
        ++rounds;
        pause = std::min(pause, wait.limit - waitedSoFar);
        std::this_thread::sleep_for(pause);
        return true;
    }

    static int handler(void *state, int count)
    {
        auto &self = *static_cast<BusyState *>(state);
        // A wait outside retryWhileBusy (a row fetched by Qt, say) starts afresh.
        if (count == 0 && !self.inRetry)
            self.begin();
        return self.waitOnce() ? 1 : 0;
    }
};

SqlDatabase::SqlDatabase(const QString &filePath, Mode mode) : SqlDatabase(filePath, mode, LockWait()) {}

SqlDatabase::SqlDatabase(const QString &filePath, Mode mode, const LockWait &lockWait)
    : m_filePath(filePath), m_mode(mode), m_connectionName(nextConnectionName()),
      m_busy(std::make_unique<BusyState>())
{
    const QFileInfo info(filePath);
    if (mode == Mode::ReadOnly && !info.exists())
        throw ZuvaError(QStringLiteral("Die Datenbankdatei %1 wurde nicht gefunden.")
                            .arg(describeFile(filePath)).toStdString());
    if (info.isDir())
        throw ZuvaError(QStringLiteral("%1 ist keine Datei, sondern ein Ordner.")
                            .arg(describeFile(filePath)).toStdString());
    if (info.exists() && !info.isFile())
        throw ZuvaError(QStringLiteral("%1 ist keine gewöhnliche Datei (sondern zum Beispiel ein Gerät oder eine "
                                       "benannte Pipe) und kann keine Datenbank sein.")
                            .arg(describeFile(filePath)).toStdString());
    if (info.exists() && !info.isReadable())
        throw ZuvaError(QStringLiteral("Die Datenbankdatei %1 kann nicht gelesen werden (keine Berechtigung).")
                            .arg(describeFile(filePath)).toStdString());
    // Every write needs the folder as well (the log and index files of write-ahead logging, a
    // rollback journal): a write-protected folder is named now, not at the first result stored.
    if (mode == Mode::ReadWrite && (!info.exists() || accessible(filePath, W_OK)) && !accessible(info.absolutePath(), W_OK))
        throw StorageError(StorageError::Kind::ReadOnlyFolder, filePath);
    open(lockWait);
}

void SqlDatabase::openConnection(bool immutable)
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (immutable) {
        // A URI, so that every character of the path (a '%', '?' or '#' as well) stays what it is.
        m_db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(m_filePath).absoluteFilePath()).toString(QUrl::FullyEncoded)
                             + QStringLiteral("?immutable=1"));
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    } else {
        m_db.setDatabaseName(m_filePath);
        if (m_mode == Mode::ReadOnly)
            m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    if (!m_db.open()) {
        const QString reason = m_db.lastError().text();
        closeConnection();
        throw ZuvaError(QStringLiteral("Die Datenbankdatei %1 kann nicht geöffnet werden: %2")
                            .arg(describeFile(m_filePath), reason).toStdString());
    }
    const QVariant handle = m_db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0
        || *static_cast<sqlite3 *const *>(handle.constData()) == nullptr) {
        closeConnection();
        throw ZuvaError("Der Datenbanktreiber liefert keine SQLite-Verbindung.");
    }
    m_handle = *static_cast<sqlite3 *const *>(handle.constData());
    m_db.driver()->setProperty(OwnerProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    sqlite3_busy_handler(m_handle, &BusyState::handler, m_busy.get());
    // A double-quoted word is a name, never a string: a misspelt column fails instead of comparing
    // with its own name.
    sqlite3_db_config(m_handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

int SqlDatabase::probe(QString &failure)
{
    // SQLite opens any file lazily; the first read shows whether it is a database at all.
    QSqlQuery probe(m_db);
    const int code = retryWhileBusy([&] {
        return probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) ? SQLITE_OK : failureCode(probe, m_handle);
    });
    if (code != SQLITE_OK)
        failure = databaseText(probe);
    return code;
}

void SqlDatabase::open(const LockWait &lockWait)
{
    m_busy->wait = lockWait;
    openConnection(false);
    try {
        // SQLite falls back to reading when it may not write the file (write-protected, or owned by
        // someone else); say so now rather than at the first result stored.
        if (m_mode == Mode::ReadWrite && sqlite3_db_readonly(m_handle, "main") == 1)
            throw StorageError(StorageError::Kind::ReadOnly, m_filePath);

        QString failure;
        int code = probe(failure);
        const QString wal = m_filePath + QStringLiteral("-wal");
        const bool logHoldsChanges = QFileInfo(wal).size() > 0;
        if ((code & 0xff) == SQLITE_READONLY && m_mode == Mode::ReadOnly && !logHoldsChanges) {
            // A file in write-ahead-log mode on read-only media (a write-protected folder, a backup,
            // a share mounted read-only): reading needs an index file beside it that this process
            // may not create there. With no log beside it the file itself holds everything
            // committed, and SQLite reads it as unchangeable. (Should a program with write rights
            // there start writing meanwhile, this connection would not see its changes; a backup or
            // a copy on read-only media has no such writer.)
            closeConnection();
            openConnection(true);
            code = probe(failure);
        }
        if (code != SQLITE_OK) {
            switch (code & 0xff) {
            case SQLITE_READONLY:
                if (m_mode == Mode::ReadOnly)
                    throw ZuvaError(
                        QStringLiteral("Die Datenbankdatei %1 kann nicht gelesen werden: ihr Ordner ist "
                                       "schreibgeschützt, und ihr Schreibprotokoll %2 enthält Änderungen, die SQLite "
                                       "nur mit einer Indexdatei daneben lesen kann. Bitte den Ordner mit allen "
                                       "Dateien an einen beschreibbaren Ort kopieren und dort öffnen.")
                            .arg(describeFile(m_filePath), describeFile(wal))
                            .toStdString());
                [[fallthrough]];
            case SQLITE_BUSY:
            case SQLITE_FULL:
            case SQLITE_IOERR:
            case SQLITE_CORRUPT:
            case SQLITE_NOTADB:
                fail(code, failure, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            default:
                throw ZuvaError(QStringLiteral("Die Datenbankdatei %1 kann nicht gelesen werden (%2).")
                                    .arg(describeFile(m_filePath), failure)
                                    .toStdString());
            }
        }

        if (m_mode == Mode::ReadWrite) {
            exec(QStringLiteral("PRAGMA foreign_keys = ON"));
            exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            exec(QStringLiteral("PRAGMA synchronous = FULL"));
        }
    } catch (...) {
        closeConnection();
        throw;
    }
}

void SqlDatabase::closeConnection()
{
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_handle = nullptr;
    m_server = nullptr;
}

SqlDatabase::SqlDatabase(ServerTag, const QString &description, Mode mode, const LockWait &lockWait)
    : m_filePath(description), m_mode(mode), m_backend(Backend::Server), m_connectionName(nextConnectionName()),
      m_busy(std::make_unique<BusyState>())
{
    m_busy->wait = lockWait;
}

SqlDatabase::~SqlDatabase()
{
    closeConnection();
}

void SqlDatabase::setLockWait(const LockWait &lockWait)
{
    m_busy->wait = lockWait;
    if (isServer())
        applyServerLockWait();
}

const LockWait &SqlDatabase::lockWait() const
{
    return m_busy->wait;
}

bool SqlDatabase::inTransaction() const
{
    if (isServer())
        return serverInTransaction(m_server);
    return m_handle != nullptr && sqlite3_get_autocommit(m_handle) == 0;
}

void SqlDatabase::beginWrite()
{
    if (!isServer()) {
        execDirect("BEGIN IMMEDIATE");
        return;
    }
    reconnectIfLost();
    execDirect("BEGIN");
    m_serverTransaction = true;
}

void SqlDatabase::beginRead()
{
    if (!isServer()) {
        execDirect("BEGIN DEFERRED");
        return;
    }
    reconnectIfLost();
    // A snapshot needs REPEATABLE READ; READ ONLY lets a login that may only read in.
    execDirect("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    m_serverTransaction = true;
}

void SqlDatabase::execQuietly(const char *sql) noexcept
{
    if (isServer()) {
        if (endsTransaction(sql))
            m_serverTransaction = false;
        serverExecQuietly(m_server, sql);
    } else if (m_handle != nullptr)
        sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr);
}

int SqlDatabase::retryWhileBusy(const std::function<int()> &attempt)
{
    BusyState &busy = *m_busy;
    busy.begin();
    busy.inRetry = true;
    int code = SQLITE_OK;
    for (;;) {
        code = attempt();
        if ((code & 0xff) != SQLITE_BUSY || busy.gaveUp)
            break;
        // Inside a transaction SQLite has waited already where waiting can help; a statement that
        // meets the lock without waiting (SQLite avoids its handler where that could deadlock, and
        // changing the journal mode needs the file to itself) is tried again after a pause.
        if (inTransaction() || !busy.waitOnce())
            break;
    }
    busy.inRetry = false;
    return code;
}

void SqlDatabase::fail(int code, const QString &text, const QString &sql) const
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
        throw DatabaseBusyError(m_filePath, m_busy->waited());
    case SQLITE_FULL:
        throw StorageError(StorageError::Kind::DiskFull, m_filePath);
    case SQLITE_READONLY:
        throw StorageError(code == SQLITE_READONLY_DIRECTORY ? StorageError::Kind::ReadOnlyFolder
                                                             : StorageError::Kind::ReadOnly,
                           m_filePath);
    case SQLITE_IOERR: {
        const int error = m_handle != nullptr ? sqlite3_system_errno(m_handle) : 0;
        if (error == ENOSPC || error == EDQUOT)
            throw StorageError(StorageError::Kind::DiskFull, m_filePath);
        if (error == EFBIG)
            throw StorageError(StorageError::Kind::FileTooLarge, m_filePath);
        throw StorageError(StorageError::Kind::IoError, m_filePath,
                           error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : text);
    }
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        throw StorageError(StorageError::Kind::Damaged, m_filePath, text);
    default:
        throw sqlError(text, sql);
    }
}

void SqlDatabase::execDirect(const char *sql)
{
    if (isServer()) {
        // A COMMIT that fails ends the transaction as well: the server has rolled it back.
        const bool ending = endsTransaction(sql);
        try {
            serverExecDirect(sql);
        } catch (...) {
            if (ending)
                m_serverTransaction = false;
            throw;
        }
        if (ending)
            m_serverTransaction = false;
        return;
    }
    const int code = retryWhileBusy([&] { return sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr); });
    if (code != SQLITE_OK)
        fail(code, QString::fromUtf8(sqlite3_errmsg(m_handle)), QString::fromUtf8(sql));
}

QSqlQuery SqlDatabase::prepare(const QString &sql)
{
    if (isServer())
        reconnectIfLost();
    QSqlQuery query(m_db);
    if (isServer()) {
        // The server's driver fetches the whole result at once; a forward-only query would hold the
        // connection until its last row is read.
        if (!query.prepare(sql))
            failServerQuery(query, sql);
        return query;
    }
    query.setForwardOnly(true);
    // Preparing reads the schema, which another program's write can hold up as well.
    const int code = retryWhileBusy([&] { return query.prepare(sql) ? SQLITE_OK : failureCode(query, m_handle); });
    if (code != SQLITE_OK)
        fail(code, databaseText(query), sql);
    return query;
}

QSqlQuery SqlDatabase::exec(const QString &sql, std::initializer_list<QVariant> values)
{
    if (isServer() && values.size() == 0 && !preparableOnServer(sql)) {
        // The server prepares only queries and row changes; a statement that changes the structure
        // (CREATE, ALTER, DROP) or the session runs as it is; it has no values to bind.
        reconnectIfLost();
        QSqlQuery query(m_db);
        if (!query.exec(sql))
            failServerQuery(query, sql);
        return query;
    }
    QSqlQuery query = prepare(sql);
    int position = 0;
    for (const QVariant &value : values)
        query.bindValue(position++, value);
    runChecked(query);
    return query;
}

void SqlDatabase::runChecked(QSqlQuery &query)
{
    if (isServer()) {
        if (!query.exec())
            failServerQuery(query, query.lastQuery());
        return;
    }
    const int code = retryWhileBusy([&] { return query.exec() ? SQLITE_OK : failureCode(query, m_handle); });
    if (code != SQLITE_OK)
        fail(code, databaseText(query), query.lastQuery());
}

void SqlDatabase::run(QSqlQuery &query)
{
    const QSqlDriver *driver = query.driver();
    const QVariant owner = driver != nullptr ? driver->property(OwnerProperty) : QVariant();
    if (owner.isValid()) {
        reinterpret_cast<SqlDatabase *>(owner.value<quintptr>())->runChecked(query);
        return;
    }
    if (!query.exec())
        throw sqlError(query, query.lastQuery());
}

bool SqlDatabase::next(QSqlQuery &query)
{
    if (query.next())
        return true;
    if (query.lastError().type() == QSqlError::NoError)
        return false;
    const QSqlDriver *driver = query.driver();
    const QVariant owner = driver != nullptr ? driver->property(OwnerProperty) : QVariant();
    if (owner.isValid()) {
        const auto *db = reinterpret_cast<const SqlDatabase *>(owner.value<quintptr>());
        if (db->isServer())
            db->failServerQuery(query, query.lastQuery());
        db->fail(failureCode(query, db->m_handle), databaseText(query), query.lastQuery());
    }
    throw sqlError(query, query.lastQuery());
}

qint64 SqlDatabase::returnedKey(QSqlQuery &query)
{
    if (!next(query))
        throw sqlError(QStringLiteral("Die Datenbank hat den Schlüssel der neuen Zeile nicht zurückgegeben."),
                       query.lastQuery());
    const qint64 key = query.value(0).toLongLong();
    // Reads the statement to its end, so that it is complete before the next one runs.
    while (next(query)) {
    }
    return key;
}

QVariant SqlDatabase::scalar(const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery query = exec(sql, values);
    if (!next(query))
        return {};
    return query.value(0);
}

bool SqlDatabase::hasTable(const QString &table)
{
    if (isServer())
        return scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                     "WHERE table_schema = current_schema() AND table_name = ?"),
                      {table})
                   .toLongLong()
               > 0;
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?"),
                  {table})
               .toLongLong()
           > 0;
}

QStringList SqlDatabase::columns(const QString &table)
{
    QStringList names;
    // A server table without ID has a hidden row number the program never writes (the order of its
    // rows, like SQLite's rowid, which pragma_table_info does not list either).
    // The server's own catalogue: information_schema answers the same but takes some 20 ms to plan,
    // and every editor window reads its columns when it opens.
    QSqlQuery query = isServer() ? exec(QStringLiteral("SELECT attname FROM pg_catalog.pg_attribute "
                                                       "WHERE attrelid = to_regclass(quote_ident(?)) AND attnum > 0 "
                                                       "AND NOT attisdropped AND attname <> 'rowid' ORDER BY attnum"),
                                        {table})
                                 : exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (next(query))
        names << query.value(0).toString();
    return names;
}

QString SqlDatabase::ident(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace zuva
