// bench_calc: how long a calculation run takes, compared with the least a run must do anyway,
// writing its result rows in one transaction, and how long a recalculation of a whole database takes.
//
//   bench_calc [--master PATH] [--datasets N] [--runs N]
//
// Everything happens on copies in a temporary folder; the given master file is only read.

#include "Berechnungslauf.h"
#include "CalculationService.h"
#include "DatasetReader.h"
#include "MasterData.h"
#include "ResultWriter.h"
#include "SqlDatabase.h"
#include "SqlMasterData.h"
#include "UserTables.h"
#include "WriteTransaction.h"
#include "ZuvaError.h"
#include "ZuvaStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#ifdef ZUVA_BENCH_SQLITE_API
#include <sqlite3.h>
#endif

namespace zuva {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int WarmUps = 3;

// zuva-cli commits its batch after this many milliseconds; the whole-database figure copies its loop.
constexpr qint64 CliBatchMilliseconds = 500;

struct Options
{
    QString master;
    int datasets = 1000;
    int runs = 30;
};

struct Figures
{
    double median = 0.0;
    double min = 0.0;
};

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Figures summarize(std::vector<double> samples)
{
    Figures figures;
    if (samples.empty())
        return figures;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    figures.median = n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
    figures.min = samples.front();
    return figures;
}

// Runs `timed` WarmUps + runs times and returns the times of the last `runs` in ms. `untimed`
// runs before each repetition, outside the clock.
std::vector<double> repeat(int runs, const std::function<void()> &timed, const std::function<void()> &untimed = {})
{
    std::vector<double> samples;
    for (int i = 0; i < WarmUps + runs; ++i) {
        if (untimed)
            untimed();
        const Clock::time_point start = Clock::now();
        timed();
        const double ms = millisecondsSince(start);
        if (i >= WarmUps)
            samples.push_back(ms);
    }
    return samples;
}

QString ms(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral(" ms");
}

// The nine per-municipality tables of the fiscal equalisation and the levies.
constexpr std::array<RateTable, 9> RateTables = {
    RateTable::Ertragsanteile,         RateTable::SekundaereTransfers,       RateTable::ErtragsanteileRed,
    RateTable::ErtragsanteileRedMax,   RateTable::SekundaereTransfersRed,    RateTable::SekundaereTransfersRedMax,
    RateTable::UmlageJugendwohlfahrt, RateTable::UmlageSozialhilfe,          RateTable::UmlageQVKAS,
};

struct Municipality
{
    qlonglong pg = 0;
    QString name;
};

// The first municipality with a population forecast and a row in every rate table, so that the
// run reads every kind of reference data.
Municipality completeMunicipality(SqlDatabase &master)
{
    QString sql = QStringLiteral("SELECT p.[ID], p.[PG_Name] FROM [PG] p WHERE EXISTS "
                                 "(SELECT 1 FROM [BvB] b WHERE b.[PG] = p.[ID])");
    for (const RateTable table : RateTables)
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 t WHERE t.[PG] = p.[ID])")
                   .arg(SqlDatabase::ident(QString::fromUtf8(rateTableName(table))));
    sql += QStringLiteral(" ORDER BY p.[ID] LIMIT 1");
    QSqlQuery query = master.exec(sql);
    if (!query.next())
        throw ZuvaError("Die Stammdatenbank enthält keine Gemeinde mit Bevölkerungsprognose und Zeilen in allen "
                        "Finanzausgleichs- und Umlagetabellen.");
    return {query.value(0).toLongLong(), query.value(1).toString()};
}

