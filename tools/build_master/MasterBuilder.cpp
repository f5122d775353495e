/*
 * Builds the SQLite master database from a data folder. The statements of schema.sql are run
 * first, and each table they create is then filled from the .tsv file of the same name, with the
 * header checked and each cell converted by the column's declared type. build() writes everything
 * into a temporary file beside the output and renames it over the output only once writeDatabase()
 * has committed. The schema and every row go into a single transaction, so any BuildError leaves
 * nothing committed, and build() then deletes the temporary file.
 */
#include "MasterBuilder.h"

#include "BuildError.h"
#include "TsvFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace zuva {

namespace {

const QString SchemaFileName = QStringLiteral("schema.sql");

// How a cell is bound, from the declared column type by SQLite's affinity rules.
enum class ValueKind { Integer, Real, Text };

struct Column
{
    QString name;
    ValueKind kind = ValueKind::Text;
};

// INT is tested first, so "INTEGER" and "BIGINT" bind as integers. "VARCHAR(20)" and an empty
// declared type bind as text. Anything else, such as "REAL" or "DECIMAL(10,2)", binds as a double.
ValueKind kindOfDeclaredType(const QString &declared)
{
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("INT")))
        return ValueKind::Integer;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) || type.contains(QLatin1String("TEXT"))
        || type.isEmpty() || type.contains(QLatin1String("BLOB")))
        return ValueKind::Text;
    return ValueKind::Real;
}

// Brackets let a table or column name that holds spaces, umlauts or an SQL keyword stand in the
// generated INSERT.
QString quoted(const QString &identifier)
{
    return QLatin1Char('[') + identifier + QLatin1Char(']');
}

// Splits an SQL script into statements at semicolons outside literals, quoted identifiers and
// comments. Enough for CREATE TABLE and CREATE INDEX; triggers with inner semicolons are not
// supported.
QStringList splitStatements(const QString &script)
{
    QStringList statements;
    QString current;
    // Scans one character at a time. Comments and quoted spans are consumed whole, so a semicolon
    // inside them never ends a statement.
    qsizetype i = 0;
    const qsizetype n = script.size();
    while (i < n) {
        const QChar c = script.at(i);
        // A line comment is skipped up to its newline, and that newline is kept as an ordinary
        // character. This keeps the words on either side of the comment apart.
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            // Copied through the closing character. A doubled quote such as 'it''s' closes one
            // span and at once opens the next, so the literal still comes through whole. An
            // unclosed quote runs to the end of the script.
            qsizetype end = script.indexOf(close, i + 1);
            if (end < 0)
                end = n - 1;
            current += script.mid(i, end - i + 1);
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char(';')) {
            // Empty statements, as between ";;" or after a trailing semicolon, are dropped.
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // A last statement without a closing semicolon is still returned.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

QString firstLine(const QString &statement)
{
    // Only the first line goes into an error message, which keeps a long CREATE TABLE from
    // flooding it.
    return statement.section(QLatin1Char('\n'), 0, 0);
}

// The one connection of the build; closing it rolls back whatever was not committed.
class BuildConnection
{
public:
    // The process id in the name keeps this connection apart from any other Qt connection in the
    // process.
    explicit BuildConnection(const QString &file)
        : m_name(QStringLiteral("zuva-build-master-%1").arg(QCoreApplication::applicationPid()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        if (!db.open())
            throw BuildError(QStringLiteral("Die Datenbankdatei „%1“ kann nicht angelegt werden: %2")
                                 .arg(file, db.lastError().text()));
    }
    ~BuildConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    BuildConnection(const BuildConnection &) = delete;
    BuildConnection &operator=(const BuildConnection &) = delete;

    // Passing false fetches the open connection without opening it again.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    void exec(const QString &sql, const QString &context)
    {
        QSqlQuery query(db());
        if (!query.exec(sql))
            throw BuildError(QStringLiteral("%1: %2\n  Anweisung: %3").arg(context, query.lastError().databaseText(), firstLine(sql)));
    }

private:
    QString m_name;
};

QStringList tableNames(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    // '_' is a LIKE wildcard, so ESCAPE makes it literal. Only SQLite's own tables, such as
    // sqlite_sequence, are left out, and not a user table whose name merely has some other letter
    // at that place.
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                   "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")))
        throw BuildError(QStringLiteral("Die Tabellenliste kann nicht gelesen werden: %1").arg(query.lastError().databaseText()));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

std::vector<Column> tableColumns(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    // The table name is bound rather than pasted into the SQL. Ordering by cid gives the columns
    // in the order they were declared.
    query.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"));
    query.addBindValue(table);
    if (!query.exec())
        throw BuildError(QStringLiteral("Die Spalten der Tabelle %1 können nicht gelesen werden: %2")
                             .arg(table, query.lastError().databaseText()));
    std::vector<Column> columns;
    while (query.next())
        columns.push_back({query.value(0).toString(), kindOfDeclaredType(query.value(1).toString())});
    return columns;
}

// The .tsv files of the folder by table name. File names are compared in composed Unicode form,
// since some file systems hand out "ä" decomposed.
QHash<QString, QString> dataFiles(const QDir &folder)
{
    QHash<QString, QString> files;
    const QStringList names = folder.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        // completeBaseName keeps everything up to the last dot, so "a.b.tsv" maps to table "a.b".
        // If two names normalise to the same key, the later one in name order replaces the
        // earlier.
        const QString table = QFileInfo(name).completeBaseName().normalized(QString::NormalizationForm_C);
        files.insert(table, folder.filePath(name));
    }
    return files;
}

