// bench_comparison: the comparison of 8 datasets in a user database of 1 000 calculated ones
// (target: reading, figures, grid and chart 30 ms, median), and `zuva-cli figures --all` over all
// of them (target 1 s, the whole process).
//
//   bench_comparison [--master PATH] [--example FOLDER] [--datasets N] [--runs N] [--keep FOLDER]
//
// Everything happens on copies in a temporary folder (with --keep in a new folder that stays, for
// looking at the figures by hand); the given master file is only read. The
// datasets are variants of the example dataset: their settlement progress, building mix and
// special expenditures (some outside the years 1 … 20) differ, so that no two ledgers are alike.

#include "BenchDisplay.h"
#include "BenchFigures.h"
#include "CalculationService.h"
#include "ComparisonModel.h"
#include "ComparisonReader.h"
#include "ComparisonWindow.h"
#include "ExampleDataset.h"
#include "SqlMasterData.h"
#include "UserTables.h"
#include "WriteTransaction.h"
#include "ZuvaError.h"
#include "ZuvaStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace zuva {

namespace {

// Builds a user database of calculated datasets from the example dataset, then times the
// comparison of eight of them and a whole `zuva-cli figures --all` process over all of them. parse
// fills Options from the command line. run copies the master file into a fresh folder, installs
// the example and multiplies it with addVariants. It then calculates every dataset in batches and
// hands each piece of timed work to measure, whose samples go to bench::report together with a
// target. The comparison model, the window (off screen and then drawn) and a change of the
// Kostenträger choice are each measured in-process, while the CLI runs as a separate process over
// the same folder. main turns any std::exception into exit code 1.
constexpr int WarmUps = 3;
// Size of the comparison, and also the lower bound for --datasets, so that eight distinct ids can
// be picked.
constexpr int Compared = 8;
constexpr double ComparisonTargetMs = 30.0;
constexpr double CliTargetMs = 1000.0;
// The CLI runs are timed directly, not through measure, so none of these five is discarded as a
// warm-up.
constexpr int CliRuns = 5;

// Paths default to files beside the benchmark program; cli has no option and is always the
// zuva-cli found there.
struct Options
{
    QString master;
    QString example;
    QString cli;
    QString keep;
    int datasets = 1000;
    int runs = 50;
};

// Each option consumes the next argument as its value, and a missing value becomes an empty
// string. toInt gives 0 for that or for text, so the clamping applies: "--datasets 3" yields 8 and
// "--runs abc" yields 1. Any other argument throws, and so does a master path that does not exist;
// the example folder is not checked here.
Options parse(const QStringList &arguments)
{
    const QDir programs(QCoreApplication::applicationDirPath());
    Options options;
    options.master = programs.filePath(QString::fromLatin1(ZuvaStore::MasterFileName));
    options.example = programs.filePath(QStringLiteral("example"));
    options.cli = programs.filePath(QStringLiteral("zuva-cli"));
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const QString value = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        if (argument == QLatin1String("--master"))
            options.master = value;
        else if (argument == QLatin1String("--example"))
            options.example = value;
        else if (argument == QLatin1String("--datasets"))
            options.datasets = std::max(Compared, value.toInt());
        else if (argument == QLatin1String("--keep"))
            options.keep = value;
        else if (argument == QLatin1String("--runs"))
            options.runs = std::max(1, value.toInt());
        else
            throw ZuvaError(QStringLiteral("Unbekanntes Argument „%1“.").arg(argument).toStdString());
        // Skip the value just consumed.
        ++i;
    }
    if (!QFile::exists(options.master))
        throw ZuvaError(QStringLiteral("Die Stammdatenbank „%1“ gibt es nicht (--master PFAD).").arg(options.master).toStdString());
    return options;
}