// A building area of about 3 ha with every cost, length, rate, own-funds share, interest rate
// and tax parameter set, so that every item of the run books rows.
const std::map<std::string, double> &representativeValues()
{
    static const std::map<std::string, double> values = {
        {"ifOberflächeInJahr", 3},
        {"ifAnschlOberflächeInJahr", 2},
        {"ifLfmKanalTrennsystem", 750},
        {"ifLfmKanalMischsystem", 120},
        {"ifLfmKanalStrEntwässerung", 300},
        {"ifLfmWasserleitung", 750},
        {"ifLfmStraßenbeleuchtung", 750},
        {"ifLfmStromleitung", 750},
        {"ifLfmDatenleitung", 750},
        {"ifLfmGasleitung", 600},
        {"ifLfmNahwärme", 400},
        {"ifLfmAnschlKanalTrennsystem", 200},
        {"ifLfmAnschlKanalMischsystem", 40},
        {"ifLfmAnschlKanalStrEntwässerung", 80},
        {"ifLfmAnschlWasserleitung", 200},
        {"ifLfmAnschlStraßenbeleuchtung", 200},
        {"ifLfmAnschlStromleitung", 200},
        {"ifLfmAnschlDatenleitung", 200},
        {"ifLfmAnschlGasleitung", 150},
        {"ifLfmAnschlNahwärme", 100},
        {"ifKoErStraßeUnterbau", 70},
        {"ifKoErStraßeOberbau", 45},
        {"ifKoErKanalTrennsystem", 550},
        {"ifKoErKanalMischsystem", 650},
        {"ifKoErKanalStrEntwässerung", 320},
        {"ifKoErWasserleitung", 270},
        {"ifKoErStraßenbeleuchtung", 100},
        {"ifKoErStromleitung", 110},
        {"ifKoErDatenleitung", 75},
        {"ifKoErGasleitung", 180},
        {"ifKoErNahwärme", 650},
        {"ifKoErGrünflächen", 25},
        {"ifKoEhStraße", 1.5},
        {"ifKoEhKanalTrennsystem", 6},
        {"ifKoEhKanalMischsystem", 6},
        {"ifKoEhKanalStrEntwässerung", 4.5},
        {"ifKoEhWasserleitung", 3},
        {"ifKoEhStraßenbeleuchtung", 3.5},
        {"ifKoEhStromleitung", 2},
        {"ifKoEhDatenleitung", 1},
        {"ifKoEhGasleitung", 2},
        {"ifKoEhNahwärme", 8},
        {"ifKoEhGrünflächen", 2.5},
        {"ifFlAnschlStraße", 1400},
        {"ifFaktorLeitungslängen", 0.025},
        {"bgFlBaulandBrutto", 30000},
        {"bgFlBaulandNetto", 22500},
        {"bgFlVerkehrsflächen", 4500},
        {"bgFlGrünflächen", 3000},
        {"bgAntVerkehrsflächen", 15},
        {"bgAntGrünflächen", 10},
        {"bgGstFl_EFHg", 850},
        {"bgGstFl_EFHk", 500},
        {"bgGstFl_RHg", 350},
        {"bgGstFl_RHk", 250},
        {"bgGstFl_GWB", 200},
        {"bgNutzFl_EFHg", 160},
        {"bgNutzFl_EFHk", 115},
        {"bgNutzFl_RHg", 125},
        {"bgNutzFl_RHk", 90},
        {"bgNutzFl_GWB", 70},
        {"bgBebDichte_GWB", 80},
        {"bgWandstärke", 0.4},
        {"gsBodenwert", 50},
        {"gsHebesatz", 500},
        {"gsGebWertEFHg", 280},
        {"gsGebWertEFHk", 260},
        {"gsGebWertRHg", 240},
        {"gsGebWertRHk", 230},
        {"gsGebWertGWB", 220},
        {"gsSteuermesszahlEFHg", 1},
        {"gsSteuermesszahlEFHk", 1},
        {"gsSteuermesszahlRHg", 1},
        {"gsSteuermesszahlRHk", 1},
        {"gsSteuermesszahlGWB", 2},
        {"auHebesatzAufschl", 450},
        {"auGemFörderungAufschl", 112},
        {"auAntGemFörderungAufschl", 25},
        {"auEinheitssatzKanalSchmutz", 18},
        {"auEinheitssatzKanalMisch", 22},
        {"auEinheitssatzWasser", 9},
        {"auGemFörderungKanalSchmutz", 4},
        {"auGemFörderungKanalMisch", 5},
        {"auGemFörderungWasser", 2},
        {"auAntGemFörderungKanalSchmutz", 20},
        {"auAntGemFörderungKanalMisch", 20},
        {"auAntGemFörderungWasser", 20},
        {"auAnteilZuzug", 60},
        {"fiEigAntErÖffGut", 40},
        {"fiEigAntEhÖffGut", 100},
        {"fiEigAntErKanal", 40},
        {"fiEigAntEhKanal", 100},
        {"fiEigAntErWasserleitung", 40},
        {"fiEigAntEhWasserleitung", 100},
        {"fiEigAntErStromleitung", 40},
        {"fiEigAntEhStromleitung", 100},
        {"fiEigAntErDatenleitung", 40},
        {"fiEigAntEhDatenleitung", 100},
        {"fiEigAntErGasleitung", 40},
        {"fiEigAntEhGasleitung", 100},
        {"fiEigAntErNahwärme", 40},
        {"fiEigAntEhNahwärme", 100},
        {"fiEigAntErKindergarten", 40},
        {"fiEigAntEhKindergarten", 100},
        {"fiZinsenSoll", 3},
        {"fiZinsenHaben", 1},
        {"siKoEhKindergarten", 4000},
        {"siKoEhVolksschule", 1500},
        {"siKoEhSonstige", 180},
    };
    return values;
}

