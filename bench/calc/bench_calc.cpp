// bench_calc: how long "zuva-cli calc --all" takes over a database of many different datasets,
// against the least SQLite itself needs to store the same results.
//
//   bench_calc [--master PATH] [--datasets N] [--runs N] [--cli PATH] [--server CONNECTION]
//   bench_calc [--master PATH] [--datasets N] --inputs-to FOLDER
//
// The second form only leaves the datasets the measurement calculates in FOLDER (ZUVA_Master.db and
// ZUVA_User.db, nothing calculated yet), for looking at a run with other tools.
//
// The floor stores exactly the rows the run stores — the same deletes, the same inserts, the
// municipality rows only where the run writes them (it keeps unchanged ones), the reference year —
// through SQLite's own interface with statements prepared once, in batches committed like
// "calc --all" (about every half second), on the program's own connection (write-ahead log,
// synchronous=FULL). Everything the run does beyond that — reading the inputs, the calculation,
// savepoints, finding out which municipality rows are unchanged — is what the ratio measures. Run and
// floor are measured in turn on fresh copies of the same files, for a new database (no results
// yet) and for a recalculation (every result replaced).
//
// With --server (a libpq connection string of a PostgreSQL server where the login may create
// databases) the same "calc --all" also runs with the user data on that server: the same datasets,
// copied there, in fresh databases made from a template for each run, against the run on SQLite.
// It runs as zuva-cli runs it on a server, in two lanes with a connection each; the server's
// processor time counts all its processes (both backends, log and data writers, autovacuum).
// Both keep their full durability (SQLite synchronous=FULL as the program sets it; the server's
// fsync and synchronous_commit are printed and must be on). Target: the server at most twice the
// SQLite run.
//
// Everything happens on copies in a temporary folder; the given master file is only read.

#include "BatchCalculation.h"
#include "Berechnungslauf.h"
#include "CalculationService.h"
#include "DatasetReader.h"
#include "MasterData.h"
#include "OpenStore.h"
#include "ParallelCalculation.h"
#include "PgConnection.h"
#include "SqlDatabase.h"
#include "SqlMasterData.h"
#include "StoreCopy.h"
#include "UserTables.h"
#include "WriteTransaction.h"
#include "ZuvaError.h"
#include "ZuvaStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace zuva {

namespace {

using Clock = std::chrono::steady_clock;

struct Options
{
    QString master;
    QString cli;
    QString server; // libpq connection string; empty: SQLite only
    QString inputsTo; // a folder: the datasets are left there, nothing is measured
    int datasets = 1000;
    int runs = 3;
};

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of the program: on a machine busy with other work the wall-clock figures grow,
// this one hardly.
double cpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
}

QString number(double value, int decimals = 2)
{
    return QString::number(value, 'f', decimals);
}

// ---------------------------------------------------------------------------------------------
// The datasets: a building area of about 3 ha with every cost, length, rate, own-funds share,
// interest rate and tax parameter set, each value varied per dataset, in every municipality of the
// reference data, with different building mixes, settlement progress and special expenditures.

const std::map<std::string, double> &representativeValues()
{
    static const std::map<std::string, double> values = {
        {"ifLfmKanalTrennsystem", 750},      {"ifLfmKanalMischsystem", 120},      {"ifLfmKanalStrEntwässerung", 300},
        {"ifLfmWasserleitung", 750},         {"ifLfmStraßenbeleuchtung", 750},    {"ifLfmStromleitung", 750},
        {"ifLfmDatenleitung", 750},          {"ifLfmGasleitung", 600},            {"ifLfmNahwärme", 400},
        {"ifLfmAnschlKanalTrennsystem", 200}, {"ifLfmAnschlKanalMischsystem", 40}, {"ifLfmAnschlKanalStrEntwässerung", 80},
        {"ifLfmAnschlWasserleitung", 200},   {"ifLfmAnschlStraßenbeleuchtung", 200}, {"ifLfmAnschlStromleitung", 200},
        {"ifLfmAnschlDatenleitung", 200},    {"ifLfmAnschlGasleitung", 150},      {"ifLfmAnschlNahwärme", 100},
        {"ifKoErStraßeUnterbau", 70},        {"ifKoErStraßeOberbau", 45},         {"ifKoErKanalTrennsystem", 550},
        {"ifKoErKanalMischsystem", 650},     {"ifKoErKanalStrEntwässerung", 320}, {"ifKoErWasserleitung", 270},
        {"ifKoErStraßenbeleuchtung", 100},   {"ifKoErStromleitung", 110},         {"ifKoErDatenleitung", 75},
        {"ifKoErGasleitung", 180},           {"ifKoErNahwärme", 650},             {"ifKoErGrünflächen", 25},
        {"ifKoEhStraße", 1.5},               {"ifKoEhKanalTrennsystem", 6},       {"ifKoEhKanalMischsystem", 6},
        {"ifKoEhKanalStrEntwässerung", 4.5}, {"ifKoEhWasserleitung", 3},          {"ifKoEhStraßenbeleuchtung", 3.5},
        {"ifKoEhStromleitung", 2},           {"ifKoEhDatenleitung", 1},           {"ifKoEhGasleitung", 2},
        {"ifKoEhNahwärme", 8},               {"ifKoEhGrünflächen", 2.5},          {"ifFlAnschlStraße", 1400},
        {"ifFaktorLeitungslängen", 0.025},   {"bgFlBaulandBrutto", 30000},        {"bgFlBaulandNetto", 22500},
        {"bgFlVerkehrsflächen", 4500},       {"bgFlGrünflächen", 3000},           {"bgAntVerkehrsflächen", 15},
        {"bgAntGrünflächen", 10},            {"bgGstFl_EFHg", 850},               {"bgGstFl_EFHk", 500},
        {"bgGstFl_RHg", 350},                {"bgGstFl_RHk", 250},                {"bgGstFl_GWB", 200},
        {"bgNutzFl_EFHg", 160},              {"bgNutzFl_EFHk", 115},              {"bgNutzFl_RHg", 125},
        {"bgNutzFl_RHk", 90},                {"bgNutzFl_GWB", 70},                {"bgBebDichte_GWB", 80},
        {"bgWandstärke", 0.4},               {"gsBodenwert", 50},                 {"gsHebesatz", 500},
        {"gsGebWertEFHg", 280},              {"gsGebWertEFHk", 260},              {"gsGebWertRHg", 240},
        {"gsGebWertRHk", 230},               {"gsGebWertGWB", 220},               {"gsSteuermesszahlEFHg", 1},
        {"gsSteuermesszahlEFHk", 1},         {"gsSteuermesszahlRHg", 1},          {"gsSteuermesszahlRHk", 1},
        {"gsSteuermesszahlGWB", 2},          {"auHebesatzAufschl", 450},          {"auGemFörderungAufschl", 112},
        {"auAntGemFörderungAufschl", 25},    {"auEinheitssatzKanalSchmutz", 18},  {"auEinheitssatzKanalMisch", 22},
        {"auEinheitssatzWasser", 9},         {"auGemFörderungKanalSchmutz", 4},   {"auGemFörderungKanalMisch", 5},
        {"auGemFörderungWasser", 2},         {"auAntGemFörderungKanalSchmutz", 20}, {"auAntGemFörderungKanalMisch", 20},
        {"auAntGemFörderungWasser", 20},     {"auAnteilZuzug", 60},               {"fiEigAntErÖffGut", 40},
        {"fiEigAntEhÖffGut", 100},           {"fiEigAntErKanal", 40},             {"fiEigAntEhKanal", 100},
        {"fiEigAntErWasserleitung", 40},     {"fiEigAntEhWasserleitung", 100},    {"fiEigAntErStromleitung", 40},
        {"fiEigAntEhStromleitung", 100},     {"fiEigAntErDatenleitung", 40},      {"fiEigAntEhDatenleitung", 100},
        {"fiEigAntErGasleitung", 40},        {"fiEigAntEhGasleitung", 100},       {"fiEigAntErNahwärme", 40},
        {"fiEigAntEhNahwärme", 100},         {"fiEigAntErKindergarten", 40},      {"fiEigAntEhKindergarten", 100},
        {"fiZinsenSoll", 3},                 {"fiZinsenHaben", 1},                {"siKoEhKindergarten", 4000},
        {"siKoEhVolksschule", 1500},         {"siKoEhSonstige", 180},
    };
    return values;
}

