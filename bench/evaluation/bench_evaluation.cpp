// bench_evaluation: the time to refresh the evaluation views of one dataset in a user database
// of many calculated datasets (targets: the three finance views 50 ms, the population views
// 30 ms), measured on the models alone and through the two tabs on screen.
//
//   bench_evaluation [--master PATH] [--example FOLDER] [--datasets N] [--runs N]
//
// Everything happens on copies in a temporary folder; the given master file is only read. The
// datasets are copies of the example dataset in projects of ten, each calculated once.

#include "BenchDisplay.h"
#include "CalculationService.h"
#include "DataSetModel.h"
#include "EvaluationPages.h"
#include "ExampleDataset.h"
#include "FinanceViews.h"
#include "PopulationQueries.h"
#include "PopulationViews.h"
#include "ResultTypeCatalogue.h"
#include "SqlMasterData.h"
#include "UserTables.h"
#include "WriteTransaction.h"
#include "ZuvaError.h"
#include "ZuvaStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace zuva {

namespace {

// Runs that measure() takes and throws away before the counted ones, so the cost of a first call
// does not enter the figures.
constexpr int WarmUps = 3;
// Copy i gets "Projekt i/10" in integer division. Copies 1 to 9 therefore join the example in
// Projekt 0, copies 10 to 19 form Projekt 1, and so on.
constexpr int ProjectSize = 10;
// Both targets are compared with the median in report(). The tab refresh on screen is held to
// their sum, 80 ms.
constexpr double FinanceTargetMs = 50.0;
constexpr double PopulationTargetMs = 30.0;

// The count of datasets includes the example, so run() adds datasets - 1 copies.
struct Options
{
    QString master;
    QString example;
    int datasets = 1000;
    int runs = 50;
};

// Defaults point next to the program. Each option takes the argument after it as its value. A
// value missing at the end, or one that is not a number, reads as 0 and is raised to 1, so "--runs
// abc" measures once. Any other argument throws.
Options parse(const QStringList &arguments)
{
    Options options;
    options.master = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(ZuvaStore::MasterFileName));
    options.example = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("example"));
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Empty when the option is the last argument.
        const QString value = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        if (argument == QLatin1String("--master"))
            options.master = value;
        else if (argument == QLatin1String("--example"))
            options.example = value;
        else if (argument == QLatin1String("--datasets"))
            options.datasets = std::max(1, value.toInt());
        else if (argument == QLatin1String("--runs"))
            options.runs = std::max(1, value.toInt());
        else
            throw ZuvaError(QStringLiteral("Unbekanntes Argument „%1“.").arg(argument).toStdString());
        // Skips the value just used.
        ++i;
    }
    // Only the master file is checked here. A missing example folder shows up later, in
    // ExampleDataset::install.
    if (!QFile::exists(options.master))
        throw ZuvaError(QStringLiteral("Die Stammdatenbank „%1“ gibt es nicht (--master PFAD).").arg(options.master).toStdString());
    return options;
}

// Adds copies of a dataset with all its input rows, in one transaction, each in a project of
// ProjectSize datasets.
void copyDataset(SqlDatabase &user, qint64 sourceId, int copies)
{
    // Every dataset column except Projekt, quoted by SqlDatabase::ident. Each copied row takes
    // them from the source row and gets its project as a parameter.
    QStringList columns;
    for (const ColumnDef &column : zuvaColumns()) {
        if (QLatin1String(column.name) != QLatin1String("Projekt"))
            columns << SqlDatabase::ident(QString::fromUtf8(column.name));
    }
    const QString columnList = columns.join(QStringLiteral(", "));
    WriteTransaction transaction(user);
    // The same column list fills both %1, so the insert and the select name the columns in one
    // order.
    QSqlQuery dataset = user.prepare(
        QStringLiteral("INSERT INTO [ZUVA] (%1, [Projekt]) SELECT %1, ? FROM [ZUVA] WHERE [ID] = ?").arg(columnList));
    QSqlQuery mix = user.prepare(QStringLiteral(
        "INSERT INTO [Bebauung] ([ZUVA], [bbTyp], [bbBauklasse], [bbAnteil]) "
        "SELECT ?, [bbTyp], [bbBauklasse], [bbAnteil] FROM [Bebauung] WHERE [ZUVA] = ? ORDER BY [ID]"));
    QSqlQuery settlement = user.prepare(QStringLiteral(
        "INSERT INTO [Besiedelung] ([ZUVA], [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB]) "
        "SELECT ?, [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB] FROM [Besiedelung] WHERE [ZUVA] = ? ORDER BY [ID]"));
    QSqlQuery special = user.prepare(QStringLiteral(
        "INSERT INTO [Sonderausgaben] ([ZUVA], [Jahr], [Typ], [Bezeichnung], [Kostenträger], [Ausgabe]) "
        "SELECT ?, [Jahr], [Typ], [Bezeichnung], [Kostenträger], [Ausgabe] FROM [Sonderausgaben] WHERE [ZUVA] = ?"));
    // Each copy inserts the dataset row first. Its new ID then becomes the owner of the copied
    // building, settlement and special-expense rows. The first two are read in ID order.
    for (int i = 1; i <= copies; ++i) {
        dataset.bindValue(0, QStringLiteral("Projekt %1").arg(i / ProjectSize));
        dataset.bindValue(1, sourceId);
        SqlDatabase::run(dataset);
        const QVariant newId = dataset.lastInsertId().toLongLong();
        // Parameter 0 is the new dataset and parameter 1 the source, in all three child
        // statements.
        for (QSqlQuery *child : {&mix, &settlement, &special}) {
            child->bindValue(0, newId);
            child->bindValue(1, sourceId);
            SqlDatabase::run(*child);
        }
    }
    // All copies are committed at once, so 999 copies cost one commit.
    transaction.commit();
}

