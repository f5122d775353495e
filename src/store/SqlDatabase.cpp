#include "SqlDatabase.h"

#include "SqlError.h"
#include "ZuvaError.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

#include <atomic>

namespace zuva {

namespace {

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("zuva-%1").arg(++counter);
}

QString describeFile(const QString &path)
{
    return QStringLiteral("„%1“").arg(QFileInfo(path).absoluteFilePath());
}

} // namespace

SqlDatabase::SqlDatabase(const QString &filePath, Mode mode)
    : m_filePath(filePath), m_mode(mode), m_connectionName(nextConnectionName())
{
    const QFileInfo info(filePath);
    if (mode == Mode::ReadOnly && !info.exists())
        throw ZuvaError(QStringLiteral("Die Datenbankdatei %1 wurde nicht gefunden.")
                            .arg(describeFile(filePath)).toStdString());
    if (info.exists() && !info.isFile())
        throw ZuvaError(QStringLiteral("%1 ist keine Datei, sondern ein Ordner.")
                            .arg(describeFile(filePath)).toStdString());
    if (info.exists() && !info.isReadable())
        throw ZuvaError(QStringLiteral("Die Datenbankdatei %1 kann nicht gelesen werden (keine Berechtigung).")
                            .arg(describeFile(filePath)).toStdString());

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(filePath);
    // A second program instance waits for the other's write instead of failing at once.
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
    if (mode == Mode::ReadOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    m_db.setConnectOptions(options);
    if (!m_db.open()) {
        const QString reason = m_db.lastError().text();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw ZuvaError(QStringLiteral("Die Datenbankdatei %1 kann nicht geöffnet werden: %2")
                            .arg(describeFile(filePath), reason).toStdString());
    }

    // SQLite opens any file lazily; the first read shows whether it is a database at all.
    QSqlQuery probe(m_db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString reason = probe.lastError().databaseText();
        probe = QSqlQuery();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw ZuvaError(QStringLiteral("Die Datei %1 ist keine gültige Datenbank oder beschädigt (%2).")
                            .arg(describeFile(filePath), reason).toStdString());
    }
    probe.finish();

    if (mode == Mode::ReadWrite) {
        exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        QSqlQuery wal(m_db);
        if (!wal.exec(QStringLiteral("PRAGMA journal_mode = WAL")))
            throw sqlError(wal, QStringLiteral("PRAGMA journal_mode = WAL"));
        wal.finish();
        exec(QStringLiteral("PRAGMA synchronous = FULL"));
    }
}

SqlDatabase::~SqlDatabase()
{
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlQuery SqlDatabase::prepare(const QString &sql)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw sqlError(query, sql);
    return query;
}

QSqlQuery SqlDatabase::exec(const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery query = prepare(sql);
    int position = 0;
    for (const QVariant &value : values)
        query.bindValue(position++, value);
    run(query);
    return query;
}

void SqlDatabase::run(QSqlQuery &query)
{
    if (!query.exec())
        throw sqlError(query, query.lastQuery());
}

QVariant SqlDatabase::scalar(const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery query = exec(sql, values);
    if (!query.next())
        return {};
    return query.value(0);
}

bool SqlDatabase::hasTable(const QString &table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?"),
                  {table})
               .toLongLong()
           > 0;
}

QStringList SqlDatabase::columns(const QString &table)
{
    QStringList names;
    QSqlQuery query = exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (query.next())
        names << query.value(0).toString();
    return names;
}

QString SqlDatabase::ident(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

} // namespace zuva