struct BebauungRow
{
    const char *typ;
    const char *bauklasse;
    int anteil;
};

constexpr std::array<BebauungRow, 5> RepresentativeMix = {{
    {"EFHg", "II", 30},
    {"EFHk", "II", 20},
    {"RHg", "II", 10},
    {"RHk", "II", 15},
    {"GWB", "III", 25},
}};

// Percent of each type's units completed per forecast year (EFHg, EFHk, RHg, RHk, GWB).
constexpr std::array<std::array<double, 5>, 20> RepresentativeSettlement = {{
    {8, 10, 0, 0, 0},
    {18, 20, 25, 30, 40},
    {20, 20, 25, 30, 0},
    {18, 17, 20, 20, 30},
    {14, 13, 15, 10, 0},
    {10, 9, 10, 10, 30},
    {7, 6, 5, 0, 0},
    {5, 5, 0, 0, 0},
}};

// Stores the representative dataset in one transaction and returns its ID. Columns the table
// has beyond the value list keep their default; they are reported so the list can follow.
qlonglong insertDataset(SqlDatabase &user, const Municipality &municipality, QStringList &unsetColumns)
{
    WriteTransaction transaction(user);

    QStringList names;
    std::vector<QVariant> values;
    auto add = [&](const char *name, const QVariant &value) {
        names << SqlDatabase::ident(QString::fromUtf8(name));
        values.push_back(value);
    };
    add("PG", municipality.pg);
    add("PG_Name", municipality.name);
    add("Beschreibung", QStringLiteral("Messdatensatz"));
    add("Projekt", QStringLiteral("Messung"));
    for (const ColumnDef &column : zuvaColumns()) {
        const auto found = representativeValues().find(column.name);
        if (found == representativeValues().end()) {
            const QString name = QString::fromUtf8(column.name);
            // Identification and the reference year, which every run writes itself.
            static const QStringList ownValue = {QStringLiteral("PG"), QStringLiteral("PG_Name"),
                                                 QStringLiteral("Beschreibung"), QStringLiteral("Projekt"),
                                                 QStringLiteral("Bezugsjahr")};
            if (!ownValue.contains(name))
                unsetColumns << name;
            continue;
        }
        if (QLatin1String(column.sqlType) == QLatin1String("INTEGER"))
            add(column.name, static_cast<qlonglong>(std::llround(found->second)));
        else
            add(column.name, found->second);
    }
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery insert = user.prepare(
        QStringLiteral("INSERT INTO [ZUVA] (%1) VALUES (%2)")
            .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (std::size_t i = 0; i < values.size(); ++i)
        insert.bindValue(static_cast<int>(i), values[i]);
    SqlDatabase::run(insert);
    const qlonglong id = user.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();

    QSqlQuery mix = user.prepare(
        QStringLiteral("INSERT INTO [Bebauung] ([ZUVA], [bbTyp], [bbBauklasse], [bbAnteil]) VALUES (?, ?, ?, ?)"));
    for (const BebauungRow &row : RepresentativeMix) {
        mix.bindValue(0, id);
        mix.bindValue(1, QString::fromLatin1(row.typ));
        mix.bindValue(2, QString::fromLatin1(row.bauklasse));
        mix.bindValue(3, row.anteil);
        SqlDatabase::run(mix);
    }

    QSqlQuery settlement = user.prepare(
        QStringLiteral("INSERT INTO [Besiedelung] ([ZUVA], [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB]) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
        settlement.bindValue(0, id);
        settlement.bindValue(1, jahr);
        const auto &anteile = RepresentativeSettlement[static_cast<std::size_t>(jahr - 1)];
        for (int t = 0; t < 5; ++t)
            settlement.bindValue(2 + t, anteile[static_cast<std::size_t>(t)]);
        SqlDatabase::run(settlement);
    }

    QSqlQuery special = user.prepare(QStringLiteral(
        "INSERT INTO [Sonderausgaben] ([ZUVA], [Jahr], [Typ], [Bezeichnung], [Kostenträger], [Ausgabe]) "
        "VALUES (?, ?, ?, ?, ?, ?)"));
    const std::array<std::pair<int, const char *>, 2> specials = {{{2, "Errichtung Kinderspielplatz"},
                                                                   {4, "Bushaltestelle mit Wartehäuschen"}}};
    const std::array<double, 2> amounts = {45000, 18000};
    for (std::size_t i = 0; i < specials.size(); ++i) {
        special.bindValue(0, id);
        special.bindValue(1, specials[i].first);
        special.bindValue(2, QStringLiteral("öffentliches Gut"));
        special.bindValue(3, QString::fromUtf8(specials[i].second));
        special.bindValue(4, QStringLiteral("Gemeinde"));
        special.bindValue(5, amounts[i]);
        SqlDatabase::run(special);
    }

    transaction.commit();
    return id;
}

// Adds `copies` copies of a dataset with all its input rows, in one transaction.
void copyDataset(SqlDatabase &user, qlonglong sourceId, int copies)
{
    QStringList columns;
    for (const ColumnDef &column : zuvaColumns())
        columns << SqlDatabase::ident(QString::fromUtf8(column.name));
    const QString columnList = columns.join(QStringLiteral(", "));

    WriteTransaction transaction(user);
    QSqlQuery dataset = user.prepare(
        QStringLiteral("INSERT INTO [ZUVA] (%1) SELECT %1 FROM [ZUVA] WHERE [ID] = ?").arg(columnList));
    QSqlQuery mix = user.prepare(QStringLiteral(
        "INSERT INTO [Bebauung] ([ZUVA], [bbTyp], [bbBauklasse], [bbAnteil]) "
        "SELECT ?, [bbTyp], [bbBauklasse], [bbAnteil] FROM [Bebauung] WHERE [ZUVA] = ? ORDER BY [ID]"));
    QSqlQuery settlement = user.prepare(QStringLiteral(
        "INSERT INTO [Besiedelung] ([ZUVA], [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB]) "
        "SELECT ?, [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB] FROM [Besiedelung] WHERE [ZUVA] = ? ORDER BY [ID]"));
    QSqlQuery special = user.prepare(QStringLiteral(
        "INSERT INTO [Sonderausgaben] ([ZUVA], [Jahr], [Typ], [Bezeichnung], [Kostenträger], [Ausgabe]) "
        "SELECT ?, [Jahr], [Typ], [Bezeichnung], [Kostenträger], [Ausgabe] FROM [Sonderausgaben] WHERE [ZUVA] = ?"));
    for (int i = 0; i < copies; ++i) {
        dataset.bindValue(0, sourceId);
        SqlDatabase::run(dataset);
        const QVariant newId = dataset.lastInsertId().toLongLong();
        for (QSqlQuery *child : {&mix, &settlement, &special}) {
            child->bindValue(0, newId);
            child->bindValue(1, sourceId);
            SqlDatabase::run(*child);
        }
    }
    transaction.commit();
}

// The rows a run stored for a dataset, as bound values in insertion column order.
struct StoredRows
{
    QString table;
    QString insertSql;
    std::vector<std::vector<QVariant>> rows;
};

std::vector<StoredRows> readStoredRows(SqlDatabase &user, qlonglong id, qlonglong pg)
{
    struct Source
    {
        const char *table;
        const char *key;
        const char *columns;
        qlonglong keyValue;
    };
    const std::array<Source, 4> sources = {{
        {"Auswertung", "ZUVA", "[ZUVA], [Jahr], [Typ], [Bezeichnung], [Kostenträger], [Einnahme], [Ausgabe]", id},
        {"bBvB", "ZUVA", "[ZUVA], [Alter], [Jahr], [Bewohner]", id},
        {"gBvB", "PG", "[PG], [Alter], [Jahr], [Bewohner]", pg},
        {"bWvB", "ZUVA", "[ZUVA], [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB]", id},
    }};
    std::vector<StoredRows> result;
    for (const Source &source : sources) {
        const QString table = QString::fromUtf8(source.table);
        const QString columns = QString::fromUtf8(source.columns);
        StoredRows stored;
        stored.table = table;
        const int count = static_cast<int>(columns.count(QLatin1Char(',')) + 1);
        QStringList marks;
        for (int i = 0; i < count; ++i)
            marks << QStringLiteral("?");
        stored.insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(SqlDatabase::ident(table), columns, marks.join(QStringLiteral(", ")));
        QSqlQuery query = user.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid")
                                        .arg(columns, SqlDatabase::ident(table),
                                             SqlDatabase::ident(QString::fromUtf8(source.key))),
                                    {source.keyValue});
        while (query.next()) {
            std::vector<QVariant> row;
            row.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i)
                row.push_back(query.value(i));
            stored.rows.push_back(std::move(row));
        }
        result.push_back(std::move(stored));
    }
    return result;
}

