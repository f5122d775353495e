#include "StorageError.h"

#include <QFileInfo>

namespace zuva {

namespace {

std::string storageMessage(StorageError::Kind kind, const QString &filePath, const QString &detail)
{
    const QString file = QStringLiteral("„%1“").arg(QFileInfo(filePath).absoluteFilePath());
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
    case StorageError::Kind::FileTooLarge:
        text = QStringLiteral("Die Datei %1 hat die größte erlaubte Dateigröße erreicht: es kann nichts mehr "
                              "gespeichert werden.")
                   .arg(file);
        break;
    case StorageError::Kind::IoError:
        text = QStringLiteral("Beim Schreiben oder Lesen der Datei %1 meldet das System einen Fehler.").arg(file);
        break;
    }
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
