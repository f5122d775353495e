/*
 * Tests that ParallelCalculation splits datasets into lanes by municipality, and that running
 * those lanes stores the same results as a single BatchCalculation. The split test checks only the
 * pure ParallelCalculation::split function against table cases. The Lanes fixture adds a second
 * municipality to the master data, adds datasets that alternate between both municipalities, and
 * hands ParallelCalculation an opener that records how often, and on which thread, a further store
 * is opened. Each run goes through run(), which builds the master data reader and the calculation
 * on the fixture's user connection. The tests then check the Outcome, the listener calls and the
 * rows in the result tables.
 */
#include "ParallelCalculation.h"
#include "OpenStore.h"
#include "SqlMasterData.h"
#include "StoreFixture.h"
#include "ZuvaError.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>
#include <bit>
#include <set>
#include <thread>

namespace zuva::test {
namespace {

using Ids = std::vector<std::int64_t>;

// One table row of the split test: the ids in the order handed in, the municipality of each id,
// and the two parts that split is expected to return.
struct SplitCase
{
    const char *what;
    Ids ids;
    std::map<std::int64_t, std::int64_t> municipalityOf;
    std::vector<Ids> parts;
};

TEST(ParallelCalculationSplit, MunicipalitiesStayTogetherAndPartsKeepTheOrderGiven)
{
    // Municipality 10 has datasets 1, 3 and 6; 20 has 2 and 5; 30 has 4 and 8; 40 has 7.
    const std::map<std::int64_t, std::int64_t> mixed = {{1, 10}, {2, 20}, {3, 10}, {4, 30}, {5, 20}, {6, 10}, {7, 40}, {8, 30}};
    // Within each expected part the ids keep the order they were given in. The reversed case shows
    // this: it has the same grouping as the first case, with each part listed backwards. An id
    // missing from municipalityOf, like 99, is still placed, and an empty id list yields two empty
    // parts rather than none.
    const SplitCase cases[] = {
        // 10 has three datasets, 20 and 30 two each, 40 one: 10 | 20, then 30 to the smaller part, 40 to the other.
        {"balanced by whole municipalities", {1, 2, 3, 4, 5, 6, 7, 8}, mixed, {{1, 3, 6, 7}, {2, 4, 5, 8}}},
        {"order given, not numeric", {8, 7, 6, 5, 4, 3, 2, 1}, mixed, {{7, 6, 3, 1}, {8, 5, 4, 2}}},
        {"a dataset named twice once", {1, 2, 1, 2}, mixed, {{1}, {2}}},
        {"one municipality leaves a part empty", {1, 3, 6}, mixed, {{1, 3, 6}, {}}},
        {"unknown municipality in the first part", {99, 2, 5, 1}, mixed, {{99, 1}, {2, 5}}},
        {"nothing", {}, mixed, {{}, {}}},
    };
    // The count 2 asks for two parts; each case's description is printed on a mismatch.
    for (const SplitCase &c : cases)
        EXPECT_EQ(ParallelCalculation::split(c.ids, c.municipalityOf, 2), c.parts) << c.what;
}

// Every result row of every dataset, doubles as their bits, in the order the program reads them.
std::vector<std::string> resultRows(SqlDatabase &db)
{
    std::vector<std::string> rows;
    // gBvB is keyed by PG, the other tables by ZUVA. Ordering by rowid after the key keeps the
    // rows of one key in insertion order, so two runs can be compared row by row.
    for (const char *table : {"Auswertung", "bBvB", "bWvB", "gBvB"}) {
        const QString key = QString::fromLatin1(qstrcmp(table, "gBvB") == 0 ? "PG" : "ZUVA");
        QSqlQuery query = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2, rowid")
                                      .arg(SqlDatabase::ident(QString::fromLatin1(table)), SqlDatabase::ident(key)));
        // This relies on the row number being the last column that SELECT * returns.
        const int columns = query.record().count() - 1; // without the row number, which differs
        while (SqlDatabase::next(query)) {
            std::string row = table;
            for (int c = 0; c < columns; ++c) {
                const QVariant value = query.value(c);
                row += '|';
                // Doubles are compared by their bit pattern through bit_cast, so a difference in
                // the last bit counts, which to_string of the value itself would round away.
                row += value.typeId() == QMetaType::Double
                           ? std::to_string(std::bit_cast<std::uint64_t>(value.toDouble()))
                           : value.toString().toStdString();
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Two lanes on the test server; the datasets belong to two municipalities.
class Lanes : public StoreFixture
{
protected:
    // When useServer skips the test, the master data is left unchanged.
    void SetUp() override
    {
        useServer();
        if (IsSkipped())
            return;
        // Bergdorf gets Althofen's population and rates, a tenth larger.
        QStringList sql;
        // For each table, the rows of municipality 1 are copied through a temporary table with PG
        // rewritten to 2. The temporary table is dropped each time so that the same name can be
        // used again for the next table.
        for (const char *table : {"BvB", "FA_Ertragsanteile", "FA_Sekundäre_Transfers", "FA_Ertragsanteile_Red",
                                  "FA_Ertragsanteile_Red_Max", "FA_Sekundäre_Transfers_Red",
                                  "FA_Sekundäre_Transfers_Red_Max", "Umlage_Jugendwohlfahrt", "Umlage_Sozialhilfe",
                                  "Umlage_QVKAS"}) {
            const QString name = SqlDatabase::ident(QString::fromUtf8(table));
            sql << QStringLiteral("CREATE TEMP TABLE [kopie] AS SELECT * FROM %1 WHERE [PG] = 1").arg(name)
                << QStringLiteral("UPDATE [kopie] SET [PG] = 2") << QStringLiteral("INSERT INTO %1 SELECT * FROM [kopie]").arg(name)
                << QStringLiteral("DROP TABLE [kopie]");
        }
        // Only the copy's BvB Jahr1 is raised by 10 percent, so the two municipalities have
        // different populations.
        sql << QStringLiteral("UPDATE [BvB] SET [Jahr1] = [Jahr1] * 1.1 WHERE [PG] = 2");
        masterSql(sql);
    }

    // Datasets alternately of Althofen and Bergdorf, each with a building land of its own.
    Ids addDatasets(int n)
    {
        Ids ids;
        for (int i = 0; i < n; ++i) {
            // Dataset i gets municipality i % 2 + 1, so even i are Althofen (1) and odd i Bergdorf
            // (2). The net building land grows by 250 per dataset (20000, 20250, 20500, …), giving
            // each dataset its own value.
            const std::int64_t id = addDataset(QStringLiteral("Gebiet %1").arg(i + 1));
            store().user().exec(QStringLiteral("UPDATE \"ZUVA\" SET \"PG\" = ?, \"PG_Name\" = ?, \"bgFlBaulandNetto\" = ? "
                                               "WHERE \"ID\" = ?"),
                                {i % 2 + 1, i % 2 == 0 ? QStringLiteral("Althofen") : QStringLiteral("Bergdorf"),
                                 20000 + 250 * i, qlonglong(id)});
            ids.push_back(id);
        }
        return ids;
    }

    // The opener counts each call and notes whether any call came from a thread other than the
    // test thread; both fields are atomic because the opener runs on a lane's thread. Each store
    // is opened read-write on the fixture's folder and server connection, with the given lock
    // wait.
    ParallelCalculation::StoreOpener opener(const LockWait &wait = LockWait())
    {
        return [this, wait] {
            ++m_opened;
            m_openedElsewhere = m_openedElsewhere || std::this_thread::get_id() != m_testThread;
            return openStore(folder(), folder(), ServerSetting{m_server->connection(), QStringLiteral("--db")}, wait,
                             ZuvaStore::UserAccess::ReadWrite);
        };
    }

    // Runs the parallel calculation on the fixture's user connection, reading master data through
    // SqlMasterData and using open for every further store.
    BatchCalculation::Outcome run(const Ids &ids, const ParallelCalculation::StoreOpener &open,
                                  const BatchCalculation::Listener &listener = {})
    {
        SqlMasterData master(store().master());
        return ParallelCalculation(store().user(), master, open).run(ids, listener);
    }

    std::atomic<int> m_opened{0};
    std::atomic<bool> m_openedElsewhere{false};
    // Captured when the fixture is constructed on the test thread, so that listener and opener
    // calls can be compared with it.
    std::thread::id m_testThread = std::this_thread::get_id();
};

// Each dataset is calculated once, reported once after its commit, with the rows one lane writes.
TEST_F(Lanes, EveryDatasetStoredOnceWithTheRowsOfOneLane)
{
    // 24 datasets, 12 per municipality.
    const Ids ids = addDatasets(24);
    std::multiset<std::int64_t> reported;
    int lastDone = 0;
    int lastTotal = 0;
    BatchCalculation::Listener listener;
    bool onOneThread = true;
    // committed may deliver several datasets at once; the multiset catches any id reported twice.
    listener.committed = [&](const std::vector<BatchCalculation::Stored> &stored) {
        onOneThread = onOneThread && std::this_thread::get_id() == m_testThread;
        for (const BatchCalculation::Stored &dataset : stored) {
            reported.insert(dataset.id);
            // Each dataset writes 20 bWvB rows.
            EXPECT_EQ(dataset.counts.bWvB, 20);
        }
    };
    // done must never decrease, and the last call must report 24 of 24.
    listener.progress = [&](int done, int total) {
        onOneThread = onOneThread && std::this_thread::get_id() == m_testThread;
        EXPECT_GE(done, lastDone);
        lastDone = done;
        lastTotal = total;
    };
    const BatchCalculation::Outcome outcome = run(ids, opener(), listener);
    // Two lanes call the opener once only: one further store.
    EXPECT_EQ(m_opened, 1);
    EXPECT_TRUE(m_openedElsewhere) << "a connection is opened on the thread that uses it";
    EXPECT_TRUE(onOneThread) << "the listener is called on the caller's thread";
    EXPECT_EQ(outcome.stop, BatchCalculation::Stop::None) << outcome.stopMessage;
    EXPECT_TRUE(outcome.failed.empty());
    EXPECT_EQ(reported, std::multiset<std::int64_t>(ids.begin(), ids.end()));
    // Lanes may store in any order, so the list is sorted first; the comparison relies on
    // addDatasets returning ascending ids.
    Ids stored = outcome.stored;
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, ids);
    EXPECT_EQ(lastDone, 24);
    EXPECT_EQ(lastTotal, 24);

    // The lanes' rows are kept, then the same datasets are calculated again by a plain
    // BatchCalculation, and the rows of both runs must match bit for bit.
    const std::vector<std::string> inLanes = resultRows(store().user());
    store().user().exec(QStringLiteral("DELETE FROM \"gBvB\""));
    SqlMasterData master(store().master());
    ASSERT_EQ(BatchCalculation(store().user(), master).run(ids).stored.size(), ids.size());
    EXPECT_EQ(resultRows(store().user()), inLanes);
}

// The server takes no second connection: the first lane calculates all datasets.
TEST_F(Lanes, WithoutASecondConnectionOneLaneDoesAll)
{
    // The opener throws on every call, so no second lane gets a store.
    const Ids ids = addDatasets(20);
    const BatchCalculation::Outcome outcome =
        run(ids, []() -> ZuvaStore { throw ZuvaError("Der Server nimmt keine weitere Verbindung an."); });
    // A refused second connection is not a stop: the run ends with Stop::None and all 20 datasets
    // have bWvB rows.
    EXPECT_EQ(outcome.stop, BatchCalculation::Stop::None) << outcome.stopMessage;
    EXPECT_EQ(outcome.stored.size(), ids.size());
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT \"ZUVA\") FROM \"bWvB\"")), 20);
}

// One lane waits for another program's lock beyond the wait: the run stops as busy, and what it
// reports as stored is stored; the locked dataset keeps having no results.
TEST_F(Lanes, OneLaneBusyStopsTheRunAndKeepsWhatWasCommitted)
{
    const Ids ids = addDatasets(20);
    // A one-second lock wait applies to the fixture's connection and, through opener(wait), to the
    // opened one, so a lane gives up quickly on a held lock.
    LockWait wait;
    wait.limit = std::chrono::seconds(1);
    store().user().setLockWait(wait);
    // This is the same municipality map that addDatasets sets up, so split gives the expected
    // parts. The locked dataset is the fourth of the second part, which leaves three datasets
    // before it in that lane.
    std::map<std::int64_t, std::int64_t> municipalityOf;
    for (std::size_t i = 0; i < ids.size(); ++i)
        municipalityOf[ids[i]] = static_cast<std::int64_t>(i % 2 + 1);
    const std::int64_t locked = ParallelCalculation::split(ids, municipalityOf, 2)[1].at(3);
    const std::unique_ptr<SqlDatabase> other = otherConnection(SqlDatabase::Mode::ReadWrite);
    // Another connection holds a PostgreSQL advisory lock whose key is the locked dataset's id
    // added to a fixed offset. The lane that reaches this dataset is expected to wait on the lock
    // until the one-second limit passes.
    other->exec(QStringLiteral("SELECT pg_advisory_lock(CAST(? AS bigint))"), {qlonglong((std::int64_t{1} << 48) + locked)});

    const BatchCalculation::Outcome outcome = run(ids, opener(wait));
    EXPECT_EQ(outcome.stop, BatchCalculation::Stop::Busy);
    EXPECT_FALSE(outcome.stopMessage.empty());
    // The locked dataset is neither stored nor failed. The stored list names no id twice and
    // matches exactly the datasets that have bWvB rows, so nothing uncommitted left rows behind.
    EXPECT_EQ(std::count(outcome.stored.begin(), outcome.stored.end(), locked), 0);
    EXPECT_TRUE(outcome.failed.empty());
    EXPECT_EQ(std::set<std::int64_t>(outcome.stored.begin(), outcome.stored.end()).size(), outcome.stored.size());
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT \"ZUVA\") FROM \"bWvB\"")), qint64(outcome.stored.size()));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"bWvB\" WHERE \"ZUVA\" = ?"), {qlonglong(locked)}), 0);
}