QVariant cellValue(const QString &text, const Column &column, const TsvFile &file, int line)
{
    // An empty cell becomes NULL whatever the column's kind. A NOT NULL column then rejects the
    // row at insert time.
    if (text.isEmpty())
        return QVariant();
    // Plain digits with a decimal point only: a decimal comma or a thousands separator would
    // otherwise turn 1.234,5 into a wrong number or into text without any notice.
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]+$"));
    static const QRegularExpression real(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$"));
    switch (column.kind) {
    case ValueKind::Integer: {
        bool ok = false;
        // The pattern rejects "+5", "1.0" and " 5". toLongLong still fails on a value that matches
        // but overflows, such as twenty nines, so ok stays false in both cases.
        const qlonglong value = integer.match(text).hasMatch() ? text.toLongLong(&ok) : 0;
        if (!ok)
            throw BuildError(QStringLiteral("%1:%2: Spalte „%3“: „%4“ ist keine ganze Zahl.")
                                 .arg(file.path(), QString::number(line), column.name, text));
        return value;
    }
    case ValueKind::Real: {
        bool ok = false;
        // The C locale reads a decimal point whatever the system's locale is. "2.5e3" passes,
        // while ".5" and "1,5" fail the pattern.
        const double value = real.match(text).hasMatch() ? QLocale::c().toDouble(text, &ok) : 0.0;
        if (!ok)
            throw BuildError(QStringLiteral("%1:%2: Spalte „%3“: „%4“ ist keine Zahl in der erwarteten Form "
                                            "(Dezimalpunkt statt Komma, ohne Tausendertrennzeichen).")
                                 .arg(file.path(), QString::number(line), column.name, text));
        return value;
    }
    case ValueKind::Text:
        break;
    }
    // Text is stored exactly as read, without trimming.
    return text;
}

long long loadTable(BuildConnection &connection, const QString &table, const TsvFile &file)
{
    const std::vector<Column> columns = tableColumns(connection.db(), table);
    // The map points into columns, which is not changed afterwards, so the pointers stay valid for
    // the whole function.
    QHash<QString, const Column *> byName;
    QStringList known;
    for (const Column &column : columns) {
        byName.insert(column.name, &column);
        known << column.name;
    }

    // The header must name every column exactly once: a forgotten column would load as empty
    // and reach the calculation as 0.
    std::vector<const Column *> order;
    QSet<QString> seen;
    for (const QString &name : file.header()) {
        const Column *column = byName.value(name, nullptr);
        if (!column)
            throw BuildError(QStringLiteral("%1:1: Unbekannte Spalte „%2“. Die Tabelle %3 hat die Spalten: %4.")
                                 .arg(file.path(), name, table, known.join(QStringLiteral(", "))));
        if (seen.contains(name))
            throw BuildError(QStringLiteral("%1:1: Die Spalte „%2“ steht zweimal in der Kopfzeile.").arg(file.path(), name));
        seen.insert(name);
        order.push_back(column);
    }
    for (const Column &column : columns) {
        if (!seen.contains(column.name))
            throw BuildError(QStringLiteral("%1:1: Die Spalte „%2“ der Tabelle %3 fehlt in der Kopfzeile.")
                                 .arg(file.path(), column.name, table));
    }

    QStringList names;
    QStringList placeholders;
    for (const Column *column : order) {
        names << quoted(column->name);
        placeholders << QStringLiteral("?");
    }
    // The statement is prepared once and executed once for each line, with values bound by
    // position in header order.
    QSqlQuery insert(connection.db());
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoted(table), names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
    if (!insert.prepare(sql))
        throw BuildError(QStringLiteral("%1: Die Einfügeanweisung für %2 wird abgelehnt: %3")
                             .arg(file.path(), table, insert.lastError().databaseText()));

    for (const TsvFile::Line &line : file.lines()) {
        for (qsizetype i = 0; i < line.cells.size(); ++i)
            insert.bindValue(static_cast<int>(i), cellValue(line.cells.at(i), *order[static_cast<size_t>(i)], file, line.number));
        if (!insert.exec())
            throw BuildError(QStringLiteral("%1:%2: Die Datenbank lehnt die Zeile ab: %3")
                                 .arg(file.path(), QString::number(line.number), insert.lastError().databaseText()));
    }
    // Returns the number of data lines, which build() adds to the summary's row count.
    return static_cast<long long>(file.lines().size());
}

