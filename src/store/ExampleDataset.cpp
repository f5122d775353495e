/*
 * Installs the example dataset. It reads ZUVA.tsv, Bebauung.tsv and Sonderausgaben.tsv from a
 * folder and requires ZUVA.tsv to hold exactly one row. It then inserts everything into the user
 * database inside one write transaction. The ZUVA row goes in first because its returned ID fills
 * the ZUVA column of the Bebauung and Sonderausgaben rows, and of the settlement rows copied from
 * the master table Besiedelung_mit_Mobilisierung.
 */
#include "ExampleDataset.h"

#include "SqlDatabase.h"
#include "TsvFile.h"
#include "WriteTransaction.h"
#include "ZuvaError.h"
#include "ZuvaStore.h"

#include <QDir>
#include <QStringList>

namespace zuva {

namespace {

QVariant cellValue(const QString &cell)
{
    // An empty cell is bound as NULL rather than as empty text.
    return cell.isEmpty() ? QVariant() : QVariant(cell);
}

// Inserts the rows of a file into a table, with the owner column set when given.
qint64 insertRows(SqlDatabase &user, const QString &table, const TsvFile &data, const QString &ownerColumn,
                  qint64 owner)
{
    const QStringList known = user.columns(table);
    QStringList columns;
    for (const QString &name : data.header()) {
        // Header names become SQL text, so each must be a known column of the table and is quoted
        // by ident before use.
        if (!known.contains(name))
            throw ZuvaError(QStringLiteral("Die Spalte %1 der Beispieldatei gibt es in der Tabelle %2 nicht.")
                                .arg(name, table)
                                .toStdString());
        columns << SqlDatabase::ident(name);
    }
    if (!ownerColumn.isEmpty())
        columns << SqlDatabase::ident(ownerColumn);
    QStringList placeholders;
    for (int i = 0; i < columns.size(); ++i)
        placeholders << QStringLiteral("?");
    // Only a table with an ID column returns a key; otherwise the result stays 0. For ZUVA, with
    // its single row, the result is that row's ID.
    const bool hasId = known.contains(QStringLiteral("ID"));
    QSqlQuery insert = user.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
                                        .arg(SqlDatabase::ident(table), columns.join(QStringLiteral(", ")),
                                             placeholders.join(QStringLiteral(", ")),
                                             hasId ? QStringLiteral(" RETURNING \"ID\"") : QString()));
    qint64 lastId = 0;
    for (const TsvFile::Line &row : data.lines()) {
        int position = 0;
        // Cells are bound by position, and the owner goes right after them: three cells at 0 to 2
        // put the owner at 3.
        for (const QString &cell : row.cells)
            insert.bindValue(position++, cellValue(cell));
        if (!ownerColumn.isEmpty())
            insert.bindValue(position, owner);
        SqlDatabase::run(insert);
        if (hasId)
            lastId = SqlDatabase::returnedKey(insert);
    }
    return lastId;
}

} // namespace

qint64 ExampleDataset::install(ZuvaStore &store, const QString &exampleFolder)
{
    const QDir dir(exampleFolder);
    const TsvFile zuva = TsvFile::read(dir.filePath(QStringLiteral("ZUVA.tsv")));
    if (zuva.lines().size() != 1)
        throw ZuvaError("Die Beispieldatei ZUVA.tsv muss genau einen Datensatz enthalten.");
    const TsvFile bebauung = TsvFile::read(dir.filePath(QStringLiteral("Bebauung.tsv")));
    const TsvFile sonderausgaben = TsvFile::read(dir.filePath(QStringLiteral("Sonderausgaben.tsv")));

    SqlDatabase &user = store.user();
    // All inserts share this transaction and become visible only through commit() at the end.
    WriteTransaction transaction(user);
    const qint64 id = insertRows(user, QStringLiteral("ZUVA"), zuva, QString(), 0);
    insertRows(user, QStringLiteral("Bebauung"), bebauung, QStringLiteral("ZUVA"), id);
    insertRows(user, QStringLiteral("Sonderausgaben"), sonderausgaben, QStringLiteral("ZUVA"), id);

    QSqlQuery preset = store.master().exec(
        QStringLiteral("SELECT \"Jahr\", \"EFHg\", \"EFHk\", \"RHg\", \"RHk\", \"GWB\" FROM \"Besiedelung_mit_Mobilisierung\" "
                       "ORDER BY \"Jahr\""));
    QSqlQuery insert = user.prepare(QStringLiteral(
        "INSERT INTO \"Besiedelung\" (\"ZUVA\", \"Jahr\", \"EFHg\", \"EFHk\", \"RHg\", \"RHk\", \"GWB\") VALUES (?, ?, ?, ?, ?, ?, ?)"));
    while (SqlDatabase::next(preset)) {
        insert.bindValue(0, id);
        // The six preset columns fill placeholders 1 to 6, after the dataset ID at 0, one row per
        // year in Jahr order.
        for (int i = 0; i < 6; ++i)
            insert.bindValue(i + 1, preset.value(i));
        SqlDatabase::run(insert);
    }
    transaction.commit();
    return id;
}

} // namespace zuva