// Percent of each type's units completed per forecast year (EFHg, EFHk, RHg, RHk, GWB).
constexpr std::array<std::array<double, 5>, 8> RepresentativeSettlement = {{
    {8, 10, 0, 0, 0},
    {18, 20, 25, 30, 40},
    {20, 20, 25, 30, 0},
    {18, 17, 20, 20, 30},
    {14, 13, 15, 10, 0},
    {10, 9, 10, 10, 30},
    {7, 6, 5, 0, 0},
    {5, 5, 0, 0, 0},
}};

struct Municipality
{
    qlonglong pg = 0;
    QString name;
};

std::vector<Municipality> municipalities(SqlDatabase &master)
{
    std::vector<Municipality> found;
    QSqlQuery query = master.exec(QStringLiteral("SELECT [ID], [PG_Name] FROM [PG] ORDER BY [ID]"));
    while (query.next())
        found.push_back({query.value(0).toLongLong(), query.value(1).toString()});
    if (found.empty())
        throw ZuvaError("Die Stammdatenbank enthält keine Gemeinde.");
    return found;
}

// Stores `count` datasets in one transaction; the random numbers come from a fixed seed, so every
// run of the benchmark measures the same database.
void createDatasets(SqlDatabase &user, const std::vector<Municipality> &gemeinden, int count)
{
    std::mt19937 random(20240611);
    const auto uniform = [&](double from, double to) { return std::uniform_real_distribution<double>(from, to)(random); };
    const auto whole = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };

    QStringList names;
    std::vector<const ColumnDef *> columns;
    for (const ColumnDef &column : zuvaColumns()) {
        names << SqlDatabase::ident(QString::fromUtf8(column.name));
        columns.push_back(&column);
    }
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");

    WriteTransaction transaction(user);
    QSqlQuery dataset = user.prepare(QStringLiteral("INSERT INTO [ZUVA] (%1) VALUES (%2)")
                                         .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    QSqlQuery mix = user.prepare(
        QStringLiteral("INSERT INTO [Bebauung] ([ZUVA], [bbTyp], [bbBauklasse], [bbAnteil]) VALUES (?, ?, ?, ?)"));
    QSqlQuery settlement = user.prepare(QStringLiteral(
        "INSERT INTO [Besiedelung] ([ZUVA], [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB]) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery special = user.prepare(QStringLiteral(
        "INSERT INTO [Sonderausgaben] ([ZUVA], [Jahr], [Typ], [Bezeichnung], [Kostenträger], [Ausgabe]) "
        "VALUES (?, ?, ?, ?, ?, ?)"));

    static const std::array<const char *, 5> types = {"EFHg", "EFHk", "RHg", "RHk", "GWB"};
    static const std::array<const char *, 5> classes = {"I", "II", "III", "IV", "V"};
    static const std::array<const char *, 3> specials = {"Errichtung Kinderspielplatz", "Bushaltestelle",
                                                         "Lärmschutzwand"};
    for (int n = 0; n < count; ++n) {
        const Municipality &gemeinde = gemeinden[static_cast<std::size_t>(n) % gemeinden.size()];
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const QString name = QString::fromUtf8(columns[c]->name);
            QVariant value;
            if (name == QLatin1String("PG"))
                value = gemeinde.pg;
            else if (name == QLatin1String("PG_Name"))
                value = gemeinde.name;
            else if (name == QLatin1String("Beschreibung"))
                value = QStringLiteral("Baugebiet %1").arg(n + 1);
            else if (name == QLatin1String("Projekt"))
                value = QStringLiteral("Messung %1").arg(n % 7);
            else if (name == QLatin1String("ifOberflächeInJahr") || name == QLatin1String("ifAnschlOberflächeInJahr"))
                value = whole(1, 6);
            else if (const auto found = representativeValues().find(columns[c]->name);
                     found != representativeValues().end()) {
                const double varied = found->second * uniform(0.6, 1.4);
                if (QLatin1String(columns[c]->sqlType) == QLatin1String("INTEGER"))
                    value = static_cast<qlonglong>(std::llround(varied));
                else
                    value = varied;
            }
            dataset.bindValue(static_cast<int>(c), value);
        }
        SqlDatabase::run(dataset);
        const qlonglong id = user.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();

        // One to five building types, in a random order, sharing up to 100 % of the net land.
        std::array<std::size_t, 5> order = {0, 1, 2, 3, 4};
        std::shuffle(order.begin(), order.end(), random);
        const int rows = whole(1, 5);
        int left = 100;
        for (int r = 0; r < rows; ++r) {
            const int share = r + 1 == rows ? left : whole(5, std::max(5, left - 5 * (rows - r - 1)));
            left -= share;
            mix.bindValue(0, id);
            mix.bindValue(1, QString::fromLatin1(types[order[static_cast<std::size_t>(r)]]));
            mix.bindValue(2, QString::fromLatin1(classes[static_cast<std::size_t>(whole(0, 4))]));
            mix.bindValue(3, share);
            SqlDatabase::run(mix);
        }

        // The representative settlement, starting in a random year and scaled per dataset.
        const int start = whole(0, 3);
        const double scale = uniform(0.8, 1.1);
        for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
            settlement.bindValue(0, id);
            settlement.bindValue(1, jahr);
            const int row = jahr - 1 - start;
            for (std::size_t t = 0; t < 5; ++t) {
                const double percent = row >= 0 && row < static_cast<int>(RepresentativeSettlement.size())
                                           ? RepresentativeSettlement[static_cast<std::size_t>(row)][t] * scale
                                           : 0.0;
                settlement.bindValue(2 + static_cast<int>(t), percent);
            }
            SqlDatabase::run(settlement);
        }

        const int specialRows = whole(0, 3);
        for (int s = 0; s < specialRows; ++s) {
            special.bindValue(0, id);
            special.bindValue(1, whole(1, 22));
            special.bindValue(2, QStringLiteral("öffentliches Gut"));
            special.bindValue(3, QString::fromUtf8(specials[static_cast<std::size_t>(s)]));
            special.bindValue(4, QStringLiteral("Gemeinde"));
            special.bindValue(5, std::round(uniform(5000, 80000)));
            SqlDatabase::run(special);
        }
    }
    transaction.commit();
}

