/*
 * Runs the command-line program. It ignores the signals for broken pipes and oversized files, and
 * wraps standard output and error in DescriptorDevice text streams. It parses the arguments and
 * runs one command. Known exceptions become a German message on standard error and an exit status.
 * A failed write to standard output afterwards turns a successful status into ExitFailure.
 */
#include "CliArguments.h"
#include "Commands.h"
#include "DatabaseBusyError.h"
#include "DescriptorDevice.h"
#include "ZuvaError.h"

#include <QCoreApplication>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <new>
#include <unistd.h>

namespace {

// Any command text other than the six named here runs runExample.
int runCommand(const zuva::CliArguments &arguments, zuva::CliOutput &output)
{
    if (arguments.command == QLatin1String("calc"))
        return zuva::runCalc(arguments, output);
    if (arguments.command == QLatin1String("export"))
        return zuva::runExport(arguments, output);
    if (arguments.command == QLatin1String("check"))
        return zuva::runCheck(arguments, output);
    if (arguments.command == QLatin1String("figures"))
        return zuva::runFigures(arguments, output);
    if (arguments.command == QLatin1String("sensitivity"))
        return zuva::runSensitivityCommand(arguments, output);
    if (arguments.command == QLatin1String("copy"))
        return zuva::runCopy(arguments, output);
    return zuva::runExample(arguments, output);
}

} // namespace

int main(int argc, char *argv[])
{
    // A reader that closes the pipe early (… | head -1) or a file that reaches its size limit must
    // not kill the program halfway: the write fails, the work goes on and is stored, and the
    // failed output is reported.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zuva-cli"));

    // Each stream gets its own device, so the check after the command looks only at standard
    // output's write error.
    zuva::DescriptorDevice outDevice(STDOUT_FILENO);
    zuva::DescriptorDevice errDevice(STDERR_FILENO);
    QTextStream out(&outDevice);
    QTextStream err(&errDevice);
    QString problem;
    const auto arguments = zuva::parseCliArguments(QCoreApplication::arguments().mid(1), problem);
    if (!arguments) {
        err << problem << "\n\n" << zuva::cliUsage();
        err.flush();
        return zuva::ExitUsage;
    }
    if (arguments->help) {
        out << zuva::cliUsage();
        out.flush();
        return outDevice.writeError() == 0 ? zuva::ExitOk : zuva::ExitFailure;
    }

    zuva::CliOutput output{out, err, isatty(STDERR_FILENO) != 0};
    // Stays ExitFailure when a ZuvaError or bad_alloc is caught; only a busy database gets
    // ExitBusy.
    int status = zuva::ExitFailure;
    try {
        status = runCommand(*arguments, output);
    } catch (const zuva::DatabaseBusyError &error) {
        err << "Fehler: " << QString::fromStdString(error.what()) << '\n';
        status = zuva::ExitBusy;
    } catch (const zuva::ZuvaError &error) {
        err << "Fehler: " << QString::fromStdString(error.what()) << '\n';
    } catch (const std::bad_alloc &) {
        err << "Fehler: Zu wenig Arbeitsspeicher.\n";
    }
    // Flushing first pushes the stream's buffered text to the device, so a failed write of the
    // last lines is seen by the check below.
    out.flush();
    if (outDevice.writeError() != 0 || out.status() != QTextStream::Ok) {
        err << QStringLiteral("Fehler: Die Ausgabe konnte nicht vollständig geschrieben werden (%1).")
                   .arg(outDevice.writeErrorText())
            << '\n';
        // A command's own failure status is kept; only ExitOk becomes ExitFailure.
        if (status == zuva::ExitOk)
            status = zuva::ExitFailure;
    }
    err.flush();
    return status;
}
