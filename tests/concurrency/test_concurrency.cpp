// Two programs on one store at the same time: saves of datasets, calculation runs, and a server
// connection lost in the middle of a run. What concerns both stores runs on the SQLite file and,
// when ZUVA_TEST_PG names a test server, on a database of its own there; what only a server does
// runs there alone.

#include "BatchCalculation.h"
#include "DatasetRecord.h"
#include "DatasetRoutines.h"
#include "DatasetVersion.h"
#include "OpenStore.h"
#include "PgTestDatabase.h"
#include "RunLocks.h"
#include "SqlMasterData.h"
#include "StorageError.h"
#include "StoreFixture.h"
#include "WriteTransaction.h"
#include "ZuvaError.h"

#include <QSqlQuery>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace zuva::test {
namespace {

using namespace std::chrono_literals;

enum class Backend { Sqlite, Server };

std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::Sqlite ? "Datei" : "Server";
}

// Municipality 1 (Althofen) of the small master, and 2 (Bergdorf) with the same reference data.
constexpr qint64 Althofen = 1;
constexpr qint64 Bergdorf = 2;

// The small master of StoreFixture, and the user data of a first program on the chosen store.
class Programs : public StoreFixture
{
protected:
    void open(Backend backend)
    {
        if (backend == Backend::Server) {
            if (!PgTestDatabase::server())
                GTEST_SKIP() << PgTestDatabase::skipReason();
            m_server.emplace();
        }
        // Bergdorf gets Althofen's population and rates, so that its datasets calculate too.
        QStringList years;
        for (int y = 1; y <= 20; ++y)
            years << QStringLiteral("[Jahr%1]").arg(y);
        QStringList sql = {QStringLiteral("INSERT INTO [BvB] SELECT 2, [Alter], %1 FROM [BvB] WHERE [PG] = 1")
                               .arg(years.join(QStringLiteral(", ")))};
        for (const char *table : {"FA_Ertragsanteile", "FA_Sekundäre_Transfers", "FA_Ertragsanteile_Red",
                                  "FA_Ertragsanteile_Red_Max", "FA_Sekundäre_Transfers_Red",
                                  "FA_Sekundäre_Transfers_Red_Max", "Umlage_Jugendwohlfahrt", "Umlage_Sozialhilfe",
                                  "Umlage_QVKAS"})
            sql << QStringLiteral("INSERT INTO [%1] SELECT 2, %2 FROM [%1] WHERE [PG] = 1")
                       .arg(QString::fromUtf8(table), years.join(QStringLiteral(", ")));
        masterSql(sql);
        m_first = openProgram();
    }

    // One program's store, opened on the calling thread (a connection belongs to its thread).
    std::unique_ptr<ZuvaStore> openProgram(const LockWait &lockWait = {})
    {
        std::optional<ServerSetting> server;
        if (m_server)
            server = ServerSetting{m_server->connection(), QStringLiteral("Test")};
        return std::make_unique<ZuvaStore>(openStore(folder(), folder(), server, lockWait, ZuvaStore::UserAccess::ReadWrite));
    }

    SqlDatabase &user() { return m_first->user(); }

