/*
 * Builds the German messages for a database that another program kept busy. A local file's message
 * names its absolute path and the seconds waited; a server's message either says the server could
 * not be reached or says that another program holds the same data. Every constructor hands the
 * finished text to ZuvaError.
 */
#include "DatabaseBusyError.h"

#include <QFileInfo>

namespace zuva {

namespace {

std::string busyMessage(const QString &filePath, std::chrono::milliseconds waited)
{
    // duration_cast truncates, so a wait of 1999 ms reads "1 s".
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
    // The absolute path names the actual file even when the program was given a relative one.
    return QStringLiteral("Ein anderes Programm verwendet die Datei „%1“ und gibt sie nicht frei (gewartet: %2 s). "
                          "Bitte das andere Programm beenden oder später erneut versuchen.")
        .arg(QFileInfo(filePath).absoluteFilePath(), QString::number(seconds))
        .toStdString();
}

} // namespace

// Private, so that callers outside the class only build messages through onServer or the file-path
// constructor.
DatabaseBusyError::DatabaseBusyError(const std::string &message) : ZuvaError(message) {}

DatabaseBusyError DatabaseBusyError::onServer(const QString &description, std::chrono::milliseconds waited,
                                              bool unreachable)
{
    const QString seconds = QString::number(std::chrono::duration_cast<std::chrono::seconds>(waited).count());
    // Nothing answered at all: a message about the connection, not about locked data.
    if (unreachable)
        return DatabaseBusyError(QStringLiteral("Der Datenbankserver (%1) ist nicht erreichbar oder nimmt keine "
                                                "Verbindung an (gewartet: %2 s). Bitte später erneut versuchen.")
                                     .arg(description, seconds)
                                     .toStdString());
    return DatabaseBusyError(QStringLiteral("Ein anderes Programm ändert dieselben Daten auf dem Datenbankserver (%1) "
                                            "und gibt sie nicht frei (gewartet: %2 s). Bitte später erneut versuchen.")
                                 .arg(description, seconds)
                                 .toStdString());
}

DatabaseBusyError::DatabaseBusyError(const QString &filePath, std::chrono::milliseconds waited)
    : ZuvaError(busyMessage(filePath, waited))
{
}

} // namespace zuva
