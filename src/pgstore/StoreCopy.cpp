/*
 * Copies every user table from one store to another, each being a folder with the SQLite user file
 * or a PostgreSQL server, behind CopyEndpoint. openCopyEndpoint picks the kind from the location's
 * form, and each endpoint brings its schema up to date when opened. copyStore starts a read on the
 * source and a write on the target, and refuses a non-empty target unless replacing. It then
 * streams each table in batches of StoreRow values (null, integer, double or text) from read into
 * write, checks the row counts and commits the target.
 */
#include "StoreCopy.h"

#include "PgConnection.h"
#include "PgSchema.h"
#include "ReadSnapshot.h"
#include "SqlDatabase.h"
#include "StorageError.h"
#include "UserSchema.h"
#include "WriteTransaction.h"
#include "ZuvaStore.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace zuva {

namespace {

// Both helpers give the copied columns index by index: ID first when the table has one, then the
// layout's columns. Reading and writing on both kinds of store rely on this shared order, and
// columnTypes types ID as INTEGER.
QStringList columnNames(const TableLayout &table)
{
    QStringList names;
    if (table.hasIdentity)
        names << QStringLiteral("ID");
    for (const ColumnDef &column : table.columns)
        names << QString::fromUtf8(column.name);
    return names;
}

QStringList columnTypes(const TableLayout &table)
{
    QStringList types;
    if (table.hasIdentity)
        types << QStringLiteral("INTEGER");
    for (const ColumnDef &column : table.columns)
        types << QString::fromLatin1(column.sqlType);
    return types;
}

// Rows per batch read from a store: large enough for few round trips, small enough that a result
// table of a thousand datasets never sits in memory at once.
constexpr int ReadBatchRows = 5000;

// ---- A folder with ZUVA_User.db ----

class SqliteEndpoint : public CopyEndpoint
{
public:
    // A source must already hold the user file, while a target only needs an existing folder. The
    // file is first opened for writing so that UserSchema::ensure can upgrade it, which happens to
    // a source as well.
    SqliteEndpoint(const QString &folder, bool target, std::chrono::milliseconds wait)
        : m_path(QDir(folder).filePath(QString::fromLatin1(ZuvaStore::UserFileName)))
    {
        if (!target && !QFileInfo::exists(m_path))
            throw ZuvaError(QStringLiteral("Im Ordner „%1“ gibt es keine Benutzerdatenbank %2.")
                                .arg(QDir::toNativeSeparators(folder), QString::fromLatin1(ZuvaStore::UserFileName))
                                .toStdString());
        if (target && !QFileInfo(folder).isDir())
            throw ZuvaError(QStringLiteral("Den Zielordner „%1“ gibt es nicht.").arg(QDir::toNativeSeparators(folder)).toStdString());
        LockWait lockWait;
        lockWait.limit = wait;
        try {
            m_db = std::make_unique<SqlDatabase>(m_path, SqlDatabase::Mode::ReadWrite, lockWait);
        } catch (const StorageError &error) {
            // A source on read-only media (a backup, a snapshot) is read as it is, if it is up to date.
            const bool protectedFile =
                error.kind() == StorageError::Kind::ReadOnly || error.kind() == StorageError::Kind::ReadOnlyFolder;
            // Read-only access is a fallback only for a source whose file or folder is
            // write-protected. Every other failure, and any failure on a target, is passed on.
            if (target || !protectedFile)
                throw;
            m_db = std::make_unique<SqlDatabase>(m_path, SqlDatabase::Mode::ReadOnly, lockWait);
            // A read-only file cannot be upgraded, so it is read only when UserSchema reports
            // nothing pending; otherwise its layout might not match the columns this copy reads.
            if (!UserSchema::pending(*m_db).isEmpty())
                throw ZuvaError(QStringLiteral("Die Benutzerdatenbank „%1“ ist schreibgeschützt und hat den Aufbau einer "
                                               "älteren Version. Bitte eine beschreibbare Kopie mit zuva-cli check "
                                               "aktualisieren und diese kopieren.")
                                    .arg(QDir::toNativeSeparators(m_path))
                                    .toStdString());
            return;
        }
        UserSchema::ensure(*m_db);
    }

