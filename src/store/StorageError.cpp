/*
 * Builds the German text of a StorageError from its kind, the path it concerns and an optional
 * detail, and hands that text to ZuvaError while the kind is kept for callers to branch on. For
 * the file kinds the path is made absolute and quoted, and a non-empty detail is appended at the
 * end. For the server kinds the path is used as given, because it names server and database rather
 * than a file.
 */
#include "StorageError.h"

#include <QFileInfo>

namespace zuva {

namespace {

// Wraps the path in German low-high quotation marks.
QString quoted(const QString &path)
{
    return QStringLiteral("„%1“").arg(path);
}

// A relative path such as "data/x.db" is reported as its absolute form. The message then names the
// file unambiguously, whatever the working directory.
std::string storageMessage(StorageError::Kind kind, const QString &filePath, const QString &detail)
{
    const QFileInfo info(filePath);
    const QString file = quoted(info.absoluteFilePath());
    QString text;
    switch (kind) {
    case StorageError::Kind::DiskFull:
        text = QStringLiteral("Der Datenträger ist voll: in die Datei %1 kann nichts mehr geschrieben werden. "
                              "Bitte Speicherplatz freigeben und erneut versuchen.")
                   .arg(file);
        break;
    case StorageError::Kind::ReadOnly:
        text = QStringLiteral("Die Datenbankdatei %1 ist schreibgeschützt: es kann nichts gespeichert werden.").arg(file);
        break;
    // The folder is quoted first and the file second, matching the order of the two placeholders.
    case StorageError::Kind::ReadOnlyFolder:
        text = QStringLiteral("Der Ordner %1 ist schreibgeschützt: in der Datenbankdatei %2 kann nichts gespeichert "
                              "werden, denn dazu legt das Programm Begleitdateien neben ihr an.")
                   .arg(quoted(info.absolutePath()), file);
        break;
    case StorageError::Kind::FileTooLarge:
        text = QStringLiteral("Die Datei %1 hat die größte erlaubte Dateigröße erreicht: es kann nichts mehr "
                              "gespeichert werden.")
                   .arg(file);
        break;
    case StorageError::Kind::IoError:
        text = QStringLiteral("Beim Schreiben oder Lesen der Datei %1 meldet das System einen Fehler.").arg(file);
        break;
    // The server kinds return at once and skip the detail appended below. NotPermitted carries no
    // detail, and ConnectionLost places its detail inside the sentence, before the advice.
    case StorageError::Kind::NotPermitted:
        return QStringLiteral("Diese Anmeldung darf auf dem Datenbankserver (%1) Daten nur lesen, nicht ändern: es "
                              "wurde nichts gespeichert.")
            .arg(filePath)
            .toStdString();
    case StorageError::Kind::ConnectionLost:
        // An empty detail inserts nothing; "timeout" would give "abgebrochen (timeout)".
        return QStringLiteral("Die Verbindung zum Datenbankserver (%1) ist abgebrochen%2. Was nicht schon gemeldet "
                              "wurde, ist nicht gespeichert; bitte erneut versuchen, sobald der Server erreichbar ist.")
            .arg(filePath, detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail))
            .toStdString();
    case StorageError::Kind::Damaged:
        // SQLite's own words go first, so that the advice ends the message.
        return QStringLiteral("Die Datei %1 ist keine gültige Datenbank oder beschädigt (%2). Es wird nichts mehr in "
                              "sie geschrieben. Bitte die Datei mit „zuva-cli check“ prüfen und, falls sie beschädigt "
                              "ist, eine Sicherung zurückspielen.")
            .arg(file, detail)
            .toStdString();
    }
    // Only the five file kinds that break out of the switch reach this point. An IoError with
    // detail "disk I/O error" ends in "… einen Fehler. (disk I/O error)".
    if (!detail.isEmpty())
        text += QStringLiteral(" (%1)").arg(detail);
    return text.toStdString();
}

} // namespace

StorageError::StorageError(Kind kind, const QString &filePath, const QString &detail)
    : ZuvaError(storageMessage(kind, filePath, detail)), m_kind(kind)
{
}

} // namespace zuva