    // A stored dataset of municipality `pg` with a building mix, settlement and one special
    // expenditure, as a new dataset is stored (version 1); returns its ID.
    qint64 addDataset(qint64 pg, const QString &description)
    {
        const std::pair<const char *, QVariant> inputs[] = {
            {"bgFlBaulandNetto", 20000},   {"bgGstFl_EFHg", 800},         {"bgNutzFl_EFHg", 150},
            {"bgWandstärke", 0.4},         {"bgGstFl_GWB", 200},          {"bgNutzFl_GWB", 75},
            {"bgBebDichte_GWB", 90},       {"bgFlVerkehrsflächen", 3000}, {"ifKoErStraßeUnterbau", 70},
            {"ifKoErStraßeOberbau", 45},   {"ifOberflächeInJahr", 3},     {"ifAnschlOberflächeInJahr", 4},
            {"ifKoEhStraße", 1.5},         {"ifLfmKanalTrennsystem", 600}, {"ifKoErKanalTrennsystem", 550},
            {"auEinheitssatzKanalSchmutz", 15}, {"auEinheitssatzWasser", 8}, {"auHebesatzAufschl", 450},
            {"gsBodenwert", 60},           {"gsHebesatz", 500},           {"gsGebWertEFHg", 300},
            {"gsSteuermesszahlEFHg", 1},   {"gsGebWertGWB", 250},         {"gsSteuermesszahlGWB", 1},
            {"auAnteilZuzug", 60},         {"siKoEhKindergarten", 4000},  {"fiEigAntErÖffGut", 40},
            {"fiEigAntErKanal", 30},       {"fiZinsenSoll", 3.5},         {"fiZinsenHaben", 1},
        };
        QStringList columns = {QStringLiteral("\"PG\""), QStringLiteral("\"Beschreibung\""), QStringLiteral("\"Version\""),
                               QStringLiteral("\"Geändert\"")};
        QVariantList values = {pg, description, DatasetVersion::First, DatasetVersion::stamp()};
        for (const auto &[column, value] : inputs) {
            columns << SqlDatabase::ident(QString::fromUtf8(column));
            values << value;
        }
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");

        SqlDatabase &db = user();
        WriteTransaction transaction(db);
        QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO \"ZUVA\" (%1) VALUES (%2) RETURNING \"ID\"")
                                          .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        for (qsizetype i = 0; i < values.size(); ++i)
            insert.bindValue(int(i), values.at(i));
        SqlDatabase::run(insert);
        const qint64 id = SqlDatabase::returnedKey(insert);
        insert.finish();
        db.exec(QStringLiteral("INSERT INTO \"Bebauung\" (\"ZUVA\", \"bbTyp\", \"bbBauklasse\", \"bbAnteil\") VALUES "
                               "(?, 'EFHg', 'II', 60), (?, 'GWB', 'IV', 30)"),
                {id, id});
        for (int y = 1; y <= 20; ++y)
            db.exec(QStringLiteral("INSERT INTO \"Besiedelung\" (\"ZUVA\", \"Jahr\", \"EFHg\", \"GWB\") VALUES (?, ?, ?, ?)"),
                    {id, y, y <= 4 ? 25.0 : 0.0, y == 2 ? 100.0 : 0.0});
        db.exec(QStringLiteral("INSERT INTO \"Sonderausgaben\" (\"ZUVA\", \"Jahr\", \"Typ\", \"Bezeichnung\", "
                               "\"Kostenträger\", \"Ausgabe\") VALUES (?, 5, 'öffentliches Gut', 'Spielplatz', "
                               "'Gemeinde', 40000)"),
                {id});
        transaction.commit();
        return id;
    }

    qint64 rows(SqlDatabase &db, const char *table, const char *key, qint64 value)
    {
        return db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                             .arg(SqlDatabase::ident(QString::fromLatin1(table)), SqlDatabase::ident(QString::fromLatin1(key))),
                         {value})
            .toLongLong();
    }

    QVariant column(qint64 id, const QString &name)
    {
        return user().scalar(QStringLiteral("SELECT %1 FROM \"ZUVA\" WHERE \"ID\" = ?").arg(SqlDatabase::ident(name)), {id});
    }

    std::optional<PgTestDatabase> m_server;
    std::unique_ptr<ZuvaStore> m_first;
};

class TwoPrograms : public Programs, public ::testing::WithParamInterface<Backend>
{
protected:
    void SetUp() override { open(GetParam()); }
};

// Tests of what only happens on a server: programs writing side by side, a connection that breaks.
class OnServer : public Programs
{
protected:
    void SetUp() override { open(Backend::Server); }
};