std::vector<std::int64_t> datasetIds(SqlDatabase &user)
{
    std::vector<std::int64_t> ids;
    QSqlQuery query = user.exec(QStringLiteral("SELECT [ID] FROM [ZUVA] ORDER BY [ID]"));
    while (query.next())
        ids.push_back(query.value(0).toLongLong());
    return ids;
}

// ---------------------------------------------------------------------------------------------
// The run: exactly the loop of "zuva-cli calc --all", without its printing.

struct RunFigures
{
    double seconds = 0.0;
    double cpu = 0.0;
    std::vector<int> municipalRowsWritten; // per dataset, in ID order
    std::size_t failed = 0;
};

// The run as "zuva-cli calc" does it; `openAnother` opens a further connection to the same store
// (a server's second lane).
RunFigures calculateAll(ZuvaStore &store, const std::vector<std::int64_t> &ids,
                        const ParallelCalculation::StoreOpener &openAnother = {})
{
    RunFigures figures;
    std::map<std::int64_t, int> written;
    BatchCalculation::Listener listener;
    listener.committed = [&](const std::vector<BatchCalculation::Stored> &stored) {
        for (const BatchCalculation::Stored &dataset : stored)
            written[dataset.id] = dataset.counts.gBvBWritten;
    };
    const Clock::time_point start = Clock::now();
    const double cpuStart = cpuSeconds();
    SqlMasterData master(store.master());
    ParallelCalculation batch(store.user(), master, openAnother);
    const BatchCalculation::Outcome outcome = batch.run(ids, listener);
    figures.seconds = secondsSince(start);
    figures.cpu = cpuSeconds() - cpuStart;
    figures.failed = outcome.failed.size();
    if (outcome.stop != BatchCalculation::Stop::None)
        throw ZuvaError("Der Lauf wurde abgebrochen: " + outcome.stopMessage);
    for (const std::int64_t id : ids)
        figures.municipalRowsWritten.push_back(written[id]);
    return figures;
}

// ---------------------------------------------------------------------------------------------
// The floor: the rows the run stored, written back by the least SQLite needs.

struct LedgerValues
{
    std::int64_t jahr = 0;
    std::string typ;
    std::string bezeichnung;
    std::string kostentraeger;
    double einnahme = 0.0;
    double ausgabe = 0.0;
};

struct AgeValues
{
    std::int64_t alter = 0;
    std::int64_t jahr = 0;
    double bewohner = 0.0;
};

struct UnitValues
{
    std::int64_t jahr = 0;
    std::array<double, 5> einheiten{};
};

struct StoredDataset
{
    std::int64_t id = 0;
    std::int64_t pg = 0;
    std::int64_t bezugsjahr = 0;
    std::vector<LedgerValues> ledger;
    std::vector<AgeValues> bewohner;
    std::vector<UnitValues> einheiten;
};

struct StoredResults
{
    std::vector<StoredDataset> datasets; // in ID order
    std::map<std::int64_t, std::vector<AgeValues>> gemeinden;
    std::size_t rows = 0;
};

// Reads what the run stored, in storage order, straight through SQLite.
StoredResults readStored(SqlDatabase &user, const std::vector<std::int64_t> &ids)
{
    sqlite3 *db = user.handle();
    const auto prepare = [&](const char *sql) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw ZuvaError(std::string("SQLite: ") + sqlite3_errmsg(db));
        return std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>(statement, &sqlite3_finalize);
    };
    const auto text = [](sqlite3_stmt *statement, int column) {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        return data == nullptr ? std::string() : std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    };
    auto dataset = prepare("SELECT [PG], [Bezugsjahr] FROM [ZUVA] WHERE [ID] = ?");
    auto ledger = prepare("SELECT [Jahr], [Typ], [Bezeichnung], [Kostenträger], [Einnahme], [Ausgabe] FROM [Auswertung] "
                          "WHERE [ZUVA] = ? ORDER BY rowid");
    auto bewohner = prepare("SELECT [Alter], [Jahr], [Bewohner] FROM [bBvB] WHERE [ZUVA] = ? ORDER BY rowid");
    auto einheiten = prepare("SELECT [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB] FROM [bWvB] WHERE [ZUVA] = ? ORDER BY rowid");
    auto gemeinde = prepare("SELECT [Alter], [Jahr], [Bewohner] FROM [gBvB] WHERE [PG] = ? ORDER BY rowid");

    StoredResults results;
    for (const std::int64_t id : ids) {
        StoredDataset stored;
        stored.id = id;
        sqlite3_bind_int64(dataset.get(), 1, id);
        if (sqlite3_step(dataset.get()) == SQLITE_ROW) {
            stored.pg = sqlite3_column_int64(dataset.get(), 0);
            stored.bezugsjahr = sqlite3_column_int64(dataset.get(), 1);
        }
        sqlite3_reset(dataset.get());
        sqlite3_bind_int64(ledger.get(), 1, id);
        while (sqlite3_step(ledger.get()) == SQLITE_ROW)
            stored.ledger.push_back({sqlite3_column_int64(ledger.get(), 0), text(ledger.get(), 1), text(ledger.get(), 2),
                                     text(ledger.get(), 3), sqlite3_column_double(ledger.get(), 4),
                                     sqlite3_column_double(ledger.get(), 5)});
        sqlite3_reset(ledger.get());
        sqlite3_bind_int64(bewohner.get(), 1, id);
        while (sqlite3_step(bewohner.get()) == SQLITE_ROW)
            stored.bewohner.push_back({sqlite3_column_int64(bewohner.get(), 0), sqlite3_column_int64(bewohner.get(), 1),
                                       sqlite3_column_double(bewohner.get(), 2)});
        sqlite3_reset(bewohner.get());
        sqlite3_bind_int64(einheiten.get(), 1, id);
        while (sqlite3_step(einheiten.get()) == SQLITE_ROW) {
            UnitValues row;
            row.jahr = sqlite3_column_int64(einheiten.get(), 0);
            for (int t = 0; t < 5; ++t)
                row.einheiten[static_cast<std::size_t>(t)] = sqlite3_column_double(einheiten.get(), t + 1);
            stored.einheiten.push_back(row);
        }
        sqlite3_reset(einheiten.get());
        results.rows += stored.ledger.size() + stored.bewohner.size() + stored.einheiten.size();
        if (!results.gemeinden.count(stored.pg)) {
            std::vector<AgeValues> &rows = results.gemeinden[stored.pg];
            sqlite3_bind_int64(gemeinde.get(), 1, stored.pg);
            while (sqlite3_step(gemeinde.get()) == SQLITE_ROW)
                rows.push_back({sqlite3_column_int64(gemeinde.get(), 0), sqlite3_column_int64(gemeinde.get(), 1),
                                sqlite3_column_double(gemeinde.get(), 2)});
            sqlite3_reset(gemeinde.get());
        }
        results.datasets.push_back(std::move(stored));
    }
    return results;
}