// Adds `copies` variants of a dataset with all its input rows, in one transaction. Variant i
// settles faster or slower, leans more or less on multi-storey housing, and every third one has a
// special expenditure in a year of its own (up to year 30).
void addVariants(SqlDatabase &user, qint64 sourceId, int copies)
{
    // Projekt and Beschreibung are left out because they are bound per variant; the same list is
    // used on both sides of INSERT … SELECT, so the columns line up.
    QStringList columns;
    for (const ColumnDef &column : zuvaColumns()) {
        if (QLatin1String(column.name) != QLatin1String("Projekt") && QLatin1String(column.name) != QLatin1String("Beschreibung"))
            columns << SqlDatabase::ident(QString::fromUtf8(column.name));
    }
    const QString columnList = columns.join(QStringLiteral(", "));
    // Every insert of every variant shares this one transaction, which is committed after the
    // loop.
    WriteTransaction transaction(user);
    QSqlQuery dataset = user.prepare(QStringLiteral("INSERT INTO [ZUVA] (%1, [Projekt], [Beschreibung]) "
                                                    "SELECT %1, ?, ? FROM [ZUVA] WHERE [ID] = ?")
                                         .arg(columnList));
    // Only the GWB share is scaled by the factor; the other building types are copied unchanged.
    QSqlQuery mix = user.prepare(QStringLiteral(
        "INSERT INTO [Bebauung] ([ZUVA], [bbTyp], [bbBauklasse], [bbAnteil]) "
        "SELECT ?, [bbTyp], [bbBauklasse], CASE WHEN [bbTyp] = 'GWB' THEN [bbAnteil] * ? ELSE [bbAnteil] END "
        "FROM [Bebauung] WHERE [ZUVA] = ? ORDER BY [ID]"));
    // All five settlement columns are scaled by the same pace factor.
    QSqlQuery settlement = user.prepare(QStringLiteral(
        "INSERT INTO [Besiedelung] ([ZUVA], [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB]) "
        "SELECT ?, [Jahr], [EFHg] * ?, [EFHk] * ?, [RHg] * ?, [RHk] * ?, [GWB] * ? FROM [Besiedelung] "
        "WHERE [ZUVA] = ? ORDER BY [ID]"));
    QSqlQuery special = user.prepare(QStringLiteral(
        "INSERT INTO [Sonderausgaben] ([ZUVA], [Jahr], [Typ], [Bezeichnung], [Kostenträger], [Ausgabe]) "
        "SELECT ?, [Jahr], [Typ], [Bezeichnung], [Kostenträger], [Ausgabe] * ? FROM [Sonderausgaben] WHERE [ZUVA] = ?"));
    // Takes Typ and Kostenträger from one existing special expenditure of the source; if the
    // source has none, no row is inserted.
    QSqlQuery late = user.prepare(QStringLiteral(
        "INSERT INTO [Sonderausgaben] ([ZUVA], [Jahr], [Typ], [Bezeichnung], [Kostenträger], [Ausgabe]) "
        "SELECT ?, ?, [Typ], 'Sanierung', [Kostenträger], ? FROM [Sonderausgaben] WHERE [ZUVA] = ? LIMIT 1"));
    for (int i = 1; i <= copies; ++i) {
        // pace cycles through 0.6 … 1.4 over 17 steps (i = 5 gives 0.85, i = 17 gives 0.6). dense
        // cycles through 0.5 … 1.0 over 11 steps (i = 10 gives 1.0, i = 11 gives 0.5).
        const double pace = 0.6 + 0.05 * (i % 17);
        const double dense = 0.5 + 0.05 * (i % 11); // at most the example's share: the shares stay ≤ 100
        // Ten consecutive variants share a project: i = 1 … 9 go to Projekt 0, and i = 10 … 19 go
        // to Projekt 1.
        dataset.bindValue(0, QStringLiteral("Projekt %1").arg(i / 10));
        dataset.bindValue(1, QStringLiteral("Variante %1").arg(i));
        dataset.bindValue(2, sourceId);
        SqlDatabase::run(dataset);
        // The new dataset's id becomes the owner of all child rows copied below.
        const QVariant newId = dataset.lastInsertId().toLongLong();
        mix.bindValue(0, newId);
        mix.bindValue(1, dense);
        mix.bindValue(2, sourceId);
        SqlDatabase::run(mix);
        settlement.bindValue(0, newId);
        for (int column = 1; column <= 5; ++column)
            settlement.bindValue(column, pace);
        settlement.bindValue(6, sourceId);
        SqlDatabase::run(settlement);
        special.bindValue(0, newId);
        // The factor runs from 0.5 to 1.7 (i = 12 gives 1.7).
        special.bindValue(1, 0.5 + 0.1 * (i % 13));
        special.bindValue(2, sourceId);
        SqlDatabase::run(special);
        if (i % 3 == 0) {
            late.bindValue(0, newId);
            // i is a multiple of 3 here, so the years are 1, 4, 7, … 28 (i = 3 gives 4, i = 30
            // gives 1). The amount is 10000 × (i % 7 + 1), so i = 3 gives 40000 and i = 21 gives
            // 10000.
            late.bindValue(1, 1 + (i % 30));
            late.bindValue(2, 10000.0 * (i % 7 + 1));
            late.bindValue(3, sourceId);
            SqlDatabase::run(late);
        }
    }
    transaction.commit();
}