void deleteResults(SqlDatabase &user, qlonglong id, qlonglong pg)
{
    user.exec(QStringLiteral("DELETE FROM [Auswertung] WHERE [ZUVA] = ?"), {id});
    user.exec(QStringLiteral("DELETE FROM [bBvB] WHERE [ZUVA] = ?"), {id});
    user.exec(QStringLiteral("DELETE FROM [gBvB] WHERE [PG] = ?"), {pg});
    user.exec(QStringLiteral("DELETE FROM [bWvB] WHERE [ZUVA] = ?"), {id});
}

#ifdef ZUVA_BENCH_SQLITE_API
// The same rows written through SQLite's own interface on the program's connection: what the
// database itself costs, without Qt's per-value binding. Qt's SQLite driver on Debian uses the
// system library, so its handle belongs to the library linked here.
void insertThroughSqliteApi(SqlDatabase &user, const std::vector<StoredRows> &stored)
{
    const QVariant handle = user.connection().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw ZuvaError("Der Datenbanktreiber liefert keine SQLite-Verbindung.");
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    for (const StoredRows &table : stored) {
        const QByteArray sql = table.insertSql.toUtf8();
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
            throw ZuvaError(std::string("SQLite: ") + sqlite3_errmsg(db));
        for (const std::vector<QVariant> &row : table.rows) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                const int position = static_cast<int>(c) + 1;
                const QVariant &value = row[c];
                if (value.isNull())
                    sqlite3_bind_null(statement, position);
                else if (value.userType() == QMetaType::Double)
                    sqlite3_bind_double(statement, position, value.toDouble());
                else if (value.userType() == QMetaType::QString) {
                    const QString &text = *static_cast<const QString *>(value.constData());
                    sqlite3_bind_text16(statement, position, text.utf16(), static_cast<int>(text.size() * 2),
                                        SQLITE_STATIC);
                } else
                    sqlite3_bind_int64(statement, position, value.toLongLong());
            }
            if (sqlite3_step(statement) != SQLITE_DONE) {
                const std::string message = sqlite3_errmsg(db);
                sqlite3_finalize(statement);
                throw ZuvaError("SQLite: " + message);
            }
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }
}
#endif

