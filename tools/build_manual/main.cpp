// zuva-build-manual <Kapitelordner> <ZUVA_Master.db> <Version> <ZUVA_Handbuch.pdf>: makes the manual
// from the Markdown chapters (in the order of their file names) and the input reference generated
// from the editor's field table and the master's presets. Exit code 0 on success, 1 on an error,
// 2 on a wrong call.

#include "InputReference.h"
#include "ManualDocument.h"
#include "SqlDatabase.h"
#include "ZuvaError.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

void fail(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

QString readChapters(const QString &folder)
{
    QString markdown;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw zuva::ZuvaError(QStringLiteral("Das Kapitel „%1“ kann nicht gelesen werden.").arg(file.fileName()).toStdString());
        markdown += QString::fromUtf8(file.readAll()).trimmed() + QStringLiteral("\n\n");
    }
    if (markdown.isEmpty())
        throw zuva::ZuvaError(QStringLiteral("Im Ordner „%1“ liegt kein Kapitel (*.md).").arg(folder).toStdString());
    return markdown;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts and layout need a GUI application, but no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5) {
        fail(QStringLiteral("Aufruf: zuva-build-manual <Kapitelordner> <ZUVA_Master.db> <Version> <ZUVA_Handbuch.pdf>"));
        return 2;
    }
    try {
        QString markdown = readChapters(arguments.at(1));
        {
            zuva::SqlDatabase master(arguments.at(2), zuva::SqlDatabase::Mode::ReadOnly);
            markdown += zuva::inputReference(master);
        }
        const int pages = zuva::writeManualPdf(markdown, QStringLiteral("ZUVA - Lumora"), arguments.at(3), arguments.at(4));
        std::printf("%s: %d Seiten\n", arguments.at(4).toLocal8Bit().constData(), pages);
        return 0;
    } catch (const zuva::ZuvaError &error) {
        fail(QString::fromStdString(error.what()));
        return 1;
    }
}
