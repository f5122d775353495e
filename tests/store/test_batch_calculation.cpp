#include "BatchCalculation.h"
#include "CalculationService.h"
#include "DatabaseBusyError.h"
#include "LockHolder.h"
#include "SqlMasterData.h"
#include "StorageError.h"
#include "StoreFixture.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <bit>
#include <map>

namespace zuva::test {
namespace {

using std::chrono::milliseconds;

class Batches : public StoreFixture
{
protected:
    std::vector<std::int64_t> addDatasets(int n)
    {
        std::vector<std::int64_t> ids;
        for (int i = 0; i < n; ++i)
            ids.push_back(addDataset(QStringLiteral("Gebiet %1").arg(i + 1)));
        return ids;
    }

    // The rows a dataset has in the three result tables of its own.
    static qint64 resultRows(SqlDatabase &db, std::int64_t id)
    {
        const QVariant key = static_cast<qlonglong>(id);
        return db.scalar(QStringLiteral("SELECT (SELECT count(*) FROM \"Auswertung\" WHERE \"ZUVA\" = ?) + (SELECT count(*) "
                                        "FROM \"bBvB\" WHERE \"ZUVA\" = ?) + (SELECT count(*) FROM \"bWvB\" WHERE \"ZUVA\" = ?)"),
                         {key, key, key})
            .toLongLong();
    }
    qint64 resultRows(std::int64_t id) { return resultRows(store().user(), id); }

    BatchCalculation::Outcome run(const std::vector<std::int64_t> &ids, const BatchCalculation::Listener &listener = {})
    {
        SqlMasterData master(store().master());
        return BatchCalculation(store().user(), master).run(ids, listener);
    }
};

// The same on each store.
class BatchesOnBothStores : public Batches, public ::testing::WithParamInterface<Backend>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Server)
            useServer();
    }

    // Makes every insert of housing units for `id` fail, as a check an administrator added would.
    void refuseUnitsOf(std::int64_t id)
    {
        SqlDatabase &user = store().user();
        if (onServer()) {
            user.execDirect(QStringLiteral("CREATE FUNCTION \"pruefung\"() RETURNS trigger LANGUAGE plpgsql AS "
                                           "'BEGIN IF NEW.\"ZUVA\" = %1 THEN RAISE EXCEPTION ''Einheiten gesperrt''; "
                                           "END IF; RETURN NEW; END'")
                                .arg(id)
                                .toUtf8()
                                .constData());
            user.execDirect("CREATE TRIGGER \"pruefung\" BEFORE INSERT ON \"bWvB\" FOR EACH ROW EXECUTE FUNCTION \"pruefung\"()");
        } else {
            user.exec(QStringLiteral("CREATE TRIGGER \"pruefung\" BEFORE INSERT ON \"bWvB\" WHEN NEW.\"ZUVA\" = %1 "
                                     "BEGIN SELECT RAISE(ABORT, 'Einheiten gesperrt'); END")
                          .arg(id));
        }
    }
};

// What the run reports as stored is committed: another connection sees it at that moment.
TEST_P(BatchesOnBothStores, DatasetsAreReportedOnceCommitted)
{
    const std::vector<std::int64_t> ids = addDatasets(3);
    const std::unique_ptr<SqlDatabase> other = otherConnection(SqlDatabase::Mode::ReadOnly);
    std::vector<std::int64_t> reported;
    BatchCalculation::Listener listener;
    listener.committed = [&](const std::vector<BatchCalculation::Stored> &stored) {
        for (const BatchCalculation::Stored &dataset : stored) {
            reported.push_back(dataset.id);
            EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM \"bWvB\" WHERE \"ZUVA\" = ?"), {qlonglong(dataset.id)})
                          .toLongLong(),
                      20)
                << dataset.id;
            EXPECT_EQ(dataset.counts.bWvB, 20);
        }
    };
    // A dataset named twice is calculated once.
    const BatchCalculation::Outcome outcome = run({ids[0], ids[1], ids[0], ids[2]}, listener);
    EXPECT_EQ(reported, ids);
    EXPECT_EQ(outcome.stored, ids);
    EXPECT_TRUE(outcome.failed.empty());
    EXPECT_EQ(outcome.stop, BatchCalculation::Stop::None);
}

