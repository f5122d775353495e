#include "CalculationService.h"
#include "Commands.h"
#include "SqlMasterData.h"
#include "WriteTransaction.h"
#include "ZuvaError.h"
#include "ZuvaStore.h"

#include <QElapsedTimer>

#include <memory>

namespace zuva {

namespace {

// Datasets are committed in batches of about this duration: one commit (and one sync to disk) per
// dataset would cost more than the calculation itself, and a batch held much longer would keep a
// program working on the same file waiting.
constexpr qint64 BatchMilliseconds = 500;

} // namespace

// Runs exactly the calculation of the editor's "Berechnen" on each dataset. A dataset that fails
// keeps its previous results (its savepoint is rolled back); the others are still calculated.
int runCalc(const CliArguments &arguments, CliOutput &output)
{
    ZuvaStore store(arguments.dir);
    SqlMasterData master(store.master());

    std::vector<qint64> ids = arguments.ids;
    if (arguments.all) {
        QSqlQuery query = store.user().exec(QStringLiteral("SELECT [ID] FROM [ZUVA] ORDER BY [ID]"));
        while (query.next())
            ids.push_back(query.value(0).toLongLong());
    }

    QElapsedTimer timer;
    timer.start();
    QElapsedTimer batchTimer;
    batchTimer.start();
    auto batch = std::make_unique<WriteTransaction>(store.user());
    int failed = 0;
    const int total = static_cast<int>(ids.size());
    for (int i = 0; i < total; ++i) {
        const qint64 id = ids[static_cast<std::size_t>(i)];
        try {
            const ResultWriter::Counts counts = CalculationService::calculateInTransaction(store.user(), master, id);
            output.out << QStringLiteral("Datensatz %1: berechnet (Auswertung %2 Zeilen, bBvB %3, bWvB %4, gBvB %5)")
                              .arg(id)
                              .arg(counts.auswertung)
                              .arg(counts.bBvB)
                              .arg(counts.bWvB)
                              .arg(counts.gBvB)
                       << '\n';
        } catch (const ZuvaError &error) {
            ++failed;
            output.out << QStringLiteral("Datensatz %1: FEHLER: %2").arg(id).arg(QString::fromStdString(error.what()))
                       << '\n';
        }
        if (batchTimer.elapsed() >= BatchMilliseconds) {
            batch->commit();
            batch = std::make_unique<WriteTransaction>(store.user());
            batchTimer.restart();
        }
        output.out.flush();
        if (arguments.all && output.showProgress)
            drawProgress(output.err, i + 1, total);
    }
    batch->commit();
    const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    output.out << QStringLiteral("%1 Datensätze berechnet, %2 fehlgeschlagen (%3 s)")
                      .arg(total - failed)
                      .arg(failed)
                      .arg(seconds, 0, 'f', 2)
               << '\n';
    return failed > 0 ? 1 : 0;
}

} // namespace zuva
