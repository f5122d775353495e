#include "Commands.h"
#include "ParallelCalculation.h"
#include "SqlMasterData.h"
#include "ZuvaStore.h"

#include <QElapsedTimer>

#include <set>

namespace zuva {

// Runs exactly the calculation of the editor's "Berechnen" on each dataset, on a server in two
// lanes (ParallelCalculation). A dataset is reported as calculated once its batch is committed, so
// that what the output says is stored is stored, whatever happens afterwards. A dataset that fails
// keeps its previous results; the others are still calculated. A closed standard output ends no
// work: everything is calculated and stored, and the failed output is reported at the end.
int runCalc(const CliArguments &arguments, CliOutput &output)
{
    ZuvaStore store = openCliStore(arguments, output);
    SqlMasterData master(store.master());

    std::vector<std::int64_t> ids(arguments.ids.begin(), arguments.ids.end());
    if (arguments.all) {
        QSqlQuery query = store.user().exec(QStringLiteral("SELECT \"ID\" FROM \"ZUVA\" ORDER BY \"ID\""));
        while (SqlDatabase::next(query))
            ids.push_back(query.value(0).toLongLong());
    }

    QElapsedTimer timer;
    timer.start();
    BatchCalculation::Listener listener;
    listener.committed = [&](const std::vector<BatchCalculation::Stored> &stored) {
        for (const BatchCalculation::Stored &dataset : stored)
            output.out << QStringLiteral("Datensatz %1: berechnet (Auswertung %2 Zeilen, bBvB %3, bWvB %4, gBvB %5)")
                              .arg(QString::number(dataset.id), QString::number(dataset.counts.auswertung),
                                   QString::number(dataset.counts.bBvB), QString::number(dataset.counts.bWvB),
                                   QString::number(dataset.counts.gBvB))
                       << '\n';
        output.out.flush();
    };
    listener.failed = [&](std::int64_t id, const std::string &message) {
        output.out << QStringLiteral("Datensatz %1: FEHLER: %2").arg(QString::number(id), QString::fromStdString(message)) << '\n';
        output.out.flush();
    };
    if (arguments.all && output.showProgress)
        listener.progress = [&](int done, int total) { drawProgress(output.err, done, total); };

    ParallelCalculation batch(store.user(), master, cliStoreOpener(arguments, output));
    const BatchCalculation::Outcome outcome = batch.run(ids, listener);

    const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    output.out << QStringLiteral("%1 Datensätze berechnet, %2 fehlgeschlagen (%3 s)")
                      .arg(QString::number(outcome.stored.size()), QString::number(outcome.failed.size()),
                           QString::number(seconds, 'f', 2))
               << '\n';
    if (outcome.stop == BatchCalculation::Stop::None) {
        output.out.flush();
        return outcome.failed.empty() ? ExitOk : ExitFailure;
    }

    // Stopped early: say which datasets are stored and which are not.
    std::set<std::int64_t> done(outcome.stored.begin(), outcome.stored.end());
    done.insert(outcome.failed.begin(), outcome.failed.end());
    std::vector<std::int64_t> notStored;
    for (const std::int64_t id : ids)
        if (done.insert(id).second)
            notStored.push_back(id);
    output.out << QStringLiteral("Abgebrochen. Gespeichert: %1. Nicht berechnet oder nicht gespeichert: %2.")
                      .arg(outcome.stored.empty() ? QStringLiteral("keine") : idList(outcome.stored),
                           notStored.empty() ? QStringLiteral("keine") : idList(notStored))
               << '\n';
    output.out.flush();
    output.err << "Fehler: " << QString::fromStdString(outcome.stopMessage) << '\n';
    output.err.flush();
    return outcome.stop == BatchCalculation::Stop::Busy ? ExitBusy : ExitFailure;
}

} // namespace zuva
