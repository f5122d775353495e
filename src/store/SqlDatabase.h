#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>

namespace zuva {

// One SQLite connection of the program. Every failure throws ZuvaError with a German text that
// names the file or carries the database's own message and the statement.
class SqlDatabase
{
public:
    enum class Mode { ReadOnly, ReadWrite };

    // Opens an existing file (ReadOnly) or opens and, if missing, creates it (ReadWrite).
    // A missing read-only file, an unreadable or corrupt file gives a message naming the file.
    SqlDatabase(const QString &filePath, Mode mode);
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
    // First column of the first row, or an invalid QVariant without rows.
    QVariant scalar(const QString &sql, std::initializer_list<QVariant> values = {});

    bool hasTable(const QString &table);
    QStringList columns(const QString &table);

    // Quotes a fixed identifier (table or column name) for SQL text. Brackets, not double quotes:
    // SQLite would read a double-quoted unknown name as a string literal.
    static QString ident(const QString &name);

private:
    QString m_filePath;
    Mode m_mode;
    QString m_connectionName;
    QSqlDatabase m_db;
};

} // namespace zuva
