// bench_sensitivity: how long the whole sensitivity of one dataset takes — every input of the form
// varied down and up, one calculation run each, and the figures of all runs — on the engine in
// memory, from the reference data as the window and zuva-cli hold them (read once, then kept).
//
//   bench_sensitivity [--master PATH] [--example FOLDER] [--runs N]
//
// Without arguments it takes the reference database and the example dataset beside itself. It
// works on copies in a temporary folder.

#include "BenchFigures.h"
#include "Berechnungslauf.h"
#include "DatasetReader.h"
#include "ExampleDataset.h"
#include "PrefetchedMasterData.h"
#include "Sensitivity.h"
#include "SqlMasterData.h"
#include "ZuvaError.h"
#include "ZuvaStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace zuva {
namespace {

// Processor time of the process in ms, on all cores together: on a machine busy with other work
// the wall-clock figures grow, this one hardly.
double cpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

int run(const QString &masterFile, const QString &exampleFolder, int runs)
{
    QTemporaryDir folder;
    const QString master = QDir(folder.path()).filePath(QString::fromLatin1(ZuvaStore::MasterFileName));
    if (!QFile::copy(masterFile, master)) {
        std::fprintf(stderr, "Die Referenzdatenbank %s fehlt.\n", qPrintable(masterFile));
        return 1;
    }
    QFile::setPermissions(master, QFile::ReadOwner | QFile::WriteOwner);
    ZuvaStore store(folder.path());
    const qint64 id = ExampleDataset::install(store, exampleFolder);
    const DatasetInput dataset = DatasetReader::load(store.user(), id);
    SqlMasterData source(store.master());
    PrefetchedMasterData prefetched(source, dataset);

    // Warm-up: the first run fills the caches of the process.
    const SensitivityRuns warm = sensitivityRuns(dataset, source, StandardSchritt);
    int calculated = 1;
    // A value the step cannot move takes the base run.
    for (const SensitivityEntry &entry : warm.eingaben) {
        if (!entry.ohneSpanne)
            calculated += (entry.niedrig != entry.wert ? 1 : 0) + (entry.hoch != entry.wert ? 1 : 0);
    }

    std::vector<double> engine;
    std::vector<double> totalsOnly;
    std::vector<double> whole;
    std::vector<double> wholeCpu;
    std::vector<double> figures;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const RunResult result = Berechnungslauf(dataset, prefetched);
        engine.push_back(bench::milliseconds(timer));
        timer.restart();
        const LedgerTotals totals = LedgerTotals::fromRun(result);
        totalsOnly.push_back(bench::milliseconds(timer));

        timer.restart();
        const double cpuStart = cpuMilliseconds();
        const SensitivityRuns varied = sensitivityRuns(dataset, source, StandardSchritt);
        const SensitivityFigures shown = sensitivityFigures(varied, SensitivityFigure::Barwert, "Gemeinde", 3.0);
        whole.push_back(bench::milliseconds(timer));
        wholeCpu.push_back(cpuMilliseconds() - cpuStart);

        // Another figure, cost bearer or rate: no new run, only the figures of the kept ledgers.
        timer.restart();
        const SensitivityFigures other = sensitivityFigures(varied, SensitivityFigure::Saldo, "Land", 5.0);
        figures.push_back(bench::milliseconds(timer));
        if (shown.zeilen.size() != other.zeilen.size() || totals.empty())
            return 1;
    }
    // A run may take its share of the whole target.
    const double perRun = 100.0 / calculated;
    std::printf("Sensitivität des Beispieldatensatzes: %zu Eingaben, %d Berechnungsläufe, %d Wiederholungen, "
                "%u Prozessorkerne\n",
                warm.eingaben.size(), calculated, runs, std::thread::hardware_concurrency());
    bench::report("  davon ein Berechnungslauf", engine, perRun);
    bench::report("  davon Summen des Hauptbuchs eines Laufs", totalsOnly, perRun);
    bench::report("ganze Sensitivität (alle Eingaben, beide Richtungen)", whole, 100.0);
    bench::report("ganze Sensitivität, Prozessorzeit aller Kerne", wholeCpu, 100.0);
    bench::report("andere Kennzahl/Kostenträger/Zinssatz (ohne Lauf)", figures, 20.0);
    return 0;
}

} // namespace
} // namespace zuva
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString master = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ZUVA_Master.db"));
    QString example = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("example"));
    int runs = 30;
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--master"))
            master = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--example"))
            example = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--runs"))
            runs = std::max(1, arguments[i + 1].toInt());
    }
    try {
        return zuva::run(master, example, runs);
    } catch (const zuva::ZuvaError &error) {
        std::fprintf(stderr, "Fehler: %s\n", error.what());
        return 1;
    }
}