struct Split
{
    std::vector<double> read, compute, remove, write, commit;
};

// One run in its steps, so that a slow run shows where its time goes. The results are removed
// first by the same statements the writer uses; the writer's own deletes then find nothing.
void splitRun(SqlDatabase &user, MasterData &master, qlonglong id, qlonglong pg, Split &split)
{
    WriteTransaction transaction(user);
    Clock::time_point start = Clock::now();
    const DatasetInput input = DatasetReader::load(user, id);
    split.read.push_back(millisecondsSince(start));
    start = Clock::now();
    const RunResult result = Berechnungslauf(input, master);
    split.compute.push_back(millisecondsSince(start));
    start = Clock::now();
    deleteResults(user, id, pg);
    split.remove.push_back(millisecondsSince(start));
    start = Clock::now();
    ResultWriter::write(user, result);
    split.write.push_back(millisecondsSince(start));
    start = Clock::now();
    transaction.commit();
    split.commit.push_back(millisecondsSince(start));
}

// Processor time of the program: on a machine busy with other work the wall-clock figures
// grow, this one hardly.
double cpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

struct BatchFigures
{
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    int failed = 0;
};

// The loop of "zuva-cli calc --all" without its output: one shared reference data object, every
// dataset in a savepoint of a batch transaction committed about every half second.
BatchFigures calculateAllLikeCli(ZuvaStore &store)
{
    const Clock::time_point start = Clock::now();
    const double cpuStart = cpuSeconds();
    SqlMasterData master(store.master());
    std::vector<qlonglong> ids;
    {
        QSqlQuery query = store.user().exec(QStringLiteral("SELECT [ID] FROM [ZUVA] ORDER BY [ID]"));
        while (query.next())
            ids.push_back(query.value(0).toLongLong());
    }
    BatchFigures figures;
    Clock::time_point batchStart = Clock::now();
    auto batch = std::make_unique<WriteTransaction>(store.user());
    for (const qlonglong id : ids) {
        try {
            CalculationService::calculateInTransaction(store.user(), master, id);
        } catch (const ZuvaError &) {
            // Counted and reported like the command-line tool does; the batch goes on.
            ++figures.failed;
        }
        if (std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - batchStart).count()
            >= CliBatchMilliseconds) {
            batch->commit();
            batch = std::make_unique<WriteTransaction>(store.user());
            batchStart = Clock::now();
        }
    }
    batch->commit();
    figures.seconds = millisecondsSince(start) / 1000.0;
    figures.cpuSeconds = cpuSeconds() - cpuStart;
    return figures;
}