// A statement of the floor: prepared once, failures thrown.
class FloorStatement
{
public:
    FloorStatement(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr) != SQLITE_OK)
            throw ZuvaError(std::string("SQLite: ") + sqlite3_errmsg(db));
    }
    ~FloorStatement() { sqlite3_finalize(m_statement); }
    FloorStatement(const FloorStatement &) = delete;
    FloorStatement &operator=(const FloorStatement &) = delete;

    FloorStatement &bind(int position, std::int64_t value)
    {
        sqlite3_bind_int64(m_statement, position, value);
        return *this;
    }
    FloorStatement &bind(int position, double value)
    {
        sqlite3_bind_double(m_statement, position, value);
        return *this;
    }
    FloorStatement &bind(int position, const std::string &value)
    {
        sqlite3_bind_text(m_statement, position, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        return *this;
    }
    void run()
    {
        if (sqlite3_step(m_statement) != SQLITE_DONE) {
            const std::string message = sqlite3_errmsg(m_db);
            sqlite3_reset(m_statement);
            throw ZuvaError("SQLite: " + message);
        }
        sqlite3_reset(m_statement);
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

void execute(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw ZuvaError(std::string("SQLite: ") + sqlite3_errmsg(db));
}

// The stored rows written back, one row per statement, the municipality rows where
// `municipalRowsWritten` says the run wrote them. Returns the seconds taken.
double writeFloor(SqlDatabase &user, const StoredResults &results, const std::vector<int> &municipalRowsWritten)
{
    const Clock::time_point start = Clock::now();
    sqlite3 *db = user.handle();
    FloorStatement bezugsjahr(db, "UPDATE [ZUVA] SET [Bezugsjahr] = ? WHERE [ID] = ?");
    FloorStatement deleteLedger(db, "DELETE FROM [Auswertung] WHERE [ZUVA] = ?");
    FloorStatement deleteBewohner(db, "DELETE FROM [bBvB] WHERE [ZUVA] = ?");
    FloorStatement deleteEinheiten(db, "DELETE FROM [bWvB] WHERE [ZUVA] = ?");
    FloorStatement deleteGemeinde(db, "DELETE FROM [gBvB] WHERE [PG] = ?");
    FloorStatement ledger(db, "INSERT INTO [Auswertung] ([ZUVA], [Jahr], [Typ], [Bezeichnung], [Kostenträger], "
                              "[Einnahme], [Ausgabe]) VALUES (?, ?, ?, ?, ?, ?, ?)");
    FloorStatement bewohner(db, "INSERT INTO [bBvB] ([ZUVA], [Alter], [Jahr], [Bewohner]) VALUES (?, ?, ?, ?)");
    FloorStatement gemeinde(db, "INSERT INTO [gBvB] ([PG], [Alter], [Jahr], [Bewohner]) VALUES (?, ?, ?, ?)");
    FloorStatement einheiten(db, "INSERT INTO [bWvB] ([ZUVA], [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB]) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)");

    bool open = false;
    Clock::time_point batchStart;
    for (std::size_t d = 0; d < results.datasets.size(); ++d) {
        const StoredDataset &stored = results.datasets[d];
        if (!open) {
            execute(db, "BEGIN IMMEDIATE");
            open = true;
            batchStart = Clock::now();
        }
        bezugsjahr.bind(1, stored.bezugsjahr).bind(2, stored.id).run();
        deleteLedger.bind(1, stored.id).run();
        deleteBewohner.bind(1, stored.id).run();
        deleteEinheiten.bind(1, stored.id).run();
        if (municipalRowsWritten[d] > 0) {
            deleteGemeinde.bind(1, stored.pg).run();
            for (const AgeValues &row : results.gemeinden.at(stored.pg))
                gemeinde.bind(1, stored.pg).bind(2, row.alter).bind(3, row.jahr).bind(4, row.bewohner).run();
        }
        for (const AgeValues &row : stored.bewohner)
            bewohner.bind(1, stored.id).bind(2, row.alter).bind(3, row.jahr).bind(4, row.bewohner).run();
        for (const UnitValues &row : stored.einheiten) {
            einheiten.bind(1, stored.id).bind(2, row.jahr);
            for (int t = 0; t < 5; ++t)
                einheiten.bind(3 + t, row.einheiten[static_cast<std::size_t>(t)]);
            einheiten.run();
        }
        for (const LedgerValues &row : stored.ledger)
            ledger.bind(1, stored.id)
                .bind(2, row.jahr)
                .bind(3, row.typ)
                .bind(4, row.bezeichnung)
                .bind(5, row.kostentraeger)
                .bind(6, row.einnahme)
                .bind(7, row.ausgabe)
                .run();
        if (Clock::now() - batchStart >= BatchCalculation::BatchDuration) {
            execute(db, "COMMIT");
            open = false;
        }
    }
    if (open)
        execute(db, "COMMIT");
    return secondsSince(start);
}

// INSERT INTO table (key, columns…) VALUES (?1, …), (?1, …), …: `rows` rows per statement, the key
// bound once, as a statement of several rows costs SQLite less per row than one row per statement.
class FloorBlock
{
public:
    FloorBlock(sqlite3 *db, const char *table, const char *columns, int width, int rows)
        : m_db(db), m_width(width)
    {
        std::string sql = std::string("INSERT INTO ") + table + " (" + columns + ") VALUES ";
        for (int r = 0; r < rows; ++r) {
            sql += r == 0 ? "(?1" : ", (?1";
            for (int c = 0; c < width; ++c)
                sql += ", ?" + std::to_string(2 + r * width + c);
            sql += ")";
        }
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr) != SQLITE_OK)
            throw ZuvaError(std::string("SQLite: ") + sqlite3_errmsg(db));
    }
    ~FloorBlock() { sqlite3_finalize(m_statement); }
    FloorBlock(const FloorBlock &) = delete;
    FloorBlock &operator=(const FloorBlock &) = delete;

    void key(std::int64_t value) { sqlite3_bind_int64(m_statement, 1, value); }
    void bind(int row, int column, std::int64_t value) { sqlite3_bind_int64(m_statement, position(row, column), value); }
    void bind(int row, int column, double value) { sqlite3_bind_double(m_statement, position(row, column), value); }
    void bind(int row, int column, const std::string &value)
    {
        sqlite3_bind_text(m_statement, position(row, column), value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    }
    void run()
    {
        if (sqlite3_step(m_statement) != SQLITE_DONE) {
            const std::string message = sqlite3_errmsg(m_db);
            sqlite3_reset(m_statement);
            throw ZuvaError("SQLite: " + message);
        }
        sqlite3_reset(m_statement);
    }

private:
    int position(int row, int column) const { return 2 + row * m_width + column; }

    sqlite3 *m_db;
    int m_width;
    sqlite3_stmt *m_statement = nullptr;
};

// Rows in blocks of the block statement's size, the rest one by one, in their order.
template<typename Row, typename Bind>
void insertInBlocks(FloorBlock &block, int blockRows, FloorBlock &single, std::int64_t key, const std::vector<Row> &rows,
                    Bind bind)
{
    block.key(key);
    single.key(key);
    std::size_t i = 0;
    for (; i + static_cast<std::size_t>(blockRows) <= rows.size(); i += static_cast<std::size_t>(blockRows)) {
        for (int r = 0; r < blockRows; ++r)
            bind(block, r, rows[i + static_cast<std::size_t>(r)]);
        block.run();
    }
    for (; i < rows.size(); ++i) {
        bind(single, 0, rows[i]);
        single.run();
    }
}

// The stored rows written back in blocks of several rows per statement (25 ledger rows, 20 rows of
// residents or housing units), as the run writes them.
double writeFloorInBlocks(SqlDatabase &user, const StoredResults &results, const std::vector<int> &municipalRowsWritten)
{
    const Clock::time_point start = Clock::now();
    sqlite3 *db = user.handle();
    FloorStatement bezugsjahr(db, "UPDATE [ZUVA] SET [Bezugsjahr] = ? WHERE [ID] = ?");
    FloorStatement deleteLedger(db, "DELETE FROM [Auswertung] WHERE [ZUVA] = ?");
    FloorStatement deleteBewohner(db, "DELETE FROM [bBvB] WHERE [ZUVA] = ?");
    FloorStatement deleteEinheiten(db, "DELETE FROM [bWvB] WHERE [ZUVA] = ?");
    FloorStatement deleteGemeinde(db, "DELETE FROM [gBvB] WHERE [PG] = ?");
    const char *ledgerColumns = "[ZUVA], [Jahr], [Typ], [Bezeichnung], [Kostenträger], [Einnahme], [Ausgabe]";
    const char *ageColumns = "[ZUVA], [Alter], [Jahr], [Bewohner]";
    const char *municipalColumns = "[PG], [Alter], [Jahr], [Bewohner]";
    const char *unitColumns = "[ZUVA], [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB]";
    FloorBlock ledger(db, "[Auswertung]", ledgerColumns, 6, 25), ledgerSingle(db, "[Auswertung]", ledgerColumns, 6, 1);
    FloorBlock bewohner(db, "[bBvB]", ageColumns, 3, 20), bewohnerSingle(db, "[bBvB]", ageColumns, 3, 1);
    FloorBlock gemeinde(db, "[gBvB]", municipalColumns, 3, 20), gemeindeSingle(db, "[gBvB]", municipalColumns, 3, 1);
    FloorBlock einheiten(db, "[bWvB]", unitColumns, 6, 20), einheitenSingle(db, "[bWvB]", unitColumns, 6, 1);
    const auto bindAge = [](FloorBlock &block, int r, const AgeValues &row) {
        block.bind(r, 0, row.alter);
        block.bind(r, 1, row.jahr);
        block.bind(r, 2, row.bewohner);
    };

    bool open = false;
    Clock::time_point batchStart;
    for (std::size_t d = 0; d < results.datasets.size(); ++d) {
        const StoredDataset &stored = results.datasets[d];
        if (!open) {
            execute(db, "BEGIN IMMEDIATE");
            open = true;
            batchStart = Clock::now();
        }
        bezugsjahr.bind(1, stored.bezugsjahr).bind(2, stored.id).run();
        deleteLedger.bind(1, stored.id).run();
        deleteBewohner.bind(1, stored.id).run();
        deleteEinheiten.bind(1, stored.id).run();
        if (municipalRowsWritten[d] > 0) {
            deleteGemeinde.bind(1, stored.pg).run();
            insertInBlocks(gemeinde, 20, gemeindeSingle, stored.pg, results.gemeinden.at(stored.pg), bindAge);
        }
        insertInBlocks(bewohner, 20, bewohnerSingle, stored.id, stored.bewohner, bindAge);
        insertInBlocks(einheiten, 20, einheitenSingle, stored.id, stored.einheiten,
                       [](FloorBlock &block, int r, const UnitValues &row) {
                           block.bind(r, 0, row.jahr);
                           for (int t = 0; t < 5; ++t)
                               block.bind(r, 1 + t, row.einheiten[static_cast<std::size_t>(t)]);
                       });
        insertInBlocks(ledger, 25, ledgerSingle, stored.id, stored.ledger,
                       [](FloorBlock &block, int r, const LedgerValues &row) {
                           block.bind(r, 0, row.jahr);
                           block.bind(r, 1, row.typ);
                           block.bind(r, 2, row.bezeichnung);
                           block.bind(r, 3, row.kostentraeger);
                           block.bind(r, 4, row.einnahme);
                           block.bind(r, 5, row.ausgabe);
                       });
        if (Clock::now() - batchStart >= BatchCalculation::BatchDuration) {
            execute(db, "COMMIT");
            open = false;
        }
    }
    if (open)
        execute(db, "COMMIT");
    return secondsSince(start);
}

// ---------------------------------------------------------------------------------------------

// A fresh copy of a database file, on disk before the clock starts: the system writing a copy of
// 200 MB back in the background would slow down whatever is measured next.
bool copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    QFile::remove(to + QStringLiteral("-wal"));
    QFile::remove(to + QStringLiteral("-shm"));
    if (!QFile::copy(from, to))
        return false;
    QFile copy(to);
    return copy.open(QIODevice::ReadWrite) && fsync(copy.handle()) == 0;
}

