/*
 * Formats the save times of datasets and raises the errors for a version-checked save that changed
 * no row. stamp writes UTC as ISO text, and localText turns stored text into German local date and
 * time. refuseStaleSave reads the row's stored change time to tell a deleted dataset from one
 * saved by someone else, and DatasetChangedError's message shows that time through localText.
 */
#include "DatasetVersion.h"

#include "SqlDatabase.h"

namespace zuva {

namespace {

std::string changedMessage(qint64 id, const QString &changedAt)
{
    const QString when = DatasetVersion::localText(changedAt);
    // An empty or unreadable stored time still gives a full sentence, only without the moment of
    // the change.
    const QString by = when.isEmpty() ? QStringLiteral("inzwischen von einem anderen Benutzer geändert")
                                      : QStringLiteral("am %1 von einem anderen Benutzer geändert").arg(when);
    return QStringLiteral("Der Datensatz mit der ID %1 wurde %2, nachdem er hier geöffnet wurde. Die Änderungen in "
                          "diesem Fenster wurden nicht gespeichert, damit die des anderen Benutzers nicht überschrieben "
                          "werden.")
        .arg(id)
        .arg(by)
        .toStdString();
}

} // namespace

namespace DatasetVersion {

QString stamp(const QDateTime &utc)
{
    // Converted to UTC first, so a local QDateTime passed in is stored with the offset removed.
    return utc.toUTC().toString(Qt::ISODate);
}

QString localText(const QString &stored)
{
    const QDateTime time = QDateTime::fromString(stored.trimmed(), Qt::ISODate);
    if (!time.isValid())
        return {};
    // Written as UTC; a text without zone is read as UTC too.
    const QDateTime local = (time.timeSpec() == Qt::LocalTime ? QDateTime(time.date(), time.time(), Qt::UTC) : time)
                                .toLocalTime();
    return QStringLiteral("%1 um %2 Uhr").arg(local.toString(QStringLiteral("dd.MM.yyyy")),
                                             local.toString(QStringLiteral("HH:mm:ss")));
}

} // namespace DatasetVersion

DatasetChangedError::DatasetChangedError(qint64 id, const QString &changedAt)
    : ZuvaError(changedMessage(id, changedAt)), m_id(id), m_changedAt(changedAt)
{
}

void refuseStaleSave(SqlDatabase &user, qint64 id)
{
    QSqlQuery row = user.exec(QStringLiteral("SELECT %1 FROM \"ZUVA\" WHERE \"ID\" = ?")
                                  .arg(SqlDatabase::ident(DatasetVersion::ChangedColumn)),
                              {id});
    // No row: the dataset was deleted after the window loaded it.
    if (!SqlDatabase::next(row))
        throw ZuvaError(QStringLiteral("Der Datensatz mit der ID %1 ist nicht mehr vorhanden; "
                                       "die Änderungen können nicht gespeichert werden.")
                            .arg(id)
                            .toStdString());
    // The row is there, so its version differed from the one the UPDATE expected; this throws
    // whatever the stored time holds.
    throw DatasetChangedError(id, row.value(0).toString());
}

} // namespace zuva
