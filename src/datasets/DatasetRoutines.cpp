#include "DatasetRoutines.h"

#include "DatasetVersion.h"
#include "RunLocks.h"
#include "SqlDatabase.h"
#include "WriteTransaction.h"
#include "ZuvaError.h"

#include <QSqlRecord>
#include <QStringList>

namespace zuva {
namespace DatasetRoutines {

namespace {

const QString IdColumn = QStringLiteral("ID");
const QString OwnerColumn = QStringLiteral("ZUVA");
const QString DescriptionColumn = QStringLiteral("Beschreibung");
const QString CopyPrefix = QStringLiteral("Kopie von ");
const QString SettlementTable = QStringLiteral("Besiedelung");
const QString StandardPreset = QStringLiteral("mit_Mobilisierung");

// The child tables that carry a dataset's ID in their column ZUVA.
const QStringList &childTables()
{
    static const QStringList tables = {
        QStringLiteral("Bebauung"), QStringLiteral("Besiedelung"), QStringLiteral("Sonderausgaben"),
        QStringLiteral("Auswertung"), QStringLiteral("bBvB"), QStringLiteral("bWvB"),
    };
    return tables;
}

// SQLite compares identifiers without regard to case, and so do we.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QStringList existingColumns(SqlDatabase &db, const QString &table)
{
    const QStringList columns = db.columns(table);
    if (columns.isEmpty())
        throw ZuvaError(QStringLiteral("Die Tabelle %1 fehlt in der Datenbank %2.")
                            .arg(table, db.filePath())
                            .toStdString());
    return columns;
}

QString identList(const QStringList &names)
{
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString &name : names)
        quoted << SqlDatabase::ident(name);
    return quoted.join(QStringLiteral(", "));
}

// The preset name becomes part of a table name; only a table that the master database really has
// is accepted, so no text of the caller reaches the statement unchecked.
QString presetTable(SqlDatabase &master, const QString &preset)
{
    const QString table = SettlementTable + QLatin1Char('_') + preset;
    if (preset.isEmpty() || preset.contains(QLatin1Char(']')) || !master.hasTable(table))
        throw ZuvaError(QStringLiteral("Die Besiedelungsvorgabe „%1“ fehlt in der Stammdatenbank (Tabelle %2).")
                            .arg(preset, table)
                            .toStdString());
    return table;
}

// Replaces the dataset's settlement rows; the caller holds the write transaction.
void replaceSettlement(SqlDatabase &user, SqlDatabase &master, qint64 datasetId, const QString &preset)
{
    const QString table = presetTable(master, preset);
    // Read before deleting, so that an unreadable preset leaves nothing to roll back.
    QSqlQuery source = master.exec(QStringLiteral("SELECT \"Jahr\", \"EFHg\", \"EFHk\", \"RHg\", \"RHk\", \"GWB\" FROM %1 ORDER BY \"Jahr\"")
                                       .arg(SqlDatabase::ident(table)));
    user.exec(QStringLiteral("DELETE FROM \"Besiedelung\" WHERE \"ZUVA\" = ?"), {datasetId});
    KopiereDatensaetze(source, user, SettlementTable, datasetId, OwnerColumn);
}

// Copies the rows of `table` owned by `fromId` to the owner `toId` with one statement, every
// column by name except the key.
void copyChildRows(SqlDatabase &user, const QString &table, qint64 fromId, qint64 toId)
{
    QStringList targets;
    QStringList sources;
    bool hasId = false;
    for (const QString &column : existingColumns(user, table)) {
        if (sameName(column, IdColumn)) {
            hasId = true;
            continue;
        }
        targets << column;
        sources << (sameName(column, OwnerColumn) ? QStringLiteral("?") : SqlDatabase::ident(column));
    }
    if (!targets.contains(OwnerColumn, Qt::CaseInsensitive))
        throw ZuvaError(QStringLiteral("Die Tabelle %1 hat keine Spalte %2.").arg(table, OwnerColumn).toStdString());
    // The rows keep their order: by ID where the table has one, else in the order they were written.
    user.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE \"ZUVA\" = ? ORDER BY %4")
                  .arg(SqlDatabase::ident(table), identList(targets), sources.join(QStringLiteral(", ")),
                       SqlDatabase::ident(hasId ? IdColumn : QStringLiteral("rowid"))),
              {toId, fromId});
}

} // namespace

int KopiereDatensaetze(QSqlQuery &source, SqlDatabase &target, const QString &targetTable, qint64 newOwnerId,
                       const QString &ownerColumn)
{
    if (!source.isActive() || !source.isSelect())
        throw ZuvaError(QStringLiteral("Die Quelle zum Kopieren in die Tabelle %1 ist nicht geöffnet.")
                            .arg(targetTable)
                            .toStdString());

    // A target column that the source lacks keeps its default: a table that another tool extended
    // with columns of its own still takes the rows.
    const QSqlRecord sourceRecord = source.record();
    QStringList columns;
    QList<int> sourceIndex; // -1 marks the owner column
    bool hasOwner = false;
    for (const QString &column : existingColumns(target, targetTable)) {
        if (sameName(column, IdColumn))
            continue;
        if (sameName(column, ownerColumn)) {
            columns << column;
            sourceIndex << -1;
            hasOwner = true;
            continue;
        }
        const int index = sourceRecord.indexOf(column);
        if (index < 0)
            continue;
        columns << column;
        sourceIndex << index;
    }
    if (!hasOwner)
        throw ZuvaError(QStringLiteral("Die Tabelle %1 hat keine Spalte %2.").arg(targetTable, ownerColumn).toStdString());

    QStringList placeholders;
    for (qsizetype i = 0; i < columns.size(); ++i)
        placeholders << QStringLiteral("?");
    QSqlQuery insert = target.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(SqlDatabase::ident(targetTable), identList(columns),
                                               placeholders.join(QStringLiteral(", "))));

    // From the first row on: a scrollable query is rewound, a forward-only one starts where it is.
    bool hasRow = false;
    if (!source.isForwardOnly())
        hasRow = source.first();
    else if (source.at() == QSql::BeforeFirstRow)
        hasRow = source.next();
    else
        hasRow = source.isValid();

    int copied = 0;
    while (hasRow) {
        for (qsizetype i = 0; i < columns.size(); ++i)
            insert.bindValue(int(i), sourceIndex[i] < 0 ? QVariant(newOwnerId) : source.value(sourceIndex[i]));
        SqlDatabase::run(insert);
        ++copied;
        hasRow = source.next();
    }
    return copied;
}

