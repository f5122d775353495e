#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <optional>

namespace zuva {

class SqlDatabase;

// Database routines on datasets that the list, the new-dataset flow and the editor share.
// Every value is bound; every routine that writes more than one row is one transaction, so a
// failure leaves the database as it was. Failures throw ZuvaError with a German message.
namespace DatasetRoutines {

// Copies every row of the open source query into the table `targetTable` of `target`, with the
// owner column `ownerColumn` set to `newOwnerId`; the target's "ID" is left to the database and
// every other target column takes the source column of the same name (a target column that the
// source lacks keeps its default). Runs inside the caller's transaction (it opens none of its
// own). Returns the number of rows copied.
int KopiereDatensaetze(QSqlQuery &source, SqlDatabase &target, const QString &targetTable,
                       qint64 newOwnerId, const QString &ownerColumn);

// The name of the municipality with the number given as text, looked up in the master table PG.
// An empty, non-numeric or unknown number gives an empty (null) result, without an error.
QVariant SetzeGemeindeName(SqlDatabase &master, const QString &pgText);

// Replaces the dataset's Besiedelung rows by the rows of the master table "Besiedelung_" + preset
// ("mit_Mobilisierung", "ohne_Mobilisierung", "leer"), in Jahr order, in one transaction: if the
// preset cannot be read, the old rows stay.
void LadeBesiedelungsvorgabe(SqlDatabase &user, SqlDatabase &master, qint64 datasetId, const QString &preset);

// Copies the dataset row (description "Kopie von " + description, a new ID, version 1 saved now,
// every other column unchanged) with its Bebauung and Besiedelung rows in one transaction. Returns
// the new ID.
qint64 duplicateDataset(SqlDatabase &user, qint64 sourceId);

// Deletes the dataset row and its rows in Bebauung, Besiedelung, Sonderausgaben, Auswertung,
// bBvB and bWvB in one transaction, after a calculation of the dataset running in another program
// has finished.
void deleteDataset(SqlDatabase &user, qint64 id);

// Stores a new dataset for municipality `pg` (PG, PG_Name from the master, empty description,
// version 1) with the settlement preset "mit_Mobilisierung", in one transaction. Returns its ID.
qint64 createDataset(SqlDatabase &user, SqlDatabase &master, qint64 pg);

} // namespace DatasetRoutines
} // namespace zuva