// The caller ends the run at the first report; it is asked on its own thread only, and what was
// reported is exactly what is stored (how much the lanes did by then depends on the machine).
TEST_F(Lanes, CallerEndsBothLanes)
{
    // 40 datasets give the lanes far more work than one commit.
    const Ids ids = addDatasets(40);
    bool ended = false;
    bool askedOnOneThread = true;
    Ids reported;
    BatchCalculation::Listener listener;
    listener.committed = [&](const std::vector<BatchCalculation::Stored> &stored) {
        for (const BatchCalculation::Stored &dataset : stored)
            reported.push_back(dataset.id);
        ended = true;
    };
    // stopRequested turns true once the first commit has been reported, so both lanes are ended
    // from then on.
    listener.stopRequested = [&] {
        askedOnOneThread = askedOnOneThread && std::this_thread::get_id() == m_testThread;
        return ended;
    };
    const BatchCalculation::Outcome outcome = run(ids, opener(), listener);
    // Ending at the caller's request is no stop kind: outcome.stop stays None, and outcome.stored
    // lists the reported ids in the order they were reported.
    EXPECT_EQ(outcome.stop, BatchCalculation::Stop::None);
    EXPECT_TRUE(askedOnOneThread);
    EXPECT_EQ(outcome.stored, reported);
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT \"ZUVA\") FROM \"bWvB\"")), qint64(reported.size()));

    // Ended before it begins: nothing is calculated.
    const BatchCalculation::Outcome none = run(ids, opener(), listener);
    EXPECT_TRUE(none.stored.empty());
}

} // namespace
} // namespace zuva::test