void removeFile(const QString &path)
{
    // The -journal file is left behind when a write is interrupted. Removing it with the database
    // keeps a new database from meeting an old journal.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

MasterBuilder::MasterBuilder(QString dataFolder, QString outputFile)
    : m_dataFolder(std::move(dataFolder)), m_outputFile(std::move(outputFile))
{
}

MasterBuilder::Summary MasterBuilder::build()
{
    const QDir folder(m_dataFolder);
    if (!folder.exists())
        throw BuildError(QStringLiteral("Der Datenordner „%1“ existiert nicht.").arg(m_dataFolder));
    // Checked before anything is written, so a wrong folder leaves any existing output untouched.
    if (!QFileInfo::exists(folder.filePath(SchemaFileName)))
        throw BuildError(QStringLiteral("Im Datenordner „%1“ fehlt die Datei %2.").arg(m_dataFolder, SchemaFileName));

    const QFileInfo output(m_outputFile);
    if (output.isDir())
        throw BuildError(QStringLiteral("„%1“ ist ein Ordner; erwartet wird der Name der Datenbankdatei.").arg(m_outputFile));
    if (!QDir().mkpath(output.absolutePath()))
        throw BuildError(QStringLiteral("Der Ausgabeordner „%1“ kann nicht angelegt werden.").arg(output.absolutePath()));

    // For example, /x/master.db with pid 4242 is written to /x/master.db.4242.tmp, in the same
    // folder as the output so that the rename stays on one file system.
    const QString temporary = QStringLiteral("%1.%2.tmp").arg(output.absoluteFilePath(), QString::number(QCoreApplication::applicationPid()));
    // Clears whatever an earlier run with the same pid may have left behind.
    removeFile(temporary);
    Summary summary;
    try {
        summary = writeDatabase(temporary);
    } catch (...) {
        removeFile(temporary);
        throw;
    }

    // Replaces an existing output in one step, so a program never sees a half-written file.
    std::error_code error;
    // UTF-16 paths keep non-ASCII names intact. std::filesystem::rename replaces an existing
    // output file.
    std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                            std::filesystem::path(output.absoluteFilePath().toStdU16String()), error);
    if (error) {
        removeFile(temporary);
        throw BuildError(QStringLiteral("Die fertige Datenbank kann nicht nach „%1“ geschrieben werden: %2")
                             .arg(m_outputFile, QString::fromStdString(error.message())));
    }
    return summary;
}

MasterBuilder::Summary MasterBuilder::writeDatabase(const QString &databaseFile)
{
    const QDir folder(m_dataFolder);
    QFile schemaFile(folder.filePath(SchemaFileName));
    // Text mode turns CRLF line ends into '\n', which the line-comment scan in splitStatements
    // relies on.
    if (!schemaFile.open(QIODevice::ReadOnly | QIODevice::Text))
        throw BuildError(QStringLiteral("%1: Die Datei kann nicht gelesen werden: %2").arg(schemaFile.fileName(), schemaFile.errorString()));
    const QString schema = QString::fromUtf8(schemaFile.readAll());

    BuildConnection connection(databaseFile);
    // The program opens the database read-only; a rollback journal leaves no -wal or -shm
    // files that a read-only reader would need to create.
    connection.exec(QStringLiteral("PRAGMA journal_mode = DELETE"), QStringLiteral("Journalmodus"));
    // IMMEDIATE takes the write lock at once. A COMMIT that is never reached is rolled back when
    // the connection closes.
    connection.exec(QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("Transaktion"));

    const QStringList statements = splitStatements(schema);
    for (qsizetype i = 0; i < statements.size(); ++i)
        connection.exec(statements.at(i), QStringLiteral("%1: Anweisung %2 schlägt fehl").arg(schemaFile.fileName(), QString::number(i + 1)));

    const QStringList tables = tableNames(connection.db());
    if (tables.isEmpty())
        throw BuildError(QStringLiteral("%1 legt keine Tabelle an.").arg(schemaFile.fileName()));

    QHash<QString, QString> files = dataFiles(folder);
    Summary summary;
    for (const QString &table : tables) {
        // take() removes each matched file, so the files left over afterwards are the ones without
        // a table. The table name is normalised the same way as the file names.
        const QString path = files.take(table.normalized(QString::NormalizationForm_C));
        if (path.isEmpty())
            throw BuildError(QStringLiteral("Für die Tabelle %1 fehlt die Datei %2.").arg(table, folder.filePath(table + QStringLiteral(".tsv"))));
        summary.rows += loadTable(connection, table, TsvFile::read(path));
        ++summary.tables;
    }
    // A stray file is an error rather than something to ignore, since its data would otherwise
    // silently go missing. The list is sorted so the message comes out the same on every run.
    if (!files.isEmpty()) {
        QStringList stray = files.values();
        stray.sort();
        throw BuildError(QStringLiteral("Zu %1 gibt es keine Tabelle in %2.").arg(stray.join(QStringLiteral(", ")), SchemaFileName));
    }

    // Reached only after every table has loaded and no stray file remains.
    connection.exec(QStringLiteral("COMMIT"), QStringLiteral("Abschluss der Transaktion"));
    return summary;
}

} // namespace zuva