// The real program: "zuva-cli calc --dir FOLDER --all" as its own process, output discarded.
double timeCli(const QString &cli, const QString &folder)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const Clock::time_point start = Clock::now();
    process.start(cli, {QStringLiteral("calc"), QStringLiteral("--dir"), folder, QStringLiteral("--all")});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw ZuvaError(QStringLiteral("„%1 calc --all“ ist fehlgeschlagen (%2 %3).")
                            .arg(cli,
                                 process.exitStatus() == QProcess::NormalExit ? QStringLiteral("Status")
                                                                              : QStringLiteral("abgebrochen, Signal"))
                            .arg(process.exitCode())
                            .toStdString());
    return secondsSince(start);
}

bool parseOptions(const QStringList &arguments, Options &options, QString &error)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        auto nextValue = [&](QString &value) {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("%1 braucht einen Wert.").arg(argument);
                return false;
            }
            value = arguments[++i];
            return true;
        };
        auto positive = [&](int &target) {
            QString value;
            if (!nextValue(value))
                return false;
            bool ok = false;
            const int parsed = value.toInt(&ok);
            if (!ok || parsed < 1) {
                error = QStringLiteral("%1 erwartet eine ganze Zahl ab 1, nicht „%2“.").arg(argument, value);
                return false;
            }
            target = parsed;
            return true;
        };
        if (argument == QLatin1String("--master")) {
            if (!nextValue(options.master))
                return false;
        } else if (argument == QLatin1String("--cli")) {
            if (!nextValue(options.cli))
                return false;
        } else if (argument == QLatin1String("--server")) {
            if (!nextValue(options.server))
                return false;
        } else if (argument == QLatin1String("--inputs-to")) {
            if (!nextValue(options.inputsTo))
                return false;
        } else if (argument == QLatin1String("--datasets")) {
            if (!positive(options.datasets))
                return false;
        } else if (argument == QLatin1String("--runs")) {
            if (!positive(options.runs))
                return false;
        } else {
            error = QStringLiteral("Unbekannte Angabe „%1“.").arg(argument);
            return false;
        }
    }
    return true;
}

