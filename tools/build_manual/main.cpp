// zuva-build-manual <Kapitelordner> <ZUVA_Master.db> <Version> <ZUVA_Handbuch.pdf> <Textdatei>: makes the
// manual from the Markdown chapters (in the order of their file names) and the input reference
// generated from the field table and the master's presets. The text file holds the manual's text
// for the tests. Exit code 0 on success, 1 on an error, 2 on a wrong call.

#include "InputReference.h"
#include "ManualDocument.h"
#include "SqlDatabase.h"
#include "ZuvaError.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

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
    if (arguments.size() != 6) {
        fail(QStringLiteral("Aufruf: zuva-build-manual <Kapitelordner> <ZUVA_Master.db> <Version> "
                            "<ZUVA_Handbuch.pdf> <Textdatei>"));
        return 2;
    }
    try {
        QString markdown = readChapters(arguments.at(1));
        {
            zuva::SqlDatabase master(arguments.at(2), zuva::SqlDatabase::Mode::ReadOnly);
            markdown += zuva::inputReference(master);
        }
        const QString text = zuva::writeManualPdf(markdown, QStringLiteral("ZUVA - Lumora"), arguments.at(3), arguments.at(4));
        QSaveFile out(arguments.at(5));
        if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit())
            throw zuva::ZuvaError(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.").arg(arguments.at(5)).toStdString());
        return 0;
    } catch (const zuva::ZuvaError &error) {
        fail(QString::fromStdString(error.what()));
        return 1;
    }
}
