#include "Commands.h"
#include "PgConnection.h"
#include "StoreCopy.h"

#include <QDir>
#include <QFileInfo>

namespace zuva {

// Copies the user data from one store to another (folder or PostgreSQL server, either way) in one
// transaction on the target and reports the rows per table, as checked on the target.
int runCopy(const CliArguments &arguments, CliOutput &output)
{
    if (!namesServer(arguments.from) && !namesServer(arguments.to)
        && QFileInfo(arguments.from).canonicalFilePath() == QFileInfo(arguments.to).canonicalFilePath()
        && QFileInfo::exists(arguments.from)) {
        output.err << "Fehler: Quelle und Ziel sind derselbe Ordner.\n";
        return ExitFailure;
    }
    const std::chrono::milliseconds wait = arguments.wait ? std::chrono::milliseconds(*arguments.wait) : LockWait().limit;
    try {
        const std::unique_ptr<CopyEndpoint> from = openCopyEndpoint(arguments.from, false, wait);
        const std::unique_ptr<CopyEndpoint> to = openCopyEndpoint(arguments.to, true, wait);
        const std::vector<CopiedTable> tables = copyStore(*from, *to, arguments.replace);
        output.out << "Tabelle\tZeilen\n";
        for (const CopiedTable &table : tables)
            output.out << table.table << '\t' << table.rows << '\n';
        output.err << QStringLiteral("Kopiert von %1 nach %2; die Zeilenzahlen im Ziel sind geprüft.")
                          .arg(from->description(), to->description())
                   << '\n';
        return ExitOk;
    } catch (const ServerBusyError &error) {
        output.err << "Fehler: " << QString::fromStdString(error.what()) << '\n';
        return ExitBusy;
    }
}

} // namespace zuva
