#include "CliArguments.h"
#include "Commands.h"
#include "ZuvaError.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zuva-cli"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    QString problem;
    const auto arguments = zuva::parseCliArguments(QCoreApplication::arguments().mid(1), problem);
    if (!arguments) {
        err << problem << "\n\n" << zuva::cliUsage();
        return 2;
    }

    zuva::CliOutput output{out, err, isatty(fileno(stderr)) != 0};
    try {
        if (arguments->command == QLatin1String("calc"))
            return zuva::runCalc(*arguments, output);
        if (arguments->command == QLatin1String("export"))
            return zuva::runExport(*arguments, output);
        if (arguments->command == QLatin1String("check"))
            return zuva::runCheck(*arguments, output);
        return zuva::runExample(*arguments, output);
    } catch (const zuva::ZuvaError &error) {
        out.flush();
        err << "Fehler: " << QString::fromStdString(error.what()) << '\n';
        return 1;
    }
}
