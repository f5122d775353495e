#include "BatchCalculation.h"
#include "CalculationService.h"
#include "DatabaseBusyError.h"
#include "LockHolder.h"
#include "SqlMasterData.h"
#include "StorageError.h"
#include "StoreFixture.h"

#include <QElapsedTimer>
#include <QSqlQuery>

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
    qint64 resultRows(std::int64_t id)
    {
        const QVariant key = static_cast<qlonglong>(id);
        return count(QStringLiteral("SELECT (SELECT count(*) FROM [Auswertung] WHERE [ZUVA] = ?) + (SELECT count(*) "
                                    "FROM [bBvB] WHERE [ZUVA] = ?) + (SELECT count(*) FROM [bWvB] WHERE [ZUVA] = ?)"),
                     {key, key, key});
    }

    BatchCalculation::Outcome run(const std::vector<std::int64_t> &ids, const BatchCalculation::Listener &listener = {})
    {
        SqlMasterData master(store().master());
        return BatchCalculation(store().user(), master).run(ids, listener);
    }
};

// What the run reports as stored is committed: another connection sees it at that moment.
TEST_F(Batches, DatasetsAreReportedOnceCommitted)
{
    const std::vector<std::int64_t> ids = addDatasets(3);
    SqlDatabase other(path(ZuvaStore::UserFileName), SqlDatabase::Mode::ReadOnly);
    std::vector<std::int64_t> reported;
    BatchCalculation::Listener listener;
    listener.committed = [&](const std::vector<BatchCalculation::Stored> &stored) {
        for (const BatchCalculation::Stored &dataset : stored) {
            reported.push_back(dataset.id);
            EXPECT_EQ(other.scalar(QStringLiteral("SELECT count(*) FROM [bWvB] WHERE [ZUVA] = ?"), {qlonglong(dataset.id)})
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
TEST_F(Batches, FailureWhileWritingRollsBackAndCalculatesTheOthersAgain)
{
    const std::vector<std::int64_t> ids = addDatasets(3);
    ASSERT_TRUE(run(ids).failed.empty());
    const qint64 before = resultRows(ids[1]);
    store().user().exec(QStringLiteral("UPDATE [Sonderausgaben] SET [Ausgabe] = 1 WHERE [ZUVA] = ?"), {qlonglong(ids[1])});
    store().user().exec(QStringLiteral("CREATE TRIGGER [pruefung] BEFORE INSERT ON [bWvB] WHEN NEW.[ZUVA] = %1 "
                                       "BEGIN SELECT RAISE(ABORT, 'Einheiten gesperrt'); END")
                            .arg(ids[1]));
    store().user().exec(QStringLiteral("DELETE FROM [Auswertung] WHERE [ZUVA] <> ?"), {qlonglong(ids[1])});

    std::string message;
    BatchCalculation::Listener listener;
    listener.failed = [&](std::int64_t, const std::string &text) { message = text; };
    const BatchCalculation::Outcome outcome = run(ids, listener);
    EXPECT_EQ(outcome.failed, std::vector<std::int64_t>{ids[1]});
    EXPECT_NE(message.find("Einheiten gesperrt"), std::string::npos) << message;
    EXPECT_EQ(outcome.stored, (std::vector<std::int64_t>{ids[0], ids[2]}));
    EXPECT_EQ(resultRows(ids[1]), before);
    // The previous special expenditure of 40 000, not the changed one.
    EXPECT_EQ(count(QStringLiteral("SELECT [Ausgabe] FROM [Auswertung] WHERE [ZUVA] = ? AND [Bezeichnung] = 'Spielplatz'"),
                    {qlonglong(ids[1])}),
              40000);
    for (const std::int64_t id : {ids[0], ids[2]})
        EXPECT_EQ(resultRows(id), before) << id;
}

// A full disk stops the run: nothing half written stays, and exactly the datasets reported as
// stored have results. SQLite reports the same error when a file reaches its page limit.
TEST_F(Batches, FullDiskStopsTheRun)
{
    const std::vector<std::int64_t> ids = addDatasets(4);
    ASSERT_TRUE(run({ids[0]}).failed.empty());
    const qint64 before = resultRows(ids[0]);
    const qint64 pages = count(QStringLiteral("PRAGMA page_count"));
    store().user().exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 5));

    std::vector<std::int64_t> reported;
    BatchCalculation::Listener listener;
    listener.committed = [&](const std::vector<BatchCalculation::Stored> &stored) {
        for (const BatchCalculation::Stored &dataset : stored)
            reported.push_back(dataset.id);
    };
    const BatchCalculation::Outcome outcome = run(ids, listener);
    EXPECT_EQ(outcome.stop, BatchCalculation::Stop::Storage);
    EXPECT_NE(outcome.stopMessage.find("Datenträger ist voll"), std::string::npos) << outcome.stopMessage;
    EXPECT_NE(outcome.stopMessage.find("ZUVA_User.db"), std::string::npos) << outcome.stopMessage;
    EXPECT_EQ(outcome.stored, reported);
    EXPECT_FALSE(store().user().inTransaction());
    for (const std::int64_t id : ids) {
        const bool stored = std::find(reported.begin(), reported.end(), id) != reported.end();
        if (stored)
            EXPECT_EQ(resultRows(id), before) << id;
        else
            EXPECT_EQ(resultRows(id), id == ids[0] ? before : 0) << id;
    }
    EXPECT_EQ(store().user().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

    SqlMasterData master(store().master());
    EXPECT_THROW(CalculationService::calculate(store().user(), master, ids[3]), StorageError);
    EXPECT_EQ(resultRows(ids[3]), 0);
}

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