// Two programs have datasets open and save them. A save writes only over the state it loaded:
// another program's save in between is never overwritten, and the refused save names when it was
// made; a calculation run in between is no change of the inputs.
TEST_P(TwoPrograms, SaveWritesOnlyOverTheStateItLoaded)
{
    enum class Between { Nothing, OtherSave, Run };
    const struct
    {
        const char *name;
        bool sameDataset;
        Between between; // what happens after both loaded and before the second save
        bool versionFromOlderProgram; // the row has no version yet
        bool secondSaved;
    } cases[] = {
        {"verschiedene Datensätze", false, Between::OtherSave, false, true},
        {"derselbe Datensatz", true, Between::OtherSave, false, false},
        {"derselbe Datensatz ohne Versionsnummer", true, Between::OtherSave, true, false},
        {"dazwischen eine Berechnung", true, Between::Run, false, true},
        {"nichts dazwischen", true, Between::Nothing, false, true},
    };
    const std::unique_ptr<ZuvaStore> second = openProgram();
    SqlMasterData master(m_first->master());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 mine = addDataset(Althofen, QStringLiteral("Südhang"));
        const qint64 theirs = c.sameDataset ? mine : addDataset(Althofen, QStringLiteral("Nordhang"));
        if (c.versionFromOlderProgram)
            user().exec(QStringLiteral("UPDATE \"ZUVA\" SET \"Version\" = NULL, \"Geändert\" = NULL WHERE \"ID\" = ?"), {mine});

        DatasetRecord first(user());
        DatasetRecord other(second->user());
        ASSERT_TRUE(first.load(mine));
        ASSERT_TRUE(other.load(theirs));
        first.setValue(QStringLiteral("Beschreibung"), QStringLiteral("von hier"));
        first.setValue(QStringLiteral("gsHebesatz"), 480.0);

        QString otherSavedAt;
        if (c.between == Between::OtherSave) {
            other.setValue(QStringLiteral("Projekt"), QStringLiteral("von dort"));
            other.setValue(QStringLiteral("gsHebesatz"), 520.0);
            other.post();
            otherSavedAt = other.value(QStringLiteral("Geändert")).toString();
            EXPECT_EQ(other.value(QStringLiteral("Version")).toLongLong(), c.versionFromOlderProgram ? 1 : 2);
        } else if (c.between == Between::Run) {
            const BatchCalculation::Outcome outcome = BatchCalculation(second->user(), master).run({mine});
            ASSERT_EQ(outcome.stop, BatchCalculation::Stop::None) << outcome.stopMessage;
            ASSERT_EQ(column(mine, QStringLiteral("Bezugsjahr")).toLongLong(), 2016);
        }

        std::string refusal;
        try {
            first.post();
        } catch (const DatasetChangedError &error) {
            refusal = error.what();
        }

        if (c.secondSaved) {
            EXPECT_EQ(refusal, "");
            EXPECT_EQ(first.state(), DatasetRecord::State::Browse);
            EXPECT_EQ(column(mine, QStringLiteral("Beschreibung")).toString(), QStringLiteral("von hier"));
            EXPECT_EQ(column(mine, QStringLiteral("gsHebesatz")).toDouble(), 480.0);
            EXPECT_EQ(column(mine, QStringLiteral("Version")).toLongLong(), 2);
            EXPECT_EQ(first.value(QStringLiteral("Version")).toLongLong(), 2);
            if (c.between == Between::Run) {
                EXPECT_EQ(first.value(QStringLiteral("Bezugsjahr")).toLongLong(), 2016);
            }
            if (!c.sameDataset) {
                EXPECT_EQ(column(theirs, QStringLiteral("Projekt")).toString(), QStringLiteral("von dort"));
                EXPECT_EQ(column(theirs, QStringLiteral("gsHebesatz")).toDouble(), 520.0);
            }
        } else {
            // The row is as the other program left it; the values typed here wait, unsaved.
            EXPECT_NE(refusal.find(DatasetVersion::localText(otherSavedAt).toStdString()), std::string::npos) << refusal;
            EXPECT_NE(refusal.find("anderen Benutzer"), std::string::npos) << refusal;
            EXPECT_EQ(column(mine, QStringLiteral("Beschreibung")).toString(), QStringLiteral("Südhang"));
            EXPECT_EQ(column(mine, QStringLiteral("Projekt")).toString(), QStringLiteral("von dort"));
            EXPECT_EQ(column(mine, QStringLiteral("gsHebesatz")).toDouble(), 520.0);
            EXPECT_EQ(column(mine, QStringLiteral("Version")).toLongLong(), 1 + (c.versionFromOlderProgram ? 0 : 1));
            EXPECT_EQ(first.state(), DatasetRecord::State::Edit);
            EXPECT_EQ(first.value(QStringLiteral("Beschreibung")).toString(), QStringLiteral("von hier"));
            // Reloading gives the other program's state, and a save over that one is taken.
            ASSERT_TRUE(first.load(mine));
            first.setValue(QStringLiteral("Beschreibung"), QStringLiteral("von hier"));
            first.post();
            EXPECT_EQ(column(mine, QStringLiteral("Beschreibung")).toString(), QStringLiteral("von hier"));
            EXPECT_EQ(column(mine, QStringLiteral("Projekt")).toString(), QStringLiteral("von dort"));
        }
    }
}