struct Scenario
{
    QString title;
    QString startFile; // the user database the scenario starts from
    std::vector<int> municipalRowsWritten;
    std::vector<double> run, runCpu, floor, floorCpu, blocks, blocksCpu, cli, server, serverCpu, serverProcessCpu;
    QString serverTemplate; // the server database each server run starts from a copy of
};

// ---------------------------------------------------------------------------------------------
// The server: databases made for the measurement and dropped at the end, named after this process.

class ServerDatabases
{
public:
    explicit ServerDatabases(const QString &connection)
        : m_connection(connection), m_admin(connection, std::chrono::seconds(30))
    {
        // DROP DATABASE IF EXISTS would tell each time that there was none.
        m_admin.exec(QStringLiteral("SET client_min_messages = warning"));
    }
    ~ServerDatabases()
    {
        for (const QString &name : m_made) {
            try {
                m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            } catch (const std::exception &) {
                // Left on the server; its name says it belongs to a measurement.
            }
        }
    }

    // A new database, empty or a copy of `from`; the name is made here of letters and digits only,
    // since a database name cannot be a bound value.
    QString make(const QString &suffix, const QString &from = {})
    {
        const QString name = QStringLiteral("zuva_messung_%1_%2").arg(QCoreApplication::applicationPid()).arg(suffix);
        m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        m_admin.exec(from.isEmpty() ? QStringLiteral("CREATE DATABASE %1").arg(name)
                                    : QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, from));
        if (!m_made.contains(name))
            m_made << name;
        return name;
    }
    void drop(const QString &name) { m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)); }

    // The connection string of one of the databases (in a key/value string the later dbname wins).
    QString connection(const QString &name) const { return m_connection + QStringLiteral(" dbname=") + name; }

    QString setting(const char *name)
    {
        return QString::fromUtf8(m_admin.scalar(QStringLiteral("SELECT current_setting($1)"), {QByteArray(name)}));
    }

    // Writes out what earlier work left in memory, so that a checkpoint does not fall into the
    // measured run; a login that may not do so leaves it to the server.
    void checkpoint()
    {
        try {
            m_admin.exec(QStringLiteral("CHECKPOINT"));
        } catch (const std::exception &) {
        }
    }

private:
    QString m_connection;
    PgConnection m_admin;
    QStringList m_made;
};

// The fields of /proc/PID/stat after the command name: state is the first (field 3 of the file).
QList<QByteArray> procStat(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

// Processor time the server has used so far, from /proc (the server runs on this machine in the
// measurement); 0 where it cannot be read. All its processes count: the backends of both lanes of
// a run, the processes that write the log and the data files, the autovacuum the rows set off.
// Backends that ended count through the postmaster, which waited for them.
double serverCpuSeconds(SqlDatabase &user)
{
    const qint64 backend = user.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    const QList<QByteArray> own = procStat(backend);
    if (own.size() < 15)
        return 0.0;
    const qint64 postmaster = own[1].toLongLong(); // ppid, field 4
    qint64 ticks = 0;
    const QList<QByteArray> main = procStat(postmaster);
    if (main.size() >= 15) // utime, stime, cutime, cstime: fields 14 to 17
        ticks += main[11].toLongLong() + main[12].toLongLong() + main[13].toLongLong() + main[14].toLongLong();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || pid == postmaster)
            continue;
        const QList<QByteArray> fields = procStat(pid);
        if (fields.size() >= 15 && fields[1].toLongLong() == postmaster)
            ticks += fields[11].toLongLong() + fields[12].toLongLong();
    }
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

ZuvaStore openServerStore(const QString &work, const QString &connection)
{
    LockWait wait;
    wait.limit = std::chrono::seconds(30);
    return openStore(work, work, ServerSetting{connection, QStringLiteral("--server")}, wait,
                     ZuvaStore::UserAccess::ReadWrite);
}

