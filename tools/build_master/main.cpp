// zuva-build-master <Datenordner> <Ausgabedatei>: builds ZUVA_Master.db from schema.sql and the
// .tsv files of the data folder. Exit code 0 on success, 1 on a data or database error, 2 on a
// wrong call.

#include "BuildError.h"
#include "MasterBuilder.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void printLine(std::FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        printLine(stderr, QStringLiteral("Aufruf: zuva-build-master <Ordner mit schema.sql und den .tsv-Dateien> "
                                         "<Ausgabedatei, z. B. ZUVA_Master.db>"));
        return 2;
    }

    try {
        zuva::MasterBuilder builder(arguments.at(1), arguments.at(2));
        const zuva::MasterBuilder::Summary summary = builder.build();
        printLine(stdout, QStringLiteral("%1: %2 Tabellen mit zusammen %3 Zeilen geschrieben.")
                              .arg(arguments.at(2), QString::number(summary.tables), QString::number(summary.rows)));
        return 0;
    } catch (const zuva::ZuvaError &error) {
        printLine(stderr, QStringLiteral("zuva-build-master: Fehler: %1").arg(QString::fromStdString(error.what())));
        printLine(stderr, QStringLiteral("zuva-build-master: %1 wurde nicht geschrieben; eine vorhandene Datei bleibt unverändert.").arg(arguments.at(2)));
        return 1;
    }
}
