#pragma once

#include "ZuvaError.h"

#include <QDateTime>
#include <QString>

namespace zuva {

class SqlDatabase;

// Which state of a dataset a window loaded. Every save of a dataset's row in ZUVA counts the column
// "Version" up by one and sets "Geändert" to the time of the save, in the same UPDATE that checks
// that "Version" still holds the number the window loaded: a row that another program saved
// meanwhile is never written over. A calculation run leaves both alone: the reference year it
// writes follows from the inputs and is no change of them. Rows that an older version of the
// program wrote have no number yet; they count as version 0.
namespace DatasetVersion {

inline const QString VersionColumn = QStringLiteral("Version");
inline const QString ChangedColumn = QStringLiteral("Geändert");

// The version a new (or duplicated) dataset gets.
constexpr qint64 First = 1;

// The time of a save as stored: UTC in ISO 8601, to the second ("2026-12-13T07:18:34Z").
QString stamp(const QDateTime &utc = QDateTime::currentDateTimeUtc());
// A stored time as the user reads it, in local time ("13.12.2026 um 08:18:34 Uhr"); an empty
// or unreadable text gives an empty string.
QString localText(const QString &stored);

} // namespace DatasetVersion

// Another program saved the dataset after this window had loaded it: nothing was saved, the values
// typed are still there.
class DatasetChangedError : public ZuvaError
{
public:
    // `changedAt` as stored in "Geändert" (may be empty).
    DatasetChangedError(qint64 id, const QString &changedAt);

    qint64 id() const { return m_id; }
    // The time of the other save, UTC as stored.
    const QString &changedAt() const { return m_changedAt; }

private:
    qint64 m_id;
    QString m_changedAt;
};

// After a version-checked UPDATE of dataset `id` that changed no row: throws DatasetChangedError
// when the row is there with another version, else ZuvaError saying that the dataset no longer
// exists.
[[noreturn]] void refuseStaleSave(SqlDatabase &user, qint64 id);

} // namespace zuva