QVariant SetzeGemeindeName(SqlDatabase &master, const QString &pgText)
{
    // The editor hands over the text of its input as typed; anything that is not a whole number
    // names no municipality.
    bool isNumber = false;
    const qlonglong pg = pgText.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return {};
    const QVariant name = master.scalar(QStringLiteral("SELECT \"PG_Name\" FROM \"PG\" WHERE \"ID\" = ?"), {pg});
    if (name.isNull())
        return {};
    return name.toString();
}

void LadeBesiedelungsvorgabe(SqlDatabase &user, SqlDatabase &master, qint64 datasetId, const QString &preset)
{
    WriteTransaction transaction(user);
    replaceSettlement(user, master, datasetId, preset);
    transaction.commit();
}

qint64 duplicateDataset(SqlDatabase &user, qint64 sourceId)
{
    WriteTransaction transaction(user);

    if (!user.scalar(QStringLiteral("SELECT 1 FROM \"ZUVA\" WHERE \"ID\" = ?"), {sourceId}).isValid())
        throw ZuvaError(QStringLiteral("Der Datensatz mit der ID %1 wurde nicht gefunden; er kann nicht dupliziert werden.")
                            .arg(sourceId)
                            .toStdString());

    // The copy is a new dataset: its own first version, saved now.
    QStringList targets;
    QStringList sources;
    QVariantList values;
    for (const QString &column : existingColumns(user, QStringLiteral("ZUVA"))) {
        if (sameName(column, IdColumn))
            continue;
        targets << column;
        if (sameName(column, DescriptionColumn)) {
            sources << QStringLiteral("? || COALESCE(CAST(%1 AS TEXT), '')").arg(SqlDatabase::ident(column));
            values << CopyPrefix;
        } else if (sameName(column, DatasetVersion::VersionColumn)) {
            sources << QStringLiteral("?");
            values << DatasetVersion::First;
        } else if (sameName(column, DatasetVersion::ChangedColumn)) {
            sources << QStringLiteral("?");
            values << DatasetVersion::stamp();
        } else {
            sources << SqlDatabase::ident(column);
        }
    }
    values << sourceId;
    QSqlQuery insert = user.prepare(QStringLiteral("INSERT INTO \"ZUVA\" (%1) SELECT %2 FROM \"ZUVA\" WHERE \"ID\" = ? RETURNING \"ID\"")
                                        .arg(identList(targets), sources.join(QStringLiteral(", "))));
    for (qsizetype i = 0; i < values.size(); ++i)
        insert.bindValue(int(i), values.at(i));
    SqlDatabase::run(insert);
    const qint64 newId = SqlDatabase::returnedKey(insert);

    copyChildRows(user, QStringLiteral("Bebauung"), sourceId, newId);
    copyChildRows(user, SettlementTable, sourceId, newId);

    transaction.commit();
    return newId;
}

void deleteDataset(SqlDatabase &user, qint64 id)
{
    // A dataset that is already gone is no error: the child rows it left behind go all the same.
    // On a server a calculation of the dataset that is writing finishes first, and none starts until
    // the dataset is gone: otherwise its results, committed after the delete, would stay behind.
    RunLocks locks(user);
    WriteTransaction transaction(user);
    locks.dataset(id);
    for (const QString &table : childTables())
        user.exec(QStringLiteral("DELETE FROM %1 WHERE \"ZUVA\" = ?").arg(SqlDatabase::ident(table)), {id});
    user.exec(QStringLiteral("DELETE FROM \"ZUVA\" WHERE \"ID\" = ?"), {id});
    transaction.commit();
}

qint64 createDataset(SqlDatabase &user, SqlDatabase &master, qint64 pg)
{
    const QVariant name = SetzeGemeindeName(master, QString::number(pg));
    WriteTransaction transaction(user);
    QSqlQuery insert = user.exec(QStringLiteral("INSERT INTO \"ZUVA\" (\"PG\", \"PG_Name\", \"Beschreibung\", \"Version\", "
                                                "\"Geändert\") VALUES (?, ?, ?, ?, ?) RETURNING \"ID\""),
                                 {pg, name, QStringLiteral(""), DatasetVersion::First, DatasetVersion::stamp()});
    const qint64 id = SqlDatabase::returnedKey(insert);
    replaceSettlement(user, master, id, StandardPreset);
    transaction.commit();
    return id;
}

} // namespace DatasetRoutines
} // namespace zuva