// Every dataset in a transaction of its own, as the editor's "Berechnen" does for one.
BatchFigures calculateAllSeparately(ZuvaStore &store)
{
    const Clock::time_point start = Clock::now();
    const double cpuStart = cpuSeconds();
    SqlMasterData master(store.master());
    std::vector<qlonglong> ids;
    {
        QSqlQuery query = store.user().exec(QStringLiteral("SELECT [ID] FROM [ZUVA] ORDER BY [ID]"));
        while (query.next())
            ids.push_back(query.value(0).toLongLong());
    }
    BatchFigures figures;
    for (const qlonglong id : ids) {
        try {
            CalculationService::calculate(store.user(), master, id);
        } catch (const ZuvaError &) {
            // Counted and reported; the remaining datasets are still measured.
            ++figures.failed;
        }
    }
    figures.seconds = millisecondsSince(start) / 1000.0;
    figures.cpuSeconds = cpuSeconds() - cpuStart;
    return figures;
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
            const int number = value.toInt(&ok);
            if (!ok || number < 1) {
                error = QStringLiteral("%1 erwartet eine ganze Zahl ab 1, nicht „%2“.").arg(argument, value);
                return false;
            }
            target = number;
            return true;
        };
        if (argument == QLatin1String("--master")) {
            if (!nextValue(options.master))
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

QString verdict(bool reached)
{
    return reached ? QStringLiteral("erreicht") : QStringLiteral("VERFEHLT");
}

int runBenchmark(const Options &options, QTextStream &out)
{
    if (!QFileInfo::exists(options.master))
        throw ZuvaError(QStringLiteral("Die Stammdatenbank „%1“ gibt es nicht (--master PFAD).")
                            .arg(options.master)
                            .toStdString());
    QTemporaryDir dir;
    if (!dir.isValid())
        throw ZuvaError("Der temporäre Ordner kann nicht angelegt werden.");
    const QString masterCopy = dir.filePath(QString::fromLatin1(ZuvaStore::MasterFileName));
    if (!QFile::copy(options.master, masterCopy))
        throw ZuvaError(QStringLiteral("„%1“ kann nicht nach „%2“ kopiert werden.")
                            .arg(options.master, masterCopy)
                            .toStdString());

    ZuvaStore store(dir.path());
    SqlDatabase &user = store.user();
    const Municipality municipality = completeMunicipality(store.master());
    QStringList unsetColumns;
    const qlonglong id = insertDataset(user, municipality, unsetColumns);

    out << QStringLiteral("ZUVA – Messung des Berechnungslaufs\n");
    out << QStringLiteral("Stammdatenbank: %1\n").arg(QFileInfo(options.master).absoluteFilePath());
    out << QStringLiteral("Gemeinde: %1 %2\n").arg(municipality.pg).arg(municipality.name);
    if (!unsetColumns.isEmpty())
        out << QStringLiteral("Hinweis: ohne Messwert (Vorgabewert der Tabelle): %1\n")
                   .arg(unsetColumns.join(QStringLiteral(", ")));

    // 1. The run, with the reference data read anew each time (a single "Berechnen") and kept.
    ResultWriter::Counts counts;
    const Figures fresh = summarize(repeat(options.runs, [&] {
        SqlMasterData master(store.master());
        counts = CalculationService::calculate(user, master, id);
    }));
    SqlMasterData sharedMaster(store.master());
    const Figures shared =
        summarize(repeat(options.runs, [&] { counts = CalculationService::calculate(user, sharedMaster, id); }));
    Split split;
    for (int i = 0; i < WarmUps + options.runs; ++i)
        splitRun(user, sharedMaster, id, municipality.pg, split);

    out << QStringLiteral("Ein Lauf schreibt: Auswertung %1, bBvB %2, gBvB %3, bWvB %4 Zeilen\n")
               .arg(counts.auswertung)
               .arg(counts.bBvB)
               .arg(counts.gBvB)
               .arg(counts.bWvB);
    out << QStringLiteral("Wiederholungen: %1 nach %2 Aufwärmläufen; Angaben Median / Minimum\n\n")
               .arg(options.runs)
               .arg(WarmUps);
    out << QStringLiteral("1. Berechnungslauf (CalculationService::calculate, eine Transaktion)\n");
    out << QStringLiteral("   Stammdaten je Lauf neu gelesen:   %1 / %2\n").arg(ms(fresh.median), ms(fresh.min));
    out << QStringLiteral("   Stammdaten gemeinsam:             %1 / %2\n").arg(ms(shared.median), ms(shared.min));
    auto median = [&](std::vector<double> &samples) {
        samples.erase(samples.begin(), samples.begin() + WarmUps);
        return ms(summarize(samples).median);
    };
    out << QStringLiteral("   Aufteilung (gemeinsam, Median):   Lesen %1, Rechnen %2, Löschen %3, Schreiben %4, "
                          "Commit %5\n")
               .arg(median(split.read), median(split.compute), median(split.remove), median(split.write),
                    median(split.commit));

    // 2. The floor: the same rows into the same tables, prepared and bound, in one transaction.
    const std::vector<StoredRows> stored = readStoredRows(user, id, municipality.pg);
    const std::array<int, 4> expected = {counts.auswertung, counts.bBvB, counts.gBvB, counts.bWvB};
    for (std::size_t t = 0; t < stored.size(); ++t)
        if (static_cast<int>(stored[t].rows.size()) != expected[t])
            throw ZuvaError(QStringLiteral("Tabelle %1 enthält %2 statt %3 Ergebniszeilen.")
                                .arg(stored[t].table)
                                .arg(stored[t].rows.size())
                                .arg(expected[t])
                                .toStdString());
    const Figures floor = summarize(repeat(
        options.runs,
        [&] {
            WriteTransaction transaction(user);
            for (const StoredRows &table : stored) {
                QSqlQuery insert = user.prepare(table.insertSql);
                for (const std::vector<QVariant> &row : table.rows) {
                    for (std::size_t c = 0; c < row.size(); ++c)
                        insert.bindValue(static_cast<int>(c), row[c]);
                    SqlDatabase::run(insert);
                }
            }
            transaction.commit();
        },
        [&] {
            WriteTransaction transaction(user);
            deleteResults(user, id, municipality.pg);
            transaction.commit();
        }));
    out << QStringLiteral("\n2. Untergrenze (dieselben Zeilen einfügen, BEGIN IMMEDIATE … COMMIT)\n");
    out << QStringLiteral("   Qt Sql, eine Zeile je Anweisung:  %1 / %2\n").arg(ms(floor.median), ms(floor.min));
#ifdef ZUVA_BENCH_SQLITE_API
    const Figures sqliteFloor = summarize(repeat(
        options.runs,
        [&] {
            WriteTransaction transaction(user);
            insertThroughSqliteApi(user, stored);
            transaction.commit();
        },
        [&] {
            WriteTransaction transaction(user);
            deleteResults(user, id, municipality.pg);
            transaction.commit();
        }));
    out << QStringLiteral("   SQLite direkt (zum Vergleich):    %1 / %2\n")
               .arg(ms(sqliteFloor.median), ms(sqliteFloor.min));
#endif

    // 3. The ratio of the medians; the single run reads its reference data itself, as one
    // "Berechnen" in the editor does.
    const double ratio = fresh.median / floor.median;
    const double sharedRatio = shared.median / floor.median;
    out << QStringLiteral("\n3. Verhältnis Lauf/Untergrenze: %1 (Ziel ≤ 1,5) – %2\n")
               .arg(QString::number(ratio, 'f', 2), verdict(ratio <= 1.5));
    out << QStringLiteral("   mit gemeinsamen Stammdaten:  %1 – %2\n")
               .arg(QString::number(sharedRatio, 'f', 2), verdict(sharedRatio <= 1.5));
    out.flush();

    // 4. A whole database of datasets, recalculated in a row.
    const int n = options.datasets;
    const Clock::time_point copyStart = Clock::now();
    copyDataset(user, id, n - 1);
    const double copySeconds = millisecondsSince(copyStart) / 1000.0;
    const BatchFigures cli = calculateAllLikeCli(store);
    const BatchFigures separate = calculateAllSeparately(store);
    out << QStringLiteral("\n4. %1 Datensätze nacheinander (angelegt in %2 s)\n")
               .arg(n)
               .arg(QString::number(copySeconds, 'f', 2));
    auto line = [&](const QString &label, const BatchFigures &figures) {
        const double perDataset = figures.seconds * 1000.0 / n;
        out << QStringLiteral("   %1 %2 s, %3 je Datensatz (Ziel ≤ 20 ms) – %4; Prozessorzeit %5 je Datensatz\n")
                   .arg(label, QString::number(figures.seconds, 'f', 2), ms(perDataset), verdict(perDataset <= 20.0),
                        ms(figures.cpuSeconds * 1000.0 / n));
    };
    line(QStringLiteral("wie „zuva-cli calc --all“ (Stapel je %1 ms):").arg(CliBatchMilliseconds), cli);
    line(QStringLiteral("je Datensatz eine Transaktion:             "), separate);
    if (cli.failed > 0 || separate.failed > 0)
        out << QStringLiteral("   FEHLER: %1 bzw. %2 Datensätze nicht berechnet\n")
                   .arg(cli.failed)
                   .arg(separate.failed);
    out.flush();
    return cli.failed > 0 || separate.failed > 0 ? 1 : 0;
}

} // namespace

} // namespace zuva

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    zuva::Options options;
    options.master = QDir(QCoreApplication::applicationDirPath())
                         .filePath(QString::fromLatin1(zuva::ZuvaStore::MasterFileName));
    QString error;
    if (!zuva::parseOptions(QCoreApplication::arguments(), options, error)) {
        err << error << '\n'
            << QStringLiteral("Aufruf: bench_calc [--master PFAD] [--datasets N] [--runs N]\n");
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