// Calls work WarmUps + runs times and returns only the last runs timings, in milliseconds. An
// exception from work propagates out.
std::vector<double> measure(int runs, const std::function<void()> &work)
{
    std::vector<double> samples;
    for (int i = 0; i < WarmUps + runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        if (i >= WarmUps)
            samples.push_back(bench::milliseconds(timer));
    }
    return samples;
}

int run(const Options &options)
{
    // The temporary folder is created and checked even with --keep. A kept folder that already
    // holds a user database is refused.
    QTemporaryDir temporary;
    const QString folderPath = options.keep.isEmpty() ? temporary.path() : QDir(options.keep).absolutePath();
    if (!temporary.isValid() || !QDir().mkpath(folderPath)
        || QFile::exists(QDir(folderPath).filePath(QString::fromLatin1(ZuvaStore::UserFileName))))
        throw ZuvaError("Der Ordner für die Datenbanken kann nicht angelegt werden oder enthält schon eine.");
    const QDir folder(folderPath);
    // QFile::copy does not overwrite, so an existing master file in a kept folder also ends up
    // here.
    if (!QFile::copy(options.master, folder.filePath(QString::fromLatin1(ZuvaStore::MasterFileName))))
        throw ZuvaError("Die Stammdatenbank kann nicht in den temporären Ordner kopiert werden.");
    ZuvaStore store(folder.path());
    SqlDatabase &user = store.user();

    // The reported setup time covers installing, copying and calculating.
    QElapsedTimer setup;
    setup.start();
    const qint64 example = ExampleDataset::install(store, options.example);
    // Adds datasets − 1 copies of the installed example.
    addVariants(user, example, options.datasets - 1);
    SqlMasterData master(store.master());
    // Read after the variants exist, so the list holds the example and every copy in id order.
    QSqlQuery ids = user.exec(QStringLiteral("SELECT [ID] FROM [ZUVA] ORDER BY [ID]"));
    std::vector<qint64> all;
    while (ids.next())
        all.push_back(ids.value(0).toLongLong());
    // 50 calculations per transaction: 1000 ids give 20 commits.
    constexpr std::size_t Batch = 50;
    for (std::size_t first = 0; first < all.size(); first += Batch) {
        WriteTransaction transaction(user);
        for (std::size_t i = first; i < std::min(all.size(), first + Batch); ++i)
            CalculationService::calculateInTransaction(user, master, all[i]);
        transaction.commit();
    }
    std::printf("%d Datensätze angelegt und berechnet in %.1f s; %lld Zeilen in Auswertung\n", static_cast<int>(all.size()),
                static_cast<double>(setup.elapsed()) / 1000.0,
                user.scalar(QStringLiteral("SELECT count(*) FROM [Auswertung]")).toLongLong());

    // Eight datasets spread over the whole file.
    std::vector<qint64> compared;
    // The index is (n − 1)·i / 7 in integer arithmetic, multiplied before dividing, so the first
    // and last ids are always included. For n = 1000 the indices are 0, 142, 285, 428, 570, 713,
    // 856 and 999.
    for (int i = 0; i < Compared; ++i)
        compared.push_back(all[(all.size() - 1) * static_cast<std::size_t>(i) / (Compared - 1)]);

    std::printf("\nVergleich von %d Datensätzen:\n", Compared);
    ComparisonModel model;
    // The model outlives the lambda, so each run replaces the datasets of the same model.
    bench::report("Lesen, Kennzahlen, Tabellenmodell",
                  measure(options.runs, [&] { model.setDatasets(ComparisonReader::read(user, compared).datasets); }),
                  ComparisonTargetMs);

    // The window's work (reading, figures, grid model, chart series and axes) without drawing on
    // the screen, then with every pixel drawn as the screen shows it after the change.
    ComparisonWindow window(user, store.master());
    // A fixed size keeps the drawn runs comparable between machines.
    window.resize(1280, 800);
    // The first pass never shows the window. The second shows it and processes events once before
    // measuring, so the first paint is not counted.
    for (const bool drawn : {false, true}) {
        if (drawn) {
            window.show();
            QCoreApplication::processEvents();
        }
        const char *const suffix = drawn ? ", gezeichnet" : "";
        bench::report(qPrintable(QStringLiteral("Fenster öffnen: Lesen, Kennzahlen, Tabelle, Grafik%1").arg(QString::fromUtf8(suffix))),
                      measure(options.runs, [&] {
                          window.open(compared);
                          if (drawn)
                              QCoreApplication::processEvents();
                      }),
                      ComparisonTargetMs);
        // Starts at 0 in each pass. The first call picks "keine Einschränkung" and the second
        // "Gemeinde", so every call changes the choice.
        int turn = 0;
        bench::report(qPrintable(QStringLiteral("anderer Kostenträger (nur Rechnen)%1").arg(QString::fromUtf8(suffix))),
                      measure(options.runs, [&] {
                          window.chooseKostentraegerwahl(++turn % 2 == 0 ? QStringLiteral("Gemeinde")
                                                                         : QStringLiteral("keine Einschränkung"));
                          if (drawn)
                              QCoreApplication::processEvents();
                      }),
                      ComparisonTargetMs);
    }

    std::printf("\nzuva-cli figures --all über %d Datensätze (ganzer Prozess):\n", static_cast<int>(all.size()));
    qint64 lines = 0;
    std::vector<double> cliTimes;
    // Every run starts a fresh process, so start-up and reading are included. A run that takes
    // more than 60 s, crashes or exits non-zero throws with the process's stderr.
    for (int i = 0; i < CliRuns; ++i) {
        QProcess cli;
        QElapsedTimer timer;
        timer.start();
        // --dir points the CLI at the same folder, and so at the databases calculated above.
        cli.start(options.cli, {QStringLiteral("figures"), QStringLiteral("--dir"), folder.path(), QStringLiteral("--all")});
        if (!cli.waitForFinished(60000) || cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0)
            throw ZuvaError(QStringLiteral("zuva-cli figures ist fehlgeschlagen: %1")
                                .arg(QString::fromLocal8Bit(cli.readAllStandardError()))
                                .toStdString());
        cliTimes.push_back(bench::milliseconds(timer));
        // Only the last run's count of output lines is kept for the report title.
        lines = cli.readAllStandardOutput().count('\n');
    }
    bench::report(qPrintable(QStringLiteral("zuva-cli figures --all (%1 Zeilen)").arg(lines)), cliTimes, CliTargetMs);
    return 0;
}

} // namespace

} // namespace zuva

int main(int argc, char *argv[])
{
    zuva::bench::offscreenWithoutDisplay();
    QApplication application(argc, argv);
    try {
        // Errors from both parse and run reach the catch, which writes the message to stderr.
        return zuva::run(zuva::parse(QCoreApplication::arguments()));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