struct Figures
{
    double median = 0;
    double max = 0;
};

// Runs work WarmUps + runs times and keeps the last runs samples. It returns the upper middle and
// the largest: with 50 runs that is the 26th smallest and the 50th. At least one run is needed,
// which parse() ensures.
Figures measure(int runs, const std::function<void()> &work)
{
    std::vector<double> samples;
    for (int i = 0; i < WarmUps + runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        // Nanoseconds, so that runs shorter than a millisecond keep their fraction.
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (i >= WarmUps)
            samples.push_back(ms);
    }
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.back()};
}

// Prints one line. The verdict compares the median, not the maximum, with the target. A target of
// 0 or less leaves out target and verdict.
void report(const QString &what, const Figures &figures, double target)
{
    std::printf("%-58s median %7.2f ms   max %7.2f ms", qPrintable(what), figures.median, figures.max);
    if (target > 0)
        std::printf("   target %5.1f ms   %s", target, figures.median <= target ? "ok" : "ZU LANGSAM");
    std::printf("\n");
}

// Works on a copy of the master file in a temporary folder, which is removed when run() returns.
// Only the copy and the new user database are written.
int run(const Options &options)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        throw ZuvaError("Der temporäre Ordner kann nicht angelegt werden.");
    if (!QFile::copy(options.master, QDir(folder.path()).filePath(QString::fromLatin1(ZuvaStore::MasterFileName))))
        throw ZuvaError("Die Stammdatenbank kann nicht in den temporären Ordner kopiert werden.");
    ZuvaStore store(folder.path());
    SqlDatabase &user = store.user();

    // The setup time covers installing the example, copying it and calculating every dataset.
    QElapsedTimer setup;
    setup.start();
    const qint64 example = ExampleDataset::install(store, options.example);
    user.exec(QStringLiteral("UPDATE [ZUVA] SET [Projekt] = ? WHERE [ID] = ?"), {QStringLiteral("Projekt 0"), example});
    copyDataset(user, example, options.datasets - 1);
    SqlMasterData master(store.master());
    QSqlQuery ids = user.exec(QStringLiteral("SELECT [ID] FROM [ZUVA] ORDER BY [ID]"));
    std::vector<qint64> all;
    while (ids.next())
        all.push_back(ids.value(0).toLongLong());
    // Calculates in transactions of 50 datasets: 1000 datasets make 20 commits.
    constexpr std::size_t Batch = 50;
    for (std::size_t first = 0; first < all.size(); first += Batch) {
        WriteTransaction transaction(user);
        for (std::size_t i = first; i < std::min(all.size(), first + Batch); ++i)
            CalculationService::calculateInTransaction(user, master, all[i]);
        transaction.commit();
    }
    std::printf("%d Datensätze angelegt und berechnet in %.1f s; %lld Zeilen in Auswertung, %lld in bBvB\n",
                static_cast<int>(all.size()), static_cast<double>(setup.elapsed()) / 1000.0,
                user.scalar(QStringLiteral("SELECT count(*) FROM [Auswertung]")).toLongLong(),
                user.scalar(QStringLiteral("SELECT count(*) FROM [bBvB]")).toLongLong());

    // The dataset in the middle by ID: all[500] of 1000.
    const qint64 id = all[all.size() / 2];
    QSqlQuery record = user.exec(
        QStringLiteral("SELECT [PG], [PG_Name], [Beschreibung], [Projekt], [auAnteilZuzug] FROM [ZUVA] WHERE [ID] = ?"), {id});
    if (!record.next())
        throw ZuvaError("Der gemessene Datensatz fehlt.");
    // Heading for the population views, filled from the dataset row just read.
    DatasetHeading heading;
    heading.id = id;
    heading.pg = record.value(0).toLongLong();
    heading.pgName = record.value(1).toString();
    heading.beschreibung = record.value(2).toString();
    heading.projekt = record.value(3).toString();
    heading.anteilZuzug = record.value(4).toDouble();
    const ResultTypeCatalogue catalogue = ResultTypeCatalogue::read(store.master());

    std::printf("\nModelle allein (Abfragen, Zeilen, Fußsummen), Datensatz %lld:\n", id);
    FinanceViews finance;
    // Three finance filters: the catalogue's first cost bearer, no restriction, and no restriction
    // grouped by year and cost bearer.
    const std::vector<std::pair<QString, FinanceFilter>> filters = {
        {QStringLiteral("erster Kostenträger, alle Typen"), FinanceFilter{catalogue.costBearers.value(0), std::nullopt, {}}},
        {QStringLiteral("keine Einschränkung"), FinanceFilter{}},
        {QStringLiteral("keine Einschränkung, Jahr, Kostenträger"),
         FinanceFilter{std::nullopt, std::nullopt, SaldoGruppierung::JahrKostentraeger}},
    };
    for (const auto &[name, filter] : filters) {
        // Each timed run opens the three finance views and computes their footers. The row counts
        // printed come from the last run.
        const Figures figures = measure(options.runs, [&] {
            finance.open(user, id, filter);
            for (const FinanceView view : {FinanceView::Ausgaben, FinanceView::Einnahmen, FinanceView::Saldo})
                finance.footer(view);
        });
        report(QStringLiteral("Finanz, drei Ansichten (%1; %2/%3/%4 Zeilen)")
                   .arg(name)
                   .arg(finance.model(FinanceView::Ausgaben)->rowCount())
                   .arg(finance.model(FinanceView::Einnahmen)->rowCount())
                   .arg(finance.model(FinanceView::Saldo)->rowCount()),
               figures, FinanceTargetMs);
    }
    PopulationViews population;
    // One measurement per area index, each labelled with its text.
    for (int gebiet = 0; gebiet < PopulationQueries::gebietTexte().size(); ++gebiet) {
        const Figures figures = measure(options.runs, [&] { population.open(user, heading, gebiet); });
        report(QStringLiteral("Bevölkerung, beide Ansichten (%1)").arg(PopulationQueries::gebietTexte().at(gebiet)), figures,
               PopulationTargetMs);
    }

    std::printf("\nÜber die beiden Registerkarten auf dem Bildschirm:\n");
    // The tabs, layout and pages are children of window and go with it at the end of run().
    QWidget window;
    auto *tabs = new QTabWidget(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(tabs);
    auto *pages = new EvaluationPages(user, catalogue, &window);
    tabs->addTab(pages->financeTab(), QStringLiteral("Auswertung Finanz"));
    tabs->addTab(pages->populationTab(), QStringLiteral("Auswertung Bevölk."));
    window.resize(1100, 720);
    window.show();
    // The dataset is shown and its events processed before timing, so the first showing is not
    // counted.
    pages->showDataset([&heading] { return heading; });
    QCoreApplication::processEvents();
    // Each run also processes events, so the repaint of the tabs is included.
    const Figures whole = measure(options.runs, [&] {
        pages->refresh();
        QCoreApplication::processEvents();
    });
    report(QStringLiteral("refresh(): Finanz und Bevölkerung, mit Neuzeichnen"), whole,
           FinanceTargetMs + PopulationTargetMs);
    return 0;
}

} // namespace

} // namespace zuva

// Any std::exception, from parsing or from run(), is printed and ends with exit code 1.
int main(int argc, char *argv[])
{
    zuva::bench::offscreenWithoutDisplay();
    QApplication application(argc, argv);
    try {
        return zuva::run(zuva::parse(QCoreApplication::arguments()));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