// One program's run holds its transaction open (after writing a dataset, before committing it)
// while a second program calculates or saves a dataset. A second run of the same dataset, or of
// another dataset of the same municipality, waits for the first; a dataset of another municipality
// does not wait on a server, nor does saving another dataset (an SQLite file lets one program write
// at a time). Afterwards every dataset and municipality holds the rows of exactly one run, and a
// save waited for by the run is stored over it.
TEST_P(TwoPrograms, RunsAtTheSameTimeNeverMixTheirRows)
{
    const bool server = GetParam() == Backend::Server;
    enum class Second { Calculates, Saves };
    const struct
    {
        const char *name;
        Second does;
        bool sameDataset;
        qint64 secondPg;
        bool waits;
    } cases[] = {
        {"derselbe Datensatz berechnet", Second::Calculates, true, Althofen, true},
        {"ein anderer Datensatz der Gemeinde berechnet", Second::Calculates, false, Althofen, true},
        {"ein Datensatz einer anderen Gemeinde berechnet", Second::Calculates, false, Bergdorf, !server},
        {"derselbe Datensatz gespeichert", Second::Saves, true, Althofen, true},
        {"ein anderer Datensatz gespeichert", Second::Saves, false, Althofen, !server},
    };
    SqlMasterData master(m_first->master());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 first = addDataset(Althofen, QStringLiteral("erster"));
        const qint64 second = c.sameDataset ? first : addDataset(c.secondPg, QStringLiteral("zweiter"));
        // Calculated once before, so that every run replaces stored results.
        ASSERT_EQ(BatchCalculation(user(), master).run({first, second}).stop, BatchCalculation::Stop::None);
        // Both runs find the population of the municipality to be written anew.
        user().exec(QStringLiteral("UPDATE \"ZUVA\" SET \"Bezugsjahr\" = 0"));
        user().exec(QStringLiteral("DELETE FROM \"gBvB\""));

        // The second program: its own connection on a thread of its own, ready before the first
        // run starts; it says what failed, if anything.
        std::promise<void> ready;
        std::promise<void> go;
        std::promise<std::string> failure;
        std::future<std::string> secondDone = failure.get_future();
        std::thread other([&] {
            bool readied = false;
            try {
                const std::unique_ptr<ZuvaStore> program = openProgram();
                SqlMasterData otherMaster(program->master());
                BatchCalculation run(program->user(), otherMaster);
                DatasetRecord record(program->user());
                if (!record.load(second))
                    throw ZuvaError("nicht gefunden");
                ready.set_value();
                readied = true;
                go.get_future().wait();
                if (c.does == Second::Calculates) {
                    const BatchCalculation::Outcome outcome = run.run({second});
                    failure.set_value(outcome.stored == std::vector<std::int64_t>{second} ? "" : outcome.stopMessage);
                } else {
                    record.setValue(QStringLiteral("Projekt"), QStringLiteral("von dort"));
                    record.post();
                    failure.set_value("");
                }
            } catch (const std::exception &error) {
                // A failure before the start still lets the first program go on (and the test fail).
                if (!readied)
                    ready.set_value();
                failure.set_value(error.what());
            }
        });
        ready.get_future().wait();

        bool doneBeside = false;
        std::vector<BatchCalculation::Stored> firstStored;
        BatchCalculation::Listener listener;
        listener.progress = [&](int done, int) {
            if (done != 1)
                return;
            go.set_value();
            doneBeside = secondDone.wait_for(c.waits ? 1500ms : 20s) == std::future_status::ready;
        };
        listener.committed = [&](const std::vector<BatchCalculation::Stored> &stored) { firstStored = stored; };
        const BatchCalculation::Outcome outcome = BatchCalculation(user(), master).run({first}, listener);
        other.join();

        EXPECT_EQ(secondDone.get(), "");
        EXPECT_EQ(doneBeside, !c.waits);
        EXPECT_EQ(outcome.stored, std::vector<std::int64_t>{first}) << outcome.stopMessage;
        ASSERT_EQ(firstStored.size(), 1u);
        const ResultWriter::Counts &one = firstStored.front().counts;
        ASSERT_GT(one.auswertung, 0);
        for (const qint64 id : {first, second}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(rows(user(), "Auswertung", "ZUVA", id), one.auswertung);
            EXPECT_EQ(rows(user(), "bBvB", "ZUVA", id), one.bBvB);
            EXPECT_EQ(rows(user(), "bWvB", "ZUVA", id), one.bWvB);
        }
        for (const qint64 pg : {Althofen, c.secondPg}) {
            SCOPED_TRACE(pg);
            EXPECT_EQ(rows(user(), "gBvB", "PG", pg), one.gBvB);
        }
        EXPECT_EQ(column(first, QStringLiteral("Bezugsjahr")).toLongLong(), 2016);
        if (c.does == Second::Saves) {
            EXPECT_EQ(column(second, QStringLiteral("Projekt")).toString(), QStringLiteral("von dort"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Speicher, TwoPrograms, ::testing::Values(Backend::Sqlite, Backend::Server), backendName);

// The server ends the connection while a run writes (as on a shutdown): what was reported stored is
// there, the open batch is not, the message is the one for a lost connection, and the program goes
// on: its next statement opens the connection again, and the open datasets calculate.
TEST_F(OnServer, LostConnectionStopsTheRunAndKeepsWhatWasReported)
{
    const qint64 reported = addDataset(Althofen, QStringLiteral("gemeldet"));
    const qint64 open1 = addDataset(Althofen, QStringLiteral("offen 1"));
    const qint64 open2 = addDataset(Bergdorf, QStringLiteral("offen 2"));
    SqlMasterData master(m_first->master());
    BatchCalculation batch(user(), master);
    std::vector<std::int64_t> told;
    BatchCalculation::Listener listener;
    listener.committed = [&](const std::vector<BatchCalculation::Stored> &stored) {
        for (const BatchCalculation::Stored &dataset : stored)
            told.push_back(dataset.id);
    };
    ASSERT_EQ(batch.run({reported}, listener).stop, BatchCalculation::Stop::None);
    const qint64 ledger = rows(user(), "Auswertung", "ZUVA", reported);
    ASSERT_GT(ledger, 0);

    const qint64 backend = user().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    const std::unique_ptr<ZuvaStore> second = openProgram();
    listener.progress = [&](int done, int) {
        // The first of the two is written, nothing of them committed; waits until the session is gone.
        if (done != 1)
            return;
        EXPECT_TRUE(
            second->user().scalar(QStringLiteral("SELECT pg_terminate_backend(CAST(? AS integer), 10000)"), {backend}).toBool());
    };
    const BatchCalculation::Outcome outcome = batch.run({open1, open2}, listener);

    EXPECT_EQ(outcome.stop, BatchCalculation::Stop::Storage);
    EXPECT_EQ(outcome.stopMessage, StorageError(StorageError::Kind::ConnectionLost, user().filePath()).what());
    EXPECT_TRUE(outcome.stored.empty());
    EXPECT_EQ(told, std::vector<std::int64_t>{reported});
    EXPECT_EQ(user().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong() == backend, false)
        << "a new session after the old one was ended";

    SqlDatabase &seen = second->user();
    EXPECT_EQ(rows(seen, "Auswertung", "ZUVA", reported), ledger);
    EXPECT_EQ(rows(seen, "bWvB", "ZUVA", reported), 20);
    for (const qint64 id : {open1, open2}) {
        SCOPED_TRACE(id);
        for (const char *table : {"Auswertung", "bBvB", "bWvB"})
            EXPECT_EQ(rows(seen, table, "ZUVA", id), 0) << table;
        EXPECT_EQ(seen.scalar(QStringLiteral("SELECT \"Bezugsjahr\" FROM \"ZUVA\" WHERE \"ID\" = ?"), {id}).toLongLong(), 0);
    }
    EXPECT_EQ(rows(seen, "gBvB", "PG", Bergdorf), 0);

    // The statements of the run prepared on the old session are prepared anew.
    listener.progress = nullptr;
    EXPECT_EQ(batch.run({open1, open2}, listener).stop, BatchCalculation::Stop::None);
    for (const qint64 id : {open1, open2})
        EXPECT_EQ(rows(seen, "bWvB", "ZUVA", id), 20) << id;
}

// Another program's run holds the next dataset of a batch: the batch commits what it has (and
// reports it), then waits for that dataset holding no lock. So the other program may in turn wait
// for a dataset of the batch without the two waiting for each other in a circle (the server would
// end one of them with a deadlock).
TEST_F(OnServer, BatchMeetingAnotherRunsLockCommitsWhatItHasAndWaits)
{
    const qint64 first = addDataset(Althofen, QStringLiteral("erster"));
    const qint64 next = addDataset(Bergdorf, QStringLiteral("nächster"));
    SqlDatabase &other = user();
    RunLocks otherRun(other);
    std::optional<WriteTransaction> holding(std::in_place, other);
    ASSERT_TRUE(otherRun.dataset(next));

    std::vector<std::vector<std::int64_t>> commits;
    BatchCalculation::Outcome outcome;
    std::promise<void> firstCommit;
    std::thread program([&] {
        try {
            const std::unique_ptr<ZuvaStore> store = openProgram();
            SqlMasterData master(store->master());
            BatchCalculation::Listener listener;
            listener.committed = [&](const std::vector<BatchCalculation::Stored> &stored) {
                std::vector<std::int64_t> ids;
                for (const BatchCalculation::Stored &dataset : stored)
                    ids.push_back(dataset.id);
                commits.push_back(ids);
                if (commits.size() == 1)
                    firstCommit.set_value();
            };
            outcome = BatchCalculation(store->user(), master).run({first, next}, listener);
        } catch (const std::exception &error) {
            outcome.stopMessage = error.what();
        }
    });

    const bool committedFirst = firstCommit.get_future().wait_for(5s) == std::future_status::ready;
    EXPECT_TRUE(committedFirst) << "Der Lauf wartet, ohne zu speichern, was er hat.";
    if (committedFirst) {
        // The other run now waits for the batch's first dataset as well (a lock object of its own
        // waits whatever the transaction holds).
        RunLocks more(other);
        EXPECT_TRUE(more.dataset(first));
    }
    holding->commit();
    holding.reset();
    program.join();

    EXPECT_EQ(outcome.stop, BatchCalculation::Stop::None) << outcome.stopMessage;
    EXPECT_EQ(outcome.stored, (std::vector<std::int64_t>{first, next}));
    EXPECT_EQ(commits, (std::vector<std::vector<std::int64_t>>{{first}, {next}}));
    EXPECT_EQ(rows(user(), "bWvB", "ZUVA", next), 20);
}

// A dataset deleted while another program calculates it: the delete waits for the run, and no
// result of the run stays behind without its dataset.
TEST_F(OnServer, DeleteWaitsForARunningCalculation)
{
    const qint64 id = addDataset(Althofen, QStringLiteral("gelöscht"));
    SqlMasterData master(m_first->master());
    std::promise<std::string> deleted;
    std::future<std::string> deleteDone = deleted.get_future();
    std::thread other;
    bool doneBeside = false;
    BatchCalculation::Listener listener;
    listener.progress = [&](int done, int) {
        if (done != 1)
            return;
        other = std::thread([&] {
            try {
                const std::unique_ptr<ZuvaStore> program = openProgram();
                DatasetRoutines::deleteDataset(program->user(), id);
                deleted.set_value("");
            } catch (const std::exception &error) {
                deleted.set_value(error.what());
            }
        });
        doneBeside = deleteDone.wait_for(1500ms) == std::future_status::ready;
    };
    const BatchCalculation::Outcome outcome = BatchCalculation(user(), master).run({id}, listener);
    ASSERT_TRUE(other.joinable());
    other.join();

    EXPECT_FALSE(doneBeside);
    EXPECT_EQ(deleteDone.get(), "");
    EXPECT_EQ(outcome.stored, std::vector<std::int64_t>{id}) << outcome.stopMessage;
    EXPECT_FALSE(column(id, QStringLiteral("ID")).isValid());
    for (const char *table : {"Auswertung", "bBvB", "bWvB", "Bebauung", "Besiedelung", "Sonderausgaben"})
        EXPECT_EQ(rows(user(), table, "ZUVA", id), 0) << table;
}

} // namespace
} // namespace zuva::test
