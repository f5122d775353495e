#include "CalculationService.h"
#include "Commands.h"
#include "ExampleDataset.h"
#include "SqlMasterData.h"
#include "ZuvaStore.h"

#include <QDir>

namespace zuva {

// Stores the shipped example dataset and calculates it, so its evaluation is ready to look at.
int runExample(const CliArguments &arguments, CliOutput &output)
{
    ZuvaStore store = openCliStore(arguments, output);
    const qint64 id = ExampleDataset::install(store, QDir(store.folder()).filePath(QStringLiteral("example")));
    SqlMasterData master(store.master());
    CalculationService::calculate(store.user(), master, id);
    output.out << QStringLiteral("Beispieldatensatz %1 angelegt und berechnet.").arg(id) << '\n';
    return ExitOk;
}

} // namespace zuva