    QString description() const override { return QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath()); }

    // The snapshot keeps the counts and reads of all tables consistent with one another until
    // endReading.
    void beginReading() override { m_snapshot = std::make_unique<ReadSnapshot>(*m_db); }
    void endReading() override { m_snapshot.reset(); }

    void read(const TableLayout &table, const std::function<void(std::vector<StoreRow> &&)> &batch) override
    {
        QStringList quoted;
        for (const QString &name : columnNames(table))
            quoted << SqlDatabase::ident(name);
        // ORDER BY rowid hands the rows over in the order they were written, which the server
        // keeps through its row-number column.
        QSqlQuery query = m_db->prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                            .arg(quoted.join(QStringLiteral(", ")), SqlDatabase::ident(table.name)));
        SqlDatabase::run(query);
        const int columns = static_cast<int>(quoted.size());
        std::vector<StoreRow> rows;
        while (SqlDatabase::next(query)) {
            StoreRow row;
            row.reserve(static_cast<std::size_t>(columns));
            for (int column = 0; column < columns; ++column) {
                const QVariant value = query.value(column);
                // Values are sorted by the type SQLite returned, not by the declared column type.
                // Doubles and 32- or 64-bit integers keep their type; anything else, text
                // included, becomes a string.
                if (value.isNull())
                    row.emplace_back(std::monostate());
                else if (value.typeId() == QMetaType::Double)
                    row.emplace_back(value.toDouble());
                else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
                    row.emplace_back(value.toLongLong());
                else
                    row.emplace_back(value.toString());
            }
            rows.push_back(std::move(row));
            // A full batch of 5000 rows is handed on and the vector started afresh. The remainder
            // goes out after the loop, and an empty table never calls batch.
            if (rows.size() >= ReadBatchRows) {
                batch(std::move(rows));
                rows = {};
            }
        }
        if (!rows.empty())
            batch(std::move(rows));
    }

    qint64 count(const TableLayout &table) override
    {
        return m_db->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(SqlDatabase::ident(table.name))).toLongLong();
    }

    void beginWriting() override { m_transaction = std::make_unique<WriteTransaction>(*m_db); }

    void clear(const TableLayout &table) override
    {
        m_db->exec(QStringLiteral("DELETE FROM %1").arg(SqlDatabase::ident(table.name)));
    }

    void write(const TableLayout &table, const std::vector<StoreRow> &rows) override
    {
        // write is called once per batch, so the prepared INSERT is reused while the same table
        // keeps coming. A new table name prepares a new one.
        if (m_insertTable != table.name) {
            QStringList quoted;
            QStringList marks;
            for (const QString &name : columnNames(table)) {
                quoted << SqlDatabase::ident(name);
                marks << QStringLiteral("?");
            }
            m_insert = m_db->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(SqlDatabase::ident(table.name), quoted.join(QStringLiteral(", ")),
                                              marks.join(QStringLiteral(", "))));
            m_insertTable = table.name;
        }
        for (const StoreRow &row : rows) {
            for (std::size_t column = 0; column < row.size(); ++column) {
                const StoreValue &value = row[column];
                QVariant bound;
                // A monostate value leaves bound as a null QVariant, which is written as NULL.
                // Binding is by position, matching columnNames.
                if (const auto *integer = std::get_if<qint64>(&value))
                    bound = *integer;
                else if (const auto *real = std::get_if<double>(&value))
                    bound = *real;
                else if (const auto *text = std::get_if<QString>(&value))
                    bound = *text;
                m_insert.bindValue(static_cast<int>(column), bound);
            }
            SqlDatabase::run(m_insert);
        }
    }

    // SQLite's AUTOINCREMENT counter follows the largest ID inserted by itself.
    void finishTable(const TableLayout &) override {}

    void commit() override
    {
        m_insert = QSqlQuery();
        m_transaction->commit();
        m_transaction.reset();
    }