// Writing one dataset's rows fails halfway (here a check an administrator added to the table):
// the batch goes back, that dataset keeps its previous results and the others are stored.
TEST_P(BatchesOnBothStores, FailureWhileWritingRollsBackAndCalculatesTheOthersAgain)
{
    const std::vector<std::int64_t> ids = addDatasets(3);
    ASSERT_TRUE(run(ids).failed.empty());
    const qint64 before = resultRows(ids[1]);
    store().user().exec(QStringLiteral("UPDATE \"Sonderausgaben\" SET \"Ausgabe\" = 1 WHERE \"ZUVA\" = ?"), {qlonglong(ids[1])});
    refuseUnitsOf(ids[1]);
    store().user().exec(QStringLiteral("DELETE FROM \"Auswertung\" WHERE \"ZUVA\" <> ?"), {qlonglong(ids[1])});

    std::string message;
    BatchCalculation::Listener listener;
    listener.failed = [&](std::int64_t, const std::string &text) { message = text; };
    const BatchCalculation::Outcome outcome = run(ids, listener);
    EXPECT_EQ(outcome.failed, std::vector<std::int64_t>{ids[1]});
    EXPECT_NE(message.find("Einheiten gesperrt"), std::string::npos) << message;
    EXPECT_EQ(outcome.stored, (std::vector<std::int64_t>{ids[0], ids[2]}));
    EXPECT_EQ(resultRows(ids[1]), before);
    // The previous special expenditure of 40 000, not the changed one.
    EXPECT_EQ(count(QStringLiteral("SELECT \"Ausgabe\" FROM \"Auswertung\" WHERE \"ZUVA\" = ? AND \"Bezeichnung\" = 'Spielplatz'"),
                    {qlonglong(ids[1])}),
              40000);
    for (const std::int64_t id : {ids[0], ids[2]})
        EXPECT_EQ(resultRows(id), before) << id;
}

// One writer serves many runs and remembers which municipality rows are stored; when another
// program changes them between two runs, the next run notices and writes them again, and only then.
TEST_P(BatchesOnBothStores, MunicipalRowsChangedByAnotherProgramAreWrittenAgain)
{
    const std::vector<std::int64_t> ids = addDatasets(2);
    SqlMasterData master(store().master());
    BatchCalculation batch(store().user(), master);
    std::map<std::int64_t, int> written;
    BatchCalculation::Listener listener;
    listener.committed = [&](const std::vector<BatchCalculation::Stored> &stored) {
        for (const BatchCalculation::Stored &dataset : stored)
            written[dataset.id] = dataset.counts.gBvBWritten;
    };
    ASSERT_TRUE(batch.run(ids, listener).failed.empty());
    EXPECT_EQ(written[ids[0]], 400);
    EXPECT_EQ(written[ids[1]], 0) << "the rows the first dataset wrote are the same";
    const QString gemeinde = QStringLiteral("SELECT \"Alter\", \"Jahr\", \"Bewohner\" FROM \"gBvB\" WHERE \"PG\" = 1 ORDER BY rowid");
    const auto storedRows = [&] {
        QStringList rows;
        QSqlQuery query = store().user().exec(gemeinde);
        while (SqlDatabase::next(query))
            rows << QStringLiteral("%1 %2 %3").arg(query.value(0).toString(), query.value(1).toString(),
                                                  QString::number(std::bit_cast<quint64>(query.value(2).toDouble()), 16));
        return rows;
    };
    const QStringList expected = storedRows();

    const struct
    {
        const char *name;
        const char *sql; // what the other program does to the municipality's rows
    } changes[] = {
        {"nothing", nullptr},
        {"one value off by its last bit",
         "UPDATE \"gBvB\" SET \"Bewohner\" = \"Bewohner\" * (1 + 2.3e-16) WHERE \"PG\" = 1 AND \"Alter\" = 10 AND \"Jahr\" = 3"},
        {"two rows' values exchanged",
         "UPDATE \"gBvB\" SET \"Bewohner\" = CASE \"Jahr\" WHEN 1 THEN (SELECT \"Bewohner\" FROM \"gBvB\" WHERE \"PG\" = 1 "
         "AND \"Alter\" = 5 AND \"Jahr\" = 2) ELSE (SELECT \"Bewohner\" FROM \"gBvB\" WHERE \"PG\" = 1 AND \"Alter\" = 5 "
         "AND \"Jahr\" = 1) END WHERE \"PG\" = 1 AND \"Alter\" = 5 AND \"Jahr\" IN (1, 2)"},
        {"a row more", "INSERT INTO \"gBvB\" (\"PG\", \"Alter\", \"Jahr\", \"Bewohner\") VALUES (1, 200, 1, 5)"},
        {"a row less", "DELETE FROM \"gBvB\" WHERE \"PG\" = 1 AND \"Alter\" = 95 AND \"Jahr\" = 20"},
        {"a value NULL", "UPDATE \"gBvB\" SET \"Bewohner\" = NULL WHERE \"PG\" = 1 AND \"Alter\" = 0 AND \"Jahr\" = 1"},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.name);
        if (change.sql != nullptr) {
            const std::unique_ptr<SqlDatabase> other = otherConnection(SqlDatabase::Mode::ReadWrite);
            other->exec(QString::fromUtf8(change.sql));
            ASSERT_NE(storedRows(), expected);
        }
        written.clear();
        ASSERT_TRUE(batch.run({ids[1]}, listener).failed.empty());
        EXPECT_EQ(written[ids[1]], change.sql != nullptr ? 400 : 0);
        EXPECT_EQ(storedRows(), expected);
    }
}

