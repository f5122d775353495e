#include "Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace zuva {

namespace {

const QString BoxTitle = QStringLiteral("Hilfe");

} // namespace

QString manualPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(ManualFileName));
}

QString missingManualMessage(const QString &path)
{
    return QStringLiteral("Das Handbuch „%1“ wurde nicht gefunden.\nEs wird im Programmordner erwartet:\n%2")
        .arg(QString::fromLatin1(ManualFileName), QDir::toNativeSeparators(path));
}

QString openFailedMessage(const QString &path)
{
    return QStringLiteral("Das Handbuch „%1“ konnte nicht geöffnet werden.\n"
                          "Bitte prüfen Sie, ob ein Programm zum Anzeigen von PDF-Dateien installiert ist.\n%2")
        .arg(QString::fromLatin1(ManualFileName), QDir::toNativeSeparators(path));
}

bool openManual(QWidget *parent)
{
    const QString path = manualPath();
    if (!QFileInfo(path).isFile()) {
        QMessageBox::warning(parent, BoxTitle, missingManualMessage(path));
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        QMessageBox::warning(parent, BoxTitle, openFailedMessage(path));
        return false;
    }
    return true;
}

} // namespace zuva