private:
    QString m_path;
    std::unique_ptr<SqlDatabase> m_db;
    std::unique_ptr<ReadSnapshot> m_snapshot;
    std::unique_ptr<WriteTransaction> m_transaction;
    QString m_insertTable;
    QSqlQuery m_insert;
};

// ---- A PostgreSQL server ----

QString quoted(const QString &name)
{
    // Names go out exactly as written, case and umlauts included, matching the quoted names
    // postgresCreateSql creates.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Doubles travel as text with 17 significant digits, which the server reads to the same bits, and
// it writes them back the same way (extra_float_digits = 3). Infinity has its own spelling.
QByteArray doubleParameter(double value)
{
    // The infinities get the spellings the server reads; every other value takes doubleText's 17
    // significant digits.
    if (std::isinf(value))
        return value > 0 ? QByteArray("Infinity") : QByteArray("-Infinity");
    return PgConnection::doubleText(value);
}

double doubleFromServer(const QByteArray &text)
{
    // The two infinity spellings are recognised explicitly. Any other text must read as a number,
    // or the copy stops with an error.
    if (text == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        throw ZuvaError(QStringLiteral("Der Datenbankserver lieferte die Zahl „%1“, die sich nicht lesen lässt.")
                            .arg(QString::fromUtf8(text))
                            .toStdString());
    return value;
}

class PostgresEndpoint : public CopyEndpoint
{
public:
    // Connecting retries for up to wait. PgSchema::ensure then brings the server's tables up to
    // date, for a source as well as for a target.
    PostgresEndpoint(const QString &connection, std::chrono::milliseconds wait) : m_connection(connection, wait)
    {
        PgSchema::ensure(m_connection);
    }

    QString description() const override { return m_connection.description(); }

    void beginReading() override
    {
        // REPEATABLE READ gives one snapshot for the whole transaction, so counts taken before
        // reading agree with the rows fetched later, even while other programs write. It also
        // supplies the transaction that the cursor in read needs.
        m_connection.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        m_reading = true;
    }

    void endReading() override
    {
        // COMMIT is sent only after a beginReading, so endReading on an unused endpoint sends
        // nothing.
        if (m_reading)
            m_connection.exec(QStringLiteral("COMMIT"));
        m_reading = false;
    }

    void read(const TableLayout &table, const std::function<void(std::vector<StoreRow> &&)> &batch) override
    {
        QStringList names;
        for (const QString &name : columnNames(table))
            names << quoted(name);
        const QStringList types = columnTypes(table);
        // Rows without ID in the order they were written, as SQLite's rowid keeps it.
        const QString order = QStringLiteral(" ORDER BY %1")
                                  .arg(quoted(table.hasIdentity ? QStringLiteral("ID") : QString::fromLatin1(RowOrderColumn)));
        // A cursor fetches the table in slices instead of loading it at once. Its name is fixed,
        // so only one read runs at a time, and the cursor is closed before read returns.
        m_connection.exec(QStringLiteral("DECLARE zuva_copy NO SCROLL CURSOR FOR SELECT %1 FROM %2%3")
                              .arg(names.join(QStringLiteral(", ")), quoted(table.name), order));
        for (;;) {
            const PgResult result =
                m_connection.exec(QStringLiteral("FETCH FORWARD %1 FROM zuva_copy").arg(ReadBatchRows));
            if (result.rows() == 0)
                break;
            std::vector<StoreRow> rows;
            rows.reserve(static_cast<std::size_t>(result.rows()));
            for (int r = 0; r < result.rows(); ++r) {
                StoreRow row;
                row.reserve(static_cast<std::size_t>(types.size()));
                for (int column = 0; column < types.size(); ++column) {
                    // The server sends every value as text, so each one is converted by its
                    // column's declared type: INTEGER through toLongLong, DOUBLE through
                    // doubleFromServer, and everything else as UTF-8 text.
                    if (result.isNull(r, column))
                        row.emplace_back(std::monostate());
                    else if (types.at(column) == QLatin1String("INTEGER"))
                        row.emplace_back(result.text(r, column).toLongLong());
                    else if (types.at(column) == QLatin1String("DOUBLE"))
                        row.emplace_back(doubleFromServer(result.text(r, column)));
                    else
                        row.emplace_back(QString::fromUtf8(result.text(r, column)));
                }
                rows.push_back(std::move(row));
            }
            batch(std::move(rows));
        }
        m_connection.exec(QStringLiteral("CLOSE zuva_copy"));
    }

    qint64 count(const TableLayout &table) override
    {
        return m_connection.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table.name))).toLongLong();
    }

    void beginWriting() override
    {
        // The transaction begins first, so the lock taken inside it lasts until commit or
        // rollback.
        m_transaction = std::make_unique<PgTransaction>(m_connection);
        // No other program writes these tables until the copy has committed; readers go on.
        QStringList tables;
        for (const TableLayout &table : userTableLayouts())
            tables << quoted(table.name);
        // All user tables are locked in one statement before any of them is counted or cleared.
        // SHARE ROW EXCLUSIVE conflicts with the row lock that inserts, updates and deletes take,
        // and with itself, while plain SELECTs go on.
        m_connection.exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(tables.join(QStringLiteral(", "))));
    }

    void clear(const TableLayout &table) override
    {
        m_connection.exec(QStringLiteral("DELETE FROM %1").arg(quoted(table.name)));
    }

    void write(const TableLayout &table, const std::vector<StoreRow> &rows) override
    {
        const QStringList types = columnTypes(table);
        QStringList names;
        for (const QString &name : columnNames(table))
            names << quoted(name);
        const int columns = static_cast<int>(types.size());
        // Several rows per statement, each value a bound parameter (the server takes at most
        // 65 535 per statement).
        const int perStatement = std::max(1, 30000 / columns);
        std::size_t done = 0;
        while (done < rows.size()) {
            const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(perStatement), rows.size() - done);
            QStringList tuples;
            std::vector<PgValue> values;
            values.reserve(take * static_cast<std::size_t>(columns));
            int parameter = 0;
            for (std::size_t r = 0; r < take; ++r) {
                const StoreRow &row = rows[done + r];
                QStringList marks;
                for (int column = 0; column < columns; ++column) {
                    // The cast names the column's type: a VALUES list would otherwise read text.
                    const QString type = types.at(column) == QLatin1String("INTEGER")  ? QStringLiteral("bigint")
                                         : types.at(column) == QLatin1String("DOUBLE") ? QStringLiteral("float8")
                                                                                       : QStringLiteral("text");
                    // Parameters are numbered across the whole statement: with 3 columns, the
                    // second row's values are $4, $5 and $6.
                    marks << QStringLiteral("$%1::%2").arg(++parameter).arg(type);
                    const StoreValue &value = row[static_cast<std::size_t>(column)];
                    // A monostate falls through to a missing value, which is sent as NULL.
                    if (const auto *integer = std::get_if<qint64>(&value))
                        values.emplace_back(QByteArray::number(*integer));
                    else if (const auto *real = std::get_if<double>(&value))
                        values.emplace_back(doubleParameter(*real));
                    else if (const auto *text = std::get_if<QString>(&value))
                        values.emplace_back(text->toUtf8());
                    else
                        values.emplace_back(std::nullopt);
                }
                tuples << QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
            }
            m_connection.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                  .arg(quoted(table.name), names.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", "))),
                              values);
            done += take;
        }
    }

    void finishTable(const TableLayout &table) override
    {
        if (!table.hasIdentity)
            return;
        // The next ID the server gives is one above the largest copied (1 in an empty table).
        m_connection.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence($1, 'ID'), COALESCE(MAX(\"ID\"), 0) + 1, "
                                         "false) FROM %1")
                              .arg(quoted(table.name)),
                          {quoted(table.name).toUtf8()});
    }

    void commit() override
    {
        // Without this call the PgTransaction rolls back when destroyed, so a failed copy leaves
        // the server's tables as they were.
        m_transaction->commit();
        m_transaction.reset();
    }