int runBenchmark(const Options &options, QTextStream &out)
{
    if (!QFileInfo::exists(options.master))
        throw ZuvaError(QStringLiteral("Die Stammdatenbank „%1“ gibt es nicht (--master PFAD).").arg(options.master).toStdString());
    QTemporaryDir dir;
    if (!dir.isValid())
        throw ZuvaError("Der temporäre Ordner kann nicht angelegt werden.");
    const QString work = dir.filePath(QStringLiteral("messung"));
    QDir().mkpath(work);
    if (!QFile::copy(options.master, QDir(work).filePath(QString::fromLatin1(ZuvaStore::MasterFileName))))
        throw ZuvaError("Die Stammdatenbank kann nicht in den temporären Ordner kopiert werden.");
    const QString userFile = QDir(work).filePath(QString::fromLatin1(ZuvaStore::UserFileName));
    const QString inputsFile = dir.filePath(QStringLiteral("eingaben.db"));
    const QString calculatedFile = dir.filePath(QStringLiteral("berechnet.db"));

    out << QStringLiteral("ZUVA – Messung von „zuva-cli calc --all“ gegen die Untergrenze von SQLite\n");
    out << QStringLiteral("Stammdatenbank: %1\n").arg(QFileInfo(options.master).absoluteFilePath());
    out.flush();

    // The inputs, then the results of a first run and of a recalculation, which also say where the
    // run writes municipality rows.
    std::vector<std::int64_t> ids;
    Scenario neu;
    neu.title = QStringLiteral("Neue Datenbank (noch keine Ergebnisse)");
    neu.startFile = inputsFile;
    Scenario wieder;
    wieder.title = QStringLiteral("Neuberechnung (alle Ergebnisse ersetzt)");
    wieder.startFile = calculatedFile;
    StoredResults stored;
    {
        const Clock::time_point start = Clock::now();
        ZuvaStore store(work);
        createDatasets(store.user(), municipalities(store.master()), options.datasets);
        ids = datasetIds(store.user());
        out << QStringLiteral("%1 verschiedene Datensätze angelegt (%2 s)\n").arg(ids.size()).arg(number(secondsSince(start)));
    }
    if (!copyFile(userFile, inputsFile))
        throw ZuvaError("Die Eingabedatenbank kann nicht kopiert werden.");
    if (!options.inputsTo.isEmpty()) {
        const QDir target(options.inputsTo);
        if (!QDir().mkpath(options.inputsTo)
            || !copyFile(options.master, target.filePath(QString::fromLatin1(ZuvaStore::MasterFileName)))
            || !copyFile(userFile, target.filePath(QString::fromLatin1(ZuvaStore::UserFileName))))
            throw ZuvaError(QStringLiteral("Die Datensätze können nicht nach „%1“ geschrieben werden.")
                                .arg(options.inputsTo)
                                .toStdString());
        out << QStringLiteral("Datensätze abgelegt in %1\n").arg(target.absolutePath());
        return 0;
    }
    {
        ZuvaStore store(work);
        const RunFigures first = calculateAll(store, ids);
        const RunFigures second = calculateAll(store, ids);
        if (first.failed > 0 || second.failed > 0)
            throw ZuvaError(std::to_string(first.failed + second.failed) + " Datensätze ließen sich nicht berechnen.");
        neu.municipalRowsWritten = first.municipalRowsWritten;
        wieder.municipalRowsWritten = second.municipalRowsWritten;
        stored = readStored(store.user(), ids);

        // The parts of a run that are no writing, for a look at where the time goes.
        SqlMasterData master(store.master());
        DatasetReader reader(store.user());
        std::vector<DatasetInput> inputs;
        Clock::time_point start = Clock::now();
        for (const std::int64_t id : ids)
            inputs.push_back(reader.read(id));
        const double reading = secondsSince(start);
        for (const DatasetInput &input : inputs)
            Berechnungslauf(input, master); // reference data read once, as in a run
        start = Clock::now();
        for (const DatasetInput &input : inputs)
            Berechnungslauf(input, master);
        const double computing = secondsSince(start);
        out << QStringLiteral("Je Datensatz: Eingaben lesen %1 ms, rechnen %2 ms\n")
                   .arg(number(reading * 1000.0 / static_cast<double>(ids.size()), 3),
                        number(computing * 1000.0 / static_cast<double>(ids.size()), 3));
    }
    if (!copyFile(userFile, calculatedFile))
        throw ZuvaError("Die berechnete Datenbank kann nicht kopiert werden.");

    // The server's starting points: the inputs copied there, and those calculated there once.
    std::unique_ptr<ServerDatabases> server;
    if (!options.server.isEmpty()) {
        const Clock::time_point start = Clock::now();
        server = std::make_unique<ServerDatabases>(options.server);
        if (!copyFile(inputsFile, userFile))
            throw ZuvaError("Die Eingabedatenbank kann nicht kopiert werden.");
        neu.serverTemplate = server->make(QStringLiteral("neu"));
        {
            const std::unique_ptr<CopyEndpoint> from = openCopyEndpoint(work, false, std::chrono::seconds(30));
            const std::unique_ptr<CopyEndpoint> to =
                openCopyEndpoint(server->connection(neu.serverTemplate), true, std::chrono::seconds(30));
            copyStore(*from, *to, false);
        }
        { ZuvaStore created = openServerStore(work, server->connection(neu.serverTemplate)); } // tables up to date
        wieder.serverTemplate = server->make(QStringLiteral("wieder"), neu.serverTemplate);
        {
            const QString connection = server->connection(wieder.serverTemplate);
            ZuvaStore store = openServerStore(work, connection);
            const RunFigures first = calculateAll(store, ids, [&] { return openServerStore(work, connection); });
            if (first.failed > 0)
                throw ZuvaError(std::to_string(first.failed) + " Datensätze ließen sich auf dem Server nicht berechnen.");
            if (first.municipalRowsWritten != neu.municipalRowsWritten)
                throw ZuvaError("Der Server schreibt die Zeilen der Gemeinden anders als SQLite.");
        }
        out << QStringLiteral("PostgreSQL %1: fsync=%2, synchronous_commit=%3, full_page_writes=%4, wal_sync_method=%5 "
                              "(Datenbanken vorbereitet in %6 s)\n")
                   .arg(server->setting("server_version"), server->setting("fsync"), server->setting("synchronous_commit"),
                        server->setting("full_page_writes"), server->setting("wal_sync_method"),
                        number(secondsSince(start)));
        if (server->setting("fsync") != QLatin1String("on") || server->setting("synchronous_commit") != QLatin1String("on"))
            out << QStringLiteral("ACHTUNG: Der Server schreibt nicht voll dauerhaft; der Vergleich gilt nicht.\n");
        out.flush();
    }

    const auto sum = [](const std::vector<int> &values) {
        long long total = 0;
        for (const int value : values)
            total += value;
        return total;
    };
    out << QStringLiteral("Ein Lauf schreibt %1 Ergebniszeilen (Auswertung, bBvB, bWvB), dazu gBvB: %2 Zeilen in einer "
                          "neuen Datenbank, %3 bei der Neuberechnung (unveränderte bleiben stehen)\n")
               .arg(stored.rows)
               .arg(sum(neu.municipalRowsWritten))
               .arg(sum(wieder.municipalRowsWritten));
    out << QStringLiteral("Wiederholungen: %1, Lauf und Untergrenze abwechselnd, je auf einer frischen Kopie; Median\n\n")
               .arg(options.runs);
    out.flush();

    QString cli = options.cli;
    if (cli.isEmpty()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zuva-cli"));
        if (QFileInfo(beside).isExecutable())
            cli = beside;
    }

    for (int r = 0; r < options.runs; ++r) {
        for (Scenario *scenario : {&neu, &wieder}) {
            // Changing which goes first cancels a drift of the machine's speed.
            for (int turn = 0; turn < 3; ++turn) {
                const int kind = (turn + r) % 3;
                if (!copyFile(scenario->startFile, userFile))
                    throw ZuvaError("Die Ausgangsdatenbank kann nicht kopiert werden.");
                ZuvaStore store(work);
                const double cpuStart = cpuSeconds();
                if (kind == 0) {
                    const RunFigures figures = calculateAll(store, ids);
                    scenario->run.push_back(figures.seconds);
                    scenario->runCpu.push_back(figures.cpu);
                } else if (kind == 1) {
                    scenario->floor.push_back(writeFloor(store.user(), stored, scenario->municipalRowsWritten));
                    scenario->floorCpu.push_back(cpuSeconds() - cpuStart);
                } else {
                    scenario->blocks.push_back(writeFloorInBlocks(store.user(), stored, scenario->municipalRowsWritten));
                    scenario->blocksCpu.push_back(cpuSeconds() - cpuStart);
                }
            }
            if (server) {
                const QString name = server->make(QStringLiteral("lauf"), scenario->serverTemplate);
                server->checkpoint();
                {
                    const QString connection = server->connection(name);
                    ZuvaStore store = openServerStore(work, connection);
                    const double processStart = serverCpuSeconds(store.user());
                    const RunFigures figures =
                        calculateAll(store, ids, [&] { return openServerStore(work, connection); });
                    scenario->server.push_back(figures.seconds);
                    scenario->serverCpu.push_back(figures.cpu);
                    scenario->serverProcessCpu.push_back(serverCpuSeconds(store.user()) - processStart);
                }
                server->drop(name);
            }
            if (!cli.isEmpty()) {
                if (!copyFile(scenario->startFile, userFile))
                    throw ZuvaError("Die Ausgangsdatenbank kann nicht kopiert werden.");
                { ZuvaStore opened(work); } // the upgrade check done, as for the others
                scenario->cli.push_back(timeCli(cli, work));
            }
        }
    }

    const double n = static_cast<double>(ids.size());
    bool reached = true;
    bool serverReached = true;
    for (const Scenario *scenario : {&neu, &wieder}) {
        const double run = median(scenario->run);
        const double single = median(scenario->floor);
        const double blocks = median(scenario->blocks);
        // The floor is the faster way of the two.
        const double floor = std::min(single, blocks);
        const double ratio = run / floor;
        out << scenario->title << '\n';
        out << QStringLiteral("   SQLite, eine Zeile je Anweisung:         %1 s  (%2 ms je Datensatz, Prozessorzeit %3 ms)\n")
                   .arg(number(single), number(single * 1000.0 / n), number(median(scenario->floorCpu) * 1000.0 / n));
        out << QStringLiteral("   SQLite, mehrere Zeilen je Anweisung:     %1 s  (%2 ms je Datensatz, Prozessorzeit %3 ms)\n")
                   .arg(number(blocks), number(blocks * 1000.0 / n), number(median(scenario->blocksCpu) * 1000.0 / n));
        out << QStringLiteral("   calc --all im Programm:                  %1 s  (%2 ms je Datensatz, Prozessorzeit %3 ms)\n")
                   .arg(number(run), number(run * 1000.0 / n), number(median(scenario->runCpu) * 1000.0 / n));
        out << QStringLiteral("   Verhältnis Lauf/Untergrenze (schnellere): %1\n").arg(number(ratio));
        if (!scenario->cli.empty())
            out << QStringLiteral("   zuva-cli als eigener Prozess:            %1 s  (Verhältnis %2, mit Programmstart und Ausgabe)\n")
                       .arg(number(median(scenario->cli)), number(median(scenario->cli) / floor));
        if (!scenario->server.empty()) {
            const double onServer = median(scenario->server);
            const double serverRatio = onServer / run;
            out << QStringLiteral("   calc --all auf PostgreSQL:               %1 s  (%2 ms je Datensatz, Prozessorzeit "
                                  "des Programms %3 ms, des Servers %4 ms)\n")
                       .arg(number(onServer), number(onServer * 1000.0 / n),
                            number(median(scenario->serverCpu) * 1000.0 / n),
                            number(median(scenario->serverProcessCpu) * 1000.0 / n));
            out << QStringLiteral("   Verhältnis PostgreSQL/SQLite (calc --all): %1\n").arg(number(serverRatio));
            serverReached = serverReached && serverRatio <= 2.0;
        }
        out << '\n';
        if (scenario == &wieder)
            reached = ratio <= 1.15;
    }
    out << QStringLiteral("Ziel: Neuberechnung höchstens 1,15 × Untergrenze – %1\n")
               .arg(reached ? QStringLiteral("erreicht") : QStringLiteral("VERFEHLT"));
    if (server)
        out << QStringLiteral("Ziel: calc --all auf PostgreSQL höchstens 2 × SQLite – %1\n")
                   .arg(serverReached ? QStringLiteral("erreicht") : QStringLiteral("VERFEHLT"));
    out.flush();
    return 0;
}

} // namespace

} // namespace zuva

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    zuva::Options options;
    options.master = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(zuva::ZuvaStore::MasterFileName));
    QString error;
    if (!zuva::parseOptions(QCoreApplication::arguments(), options, error)) {
        err << error << '\n' << QStringLiteral("Aufruf: bench_calc [--master PFAD] [--datasets N] [--runs N] [--cli PFAD] [--server VERBINDUNG]\n"
                                        "       bench_calc [--master PFAD] [--datasets N] --inputs-to ORDNER\n");
        return 2;
    }
    try {
        return zuva::runBenchmark(options, out);
    } catch (const zuva::ZuvaError &e) {
        out.flush();
        err << QStringLiteral("Fehler: %1\n").arg(QString::fromStdString(e.what()));
        return 1;
    }
}
