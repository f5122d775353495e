#include "DatabaseBusyError.h"

#include <QFileInfo>

namespace zuva {

namespace {

std::string busyMessage(const QString &filePath, std::chrono::milliseconds waited)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
    return QStringLiteral("Ein anderes Programm verwendet die Datei „%1“ und gibt sie nicht frei (gewartet: %2 s). "
                          "Bitte das andere Programm beenden oder später erneut versuchen.")
        .arg(QFileInfo(filePath).absoluteFilePath(), QString::number(seconds))
        .toStdString();
}

} // namespace

DatabaseBusyError::DatabaseBusyError(const QString &filePath, std::chrono::milliseconds waited)
    : ZuvaError(busyMessage(filePath, waited))
{
}

} // namespace zuva