private:
    PgConnection m_connection;
    bool m_reading = false;
    std::unique_ptr<PgTransaction> m_transaction;
};

} // namespace

bool namesServer(const QString &location)
{
    static const QRegularExpression keyValue(QStringLiteral("^\\s*[A-Za-z_]+\\s*="));
    return location.startsWith(QLatin1String("postgresql://")) || location.startsWith(QLatin1String("postgres://"))
           || keyValue.match(location).hasMatch();
}

std::unique_ptr<CopyEndpoint> openCopyEndpoint(const QString &location, bool target, std::chrono::milliseconds wait)
{
    if (namesServer(location))
        return std::make_unique<PostgresEndpoint>(location, wait);
    return std::make_unique<SqliteEndpoint>(location, target, wait);
}

std::vector<CopiedTable> copyStore(CopyEndpoint &from, CopyEndpoint &to, bool replace)
{
    const std::vector<TableLayout> &tables = userTableLayouts();
    // Reading begins before writing, so the source snapshot is fixed first. The target's counts
    // are taken inside its write transaction, after the server lock.
    from.beginReading();
    to.beginWriting();
    std::vector<qint64> targetRows;
    qint64 anyRows = 0;
    for (const TableLayout &table : tables) {
        targetRows.push_back(to.count(table));
        anyRows += targetRows.back();
    }
    // A target with rows in any table is refused unless replace is set. The message reports the
    // first table's count as datasets, together with the sum over all tables.
    if (anyRows > 0 && !replace) {
        const qint64 datasets = targetRows.front();
        const QString held = datasets == 1 ? QStringLiteral("1 Datensatz")
                                           : QStringLiteral("%1 Datensätze").arg(QString::number(datasets));
        throw TargetNotEmptyError(
            QStringLiteral("Das Ziel %1 enthält bereits Daten (%2, %3 Zeilen insgesamt); es wurde nichts "
                           "kopiert. Mit --replace werden sie durch die Daten der Quelle ersetzt.")
                .arg(to.description(), held, QString::number(anyRows))
                .toStdString());
    }
    if (anyRows > 0) {
        // All tables are emptied before any is filled, inside the target's write transaction.
        for (const TableLayout &table : tables)
            to.clear(table);
    }

    std::vector<CopiedTable> copied;
    for (const TableLayout &table : tables) {
        // Three counts must agree: the source count, the rows actually passed through read, and
        // the target's count after finishTable. Example: source 120, read 120 and target 119
        // throws before anything is committed.
        const qint64 sourceRows = from.count(table);
        qint64 rows = 0;
        // Each batch goes straight into write, so at most one batch of rows is held at a time.
        from.read(table, [&](std::vector<StoreRow> &&batch) {
            to.write(table, batch);
            rows += static_cast<qint64>(batch.size());
        });
        to.finishTable(table);
        const qint64 written = to.count(table);
        if (rows != sourceRows || written != sourceRows)
            throw ZuvaError(QStringLiteral("Beim Kopieren der Tabelle %1 stimmen die Zeilenzahlen nicht überein (Quelle %2, "
                                           "gelesen %3, im Ziel %4); es wurde nichts kopiert.")
                                .arg(table.name, QString::number(sourceRows), QString::number(rows),
                                     QString::number(written))
                                .toStdString());
        copied.push_back({table.name, written});
    }
    // The target commits only after every table has passed its check, and the source's read is
    // ended after that.
    to.commit();
    from.endReading();
    return copied;
}

} // namespace zuva
