#pragma once

#include "LockWait.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <memory>

struct sqlite3;
struct pg_conn;

namespace zuva {

// One connection of the program: to an SQLite file, or to the PostgreSQL server that holds an
// office's user data. Every failure throws ZuvaError with a German text that names the file or
// server or carries the database's own message and the statement: DatabaseBusyError when another
// program keeps the file (or a row on the server) locked longer than the connection's LockWait
// allows, or a server stays unreachable that long; StorageError when the store cannot take what is
// written (disk full, write-protected, a login that may only read, a lost server connection).
//
// The SQL text the program sends runs on both: identifiers in double quotes (SQLite is told to
// read a double-quoted word only as a name, never as a string), values bound by position with ?.
class SqlDatabase
{
public:
    enum class Mode { ReadOnly, ReadWrite };
    enum class Backend { Sqlite, Server };

    // Opens an existing file (ReadOnly) or opens and, if missing, creates it (ReadWrite).
    // A missing read-only file, a folder or other non-regular file, an unreadable or damaged file
    // gives a message naming the file; for ReadWrite a write-protected file or folder gives a
    // StorageError. ReadOnly takes no lock that a writer could hold up (in write-ahead-log mode),
    // and reads a file in a write-protected folder as well.
    SqlDatabase(const QString &filePath, Mode mode);
    SqlDatabase(const QString &filePath, Mode mode, const LockWait &lockWait);
    ~SqlDatabase();

    // Connects to a PostgreSQL server; `connection` is a postgresql:// URI or a libpq key/value
    // string without a password, `description` names server and database for messages. Retries
    // while the server does not answer, up to the LockWait's limit (then DatabaseBusyError).
    // ReadOnly makes every transaction of the session read-only.
    static std::unique_ptr<SqlDatabase> connectServer(const QString &connection, const QString &description, Mode mode,
                                                      const LockWait &lockWait);

    SqlDatabase(const SqlDatabase &) = delete;
    SqlDatabase &operator=(const SqlDatabase &) = delete;

    QSqlDatabase &connection() { return m_db; }
    // The file, or for a server its description ("Server …, Datenbank …").
    const QString &filePath() const { return m_filePath; }
    bool isReadOnly() const { return m_mode == Mode::ReadOnly; }
    Backend backend() const { return m_backend; }
    bool isServer() const { return m_backend == Backend::Server; }

    // A prepared statement; throws if the database rejects it.
    QSqlQuery prepare(const QString &sql);
    // Prepares, binds the values by position and executes; throws on failure.
    QSqlQuery exec(const QString &sql, std::initializer_list<QVariant> values = {});
    // Executes an already prepared and bound statement; throws on failure.
    static void run(QSqlQuery &query);
    // The next row of an executed query; false after the last one. A row that cannot be read (a
    // damaged page, say) throws, where QSqlQuery::next() would end the rows as quietly as after
    // the last one.
    static bool next(QSqlQuery &query);
    // The key an INSERT … RETURNING gave back (its first column); throws when it gave none.
    static qint64 returnedKey(QSqlQuery &query);
    // First column of the first row, or an invalid QVariant without rows.
    QVariant scalar(const QString &sql, std::initializer_list<QVariant> values = {});

    bool hasTable(const QString &table);
    QStringList columns(const QString &table);

    // Quotes a fixed identifier (table or column name) for SQL text, in double quotes.
    static QString ident(const QString &name);

    // How long statements wait for another program holding the file.
    void setLockWait(const LockWait &lockWait);
    const LockWait &lockWait() const;

    // The SQLite connection itself, for the few places where the cost per row decides (nullptr
    // on a server).
    sqlite3 *handle() const { return m_handle; }
    // The server connection itself (nullptr for a file). It changes when a lost connection is
    // opened again; serverGeneration() counts those reopenings.
    pg_conn *serverHandle() const { return m_server; }
    int serverGeneration() const { return m_serverGeneration; }
    // A connection the server ended (a restart, a network failure) is opened again before the next
    // statement, unless the program still counts on a transaction of the lost one: that statement
    // then fails as lost, so that nothing of a transaction is ever half applied. Throws
    // StorageError ConnectionLost while the server stays unreachable. Nothing to do for a file.
    void reconnectIfLost();
    // Whether a transaction is open (SQLite may roll one back by itself after a full disk, a
    // server after a failed statement).
    bool inTransaction() const;
    // Opens a transaction that writes: on a file it takes the write lock at once, so that two
    // writers queue up at the start rather than fail halfway.
    void beginWrite();
    // Opens a transaction in which every read sees the same state of the store.
    void beginRead();
    // Executes fixed SQL text without results straight on the connection (transaction control:
    // COMMIT, SAVEPOINT, RELEASE).
    void execDirect(const char *sql);
    // Executes a rollback statement, ignoring its failure: used where a failure is already on
    // its way to the user and the connection may be gone.
    void execQuietly(const char *sql) noexcept;
    // Runs one attempt of a statement (returning SQLite's result code) and, where SQLite reports
    // the file busy without having waited, waits and tries again within the LockWait. Returns the
    // last result code.
    int retryWhileBusy(const std::function<int()> &attempt);
    // Throws the error for a failed SQLite call on this connection: busy, storage (a damaged file
    // too), or the database's message with the statement.
    [[noreturn]] void fail(int code, const QString &databaseText, const QString &sql) const;
    // The same for a failed statement on a server, from its SQLSTATE (five characters).
    [[noreturn]] void failOnServer(const QString &sqlState, const QString &databaseText, const QString &sql) const;

private:
    struct BusyState;
    struct ServerTag
    {
    };

    SqlDatabase(ServerTag, const QString &description, Mode mode, const LockWait &lockWait);
    void openServer(const QString &connection);
    void applyServerLockWait();
    void setUpServerSession();
    void serverExecDirect(const char *sql);
    [[noreturn]] void failServerQuery(const QSqlQuery &query, const QString &sql) const;
    void open(const LockWait &lockWait);
    void openConnection(bool immutable);
    int probe(QString &failure);
    void closeConnection();
    void runChecked(QSqlQuery &query);

    QString m_filePath;
    Mode m_mode;
    Backend m_backend = Backend::Sqlite;
    pg_conn *m_server = nullptr;
    int m_serverGeneration = 0;
    // A transaction that the program opened on the server and has not ended yet.
    bool m_serverTransaction = false;
    QString m_connectionName;
    QSqlDatabase m_db;
    sqlite3 *m_handle = nullptr;
    std::unique_ptr<BusyState> m_busy;
};

} // namespace zuva
