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

namespace zuva {

// One SQLite connection of the program. Every failure throws ZuvaError with a German text that
// names the file or carries the database's own message and the statement: DatabaseBusyError when
// another program keeps the file locked longer than the connection's LockWait allows,
// StorageError when the file cannot take what is written (disk full, write-protected, write error).
class SqlDatabase
{
public:
    enum class Mode { ReadOnly, ReadWrite };

    // Opens an existing file (ReadOnly) or opens and, if missing, creates it (ReadWrite).
    // A missing read-only file, a folder or other non-regular file, an unreadable or damaged file
    // gives a message naming the file; for ReadWrite a write-protected file or folder gives a
    // StorageError. ReadOnly takes no lock that a writer could hold up (in write-ahead-log mode),
    // and reads a file in a write-protected folder as well.
    SqlDatabase(const QString &filePath, Mode mode);
    SqlDatabase(const QString &filePath, Mode mode, const LockWait &lockWait);
    ~SqlDatabase();

    SqlDatabase(const SqlDatabase &) = delete;
    SqlDatabase &operator=(const SqlDatabase &) = delete;

    QSqlDatabase &connection() { return m_db; }
    const QString &filePath() const { return m_filePath; }
    bool isReadOnly() const { return m_mode == Mode::ReadOnly; }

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
    // First column of the first row, or an invalid QVariant without rows.
    QVariant scalar(const QString &sql, std::initializer_list<QVariant> values = {});

    bool hasTable(const QString &table);
    QStringList columns(const QString &table);

    // Quotes a fixed identifier (table or column name) for SQL text. Brackets, not double quotes:
    // SQLite would read a double-quoted unknown name as a string literal.
    static QString ident(const QString &name);

    // How long statements wait for another program holding the file.
    void setLockWait(const LockWait &lockWait);
    const LockWait &lockWait() const;

    // The SQLite connection itself, for the few places where the cost per row decides.
    sqlite3 *handle() const { return m_handle; }
    // Whether a transaction is open (SQLite may roll one back by itself after a full disk).
    bool inTransaction() const;
    // Executes fixed SQL text without results straight through SQLite (transaction control).
    void execDirect(const char *sql);
    // Runs one attempt of a statement (returning SQLite's result code) and, where SQLite reports
    // the file busy without having waited, waits and tries again within the LockWait. Returns the
    // last result code.
    int retryWhileBusy(const std::function<int()> &attempt);
    // Throws the error for a failed SQLite call on this connection: busy, storage (a damaged file
    // too), or the database's message with the statement.
    [[noreturn]] void fail(int code, const QString &databaseText, const QString &sql) const;

private:
    struct BusyState;

    void open(const LockWait &lockWait);
    void openConnection(bool immutable);
    int probe(QString &failure);
    void closeConnection();
    void runChecked(QSqlQuery &query);

    QString m_filePath;
    Mode m_mode;
    QString m_connectionName;
    QSqlDatabase m_db;
    sqlite3 *m_handle = nullptr;
    std::unique_ptr<BusyState> m_busy;
};

} // namespace zuva