// A failure that concerns every following write stops the run: nothing half written stays, and
// exactly the datasets reported as stored have results. In a file: a full disk (SQLite reports the
// same error when a file reaches its page limit). On a server: the connection breaks halfway.
TEST_P(BatchesOnBothStores, StoreFailureStopsTheRun)
{
    const std::vector<std::int64_t> ids = addDatasets(4);
    ASSERT_TRUE(run({ids[0]}).failed.empty());
    const qint64 before = resultRows(ids[0]);

    std::function<void()> breakDuringTheRun;
    std::unique_ptr<SqlDatabase> other = otherConnection(SqlDatabase::Mode::ReadWrite);
    if (onServer()) {
        // The server ends the program's session once the second dataset is written, before its
        // batch is committed.
        const qlonglong session = store().user().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        breakDuringTheRun = [&, session] {
            other->exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {session});
        };
    } else {
        const qint64 pages = count(QStringLiteral("PRAGMA page_count"));
        store().user().exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 5));
    }

    std::vector<std::int64_t> reported;
    BatchCalculation::Listener listener;
    listener.committed = [&](const std::vector<BatchCalculation::Stored> &stored) {
        for (const BatchCalculation::Stored &dataset : stored)
            reported.push_back(dataset.id);
    };
    listener.progress = [&](int done, int) {
        if (done == 2 && breakDuringTheRun)
            breakDuringTheRun();
    };
    const BatchCalculation::Outcome outcome = run(ids, listener);
    EXPECT_EQ(outcome.stop, BatchCalculation::Stop::Storage);
    const char *expected = onServer() ? "Verbindung zum Datenbankserver" : "Datenträger ist voll";
    EXPECT_NE(outcome.stopMessage.find(expected), std::string::npos) << outcome.stopMessage;
    EXPECT_NE(outcome.stopMessage.find(onServer() ? "Datenbank" : "ZUVA_User.db"), std::string::npos) << outcome.stopMessage;
    EXPECT_EQ(outcome.stored, reported);
    EXPECT_FALSE(store().user().inTransaction());
    for (const std::int64_t id : ids) {
        const bool stored = std::find(reported.begin(), reported.end(), id) != reported.end();
        if (stored)
            EXPECT_EQ(resultRows(*other, id), before) << id;
        else
            EXPECT_EQ(resultRows(*other, id), id == ids[0] ? before : 0) << id;
    }
    if (onServer()) {
        // Nothing of the broken run is left on the server: the municipality's rows are those of
        // the first run.
        EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM \"gBvB\"")).toLongLong(), 400);
        return;
    }
    EXPECT_EQ(store().user().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    SqlMasterData master(store().master());
    EXPECT_THROW(CalculationService::calculate(store().user(), master, ids[3]), StorageError);
    EXPECT_EQ(resultRows(ids[3]), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, BatchesOnBothStores, bothBackends(), backendName);

// The window's "Berechnen": while another program writes, it waits with a callback instead of
// failing, and after the limit it throws DatabaseBusyError naming the file.
TEST_F(Batches, CalculationWaitsForAnotherProgram)
{
    const std::int64_t id = addDataset();
    SqlMasterData master(store().master());
    std::vector<milliseconds> reports;
    LockWait wait;
    wait.limit = std::chrono::seconds(20);
    wait.onWaiting = [&](milliseconds waited) { reports.push_back(waited); };
    {
        LockHolder other(path(ZuvaStore::UserFileName), milliseconds(800));
        ASSERT_TRUE(other.holding());
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(CalculationService::calculate(store().user(), master, id, wait).bWvB, 20);
        EXPECT_GE(timer.elapsed(), 500);
    }
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_GE(reports.back(), milliseconds(500));

    wait.limit = milliseconds(300);
    LockHolder other(path(ZuvaStore::UserFileName), milliseconds(1500));
    ASSERT_TRUE(other.holding());
    try {
        CalculationService::calculate(store().user(), master, id, wait);
        FAIL() << "no error";
    } catch (const DatabaseBusyError &error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("anderes Programm"), std::string::npos) << message;
        EXPECT_NE(message.find("ZUVA_User.db"), std::string::npos) << message;
    }
    // The connection's own wait is back to what it was.
    EXPECT_EQ(store().user().lockWait().limit, LockWait().limit);
}

// Switching a file to the write-ahead log needs it to itself; SQLite says so at once without
// waiting, so the opening waits by itself until the other program is done.
TEST_F(Batches, OpeningAFileWithoutWriteAheadLogWaits)
{
    addDataset();
    m_store.reset();
    {
        SqlDatabase user(path(ZuvaStore::UserFileName), SqlDatabase::Mode::ReadWrite);
        user.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    }
    LockHolder other(path(ZuvaStore::UserFileName), milliseconds(800));
    ASSERT_TRUE(other.holding());
    QElapsedTimer timer;
    timer.start();
    LockWait wait;
    wait.limit = std::chrono::seconds(20);
    ZuvaStore opened(folder(), wait);
    EXPECT_GE(timer.elapsed(), 500);
    EXPECT_EQ(opened.user().scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

} // namespace
} // namespace zuva::test
