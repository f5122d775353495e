// The program's connection to a server: statements that run on both stores, values that come back
// to the last bit, and failures in the program's own words.

#include "DatabaseBusyError.h"
#include "PgConnection.h"
#include "PgTestDatabase.h"
#include "ServerCopy.h"
#include "ServerStatement.h"
#include "SqlDatabase.h"
#include "SqliteStatement.h"
#include "StorageError.h"
#include "WriteTransaction.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <stdexcept>

namespace zuva {
namespace {

constexpr std::chrono::seconds Wait(30);

LockWait waitOf(std::chrono::milliseconds limit)
{
    LockWait wait;
    wait.limit = limit;
    return wait;
}

std::unique_ptr<SqlDatabase> connect(const PgTestDatabase &database, SqlDatabase::Mode mode = SqlDatabase::Mode::ReadWrite)
{
    return SqlDatabase::connectServer(database.connection(), QStringLiteral("Testserver"), mode, waitOf(Wait));
}

TEST(ServerPlaceholders, BecomeNumberedOutsideQuotes)
{
    struct Case
    {
        const char *sql;
        const char *expected;
        int parameters;
    };
    const Case cases[] = {
        {"SELECT ?", "SELECT $1", 1},
        {"INSERT INTO t VALUES (?, ?, ?)", "INSERT INTO t VALUES ($1, $2, $3)", 3},
        // Numbered ones keep their number; a fixed value is bound once for many rows.
        {"VALUES (?1, ?2), (?1, ?3)", "VALUES ($1, $2), ($1, $3)", 3},
        {"SELECT '?', \"a?b\" FROM t WHERE x = ?", "SELECT '?', \"a?b\" FROM t WHERE x = $1", 1},
        {"SELECT 'it''s ?' || ?", "SELECT 'it''s ?' || $1", 1},
    };
    for (const Case &c : cases) {
        int parameters = -1;
        EXPECT_EQ(ServerStatement::serverPlaceholders(QString::fromUtf8(c.sql), parameters).toStdString(), c.expected);
        EXPECT_EQ(parameters, c.parameters) << c.sql;
    }
}

TEST(SqliteNames, DoubleQuotedWordIsAlwaysAName)
{
    // Without this a misspelt column in double quotes would compare with its own name as a string
    // and quietly find nothing.
    QTemporaryDir dir;
    SqlDatabase db(dir.filePath(QStringLiteral("t.db")), SqlDatabase::Mode::ReadWrite);
    db.exec(QStringLiteral("CREATE TABLE \"T\" (\"Jahr\" INTEGER)"));
    db.exec(QStringLiteral("INSERT INTO \"T\" VALUES (1)"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM \"T\" WHERE \"Jahr\" = 1")).toInt(), 1);
    EXPECT_THROW(db.scalar(QStringLiteral("SELECT count(*) FROM \"T\" WHERE \"Jahrr\" = 1")), ZuvaError);
    EXPECT_EQ(SqlDatabase::ident(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

class ServerDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PgTestDatabase::server())
            GTEST_SKIP() << PgTestDatabase::skipReason();
        m_database = std::make_unique<PgTestDatabase>();
        m_db = connect(*m_database);
        m_db->exec(QStringLiteral("CREATE TABLE \"Werte\" (\"Nr\" bigint, \"Zahl\" double precision, \"Text\" text)"));
    }

    std::unique_ptr<PgTestDatabase> m_database;
    std::unique_ptr<SqlDatabase> m_db;
};

TEST_F(ServerDatabase, ValuesComeBackToTheLastBitOnBothWaysOfBinding)
{
    const double doubles[] = {0.1,     1.0 / 3.0, 1e-310, 4.9406564584124654e-324, 1e308, -1.7976931348623157e308,
                              2.5e-17, 123456789.12345679};
    const qint64 integers[] = {0, -1, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    const QString texts[] = {QStringLiteral("Kostenträger „Gemeinde“"), QStringLiteral("it's"),
                             QStringLiteral("Tab\tund\nZeile\\"), QStringLiteral("")};

    // Qt's binding (the editor's saves) and the statements prepared on the server (the runs).
    SqliteStatement insert(*m_db, QStringLiteral("INSERT INTO \"Werte\" VALUES (?, ?, ?)"));
    int nr = 0;
    for (const double value : doubles) {
        m_db->exec(QStringLiteral("INSERT INTO \"Werte\" VALUES (?, ?, ?)"), {++nr, value, QString()});
        insert.bind(1, std::int64_t{++nr});
        insert.bind(2, value);
        insert.bindNull(3);
        insert.run();
    }
    for (const qint64 value : integers) {
        m_db->exec(QStringLiteral("INSERT INTO \"Werte\" (\"Nr\") VALUES (?)"), {value});
        ++nr;
    }
    for (const QString &text : texts) {
        m_db->exec(QStringLiteral("INSERT INTO \"Werte\" (\"Nr\", \"Text\") VALUES (?, ?)"), {++nr, text});
        const QByteArray utf8 = text.toUtf8();
        insert.bind(1, std::int64_t{++nr});
        insert.bindNull(2);
        insert.bindText(3, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
        insert.run();
    }

    // Read back both ways as well.
    int i = 0;
    QSqlQuery viaQt = m_db->exec(QStringLiteral("SELECT \"Zahl\" FROM \"Werte\" WHERE \"Zahl\" IS NOT NULL ORDER BY \"Nr\""));
    SqliteStatement viaServer(*m_db, QStringLiteral("SELECT \"Zahl\" FROM \"Werte\" WHERE \"Zahl\" IS NOT NULL ORDER BY \"Nr\""));
    while (SqlDatabase::next(viaQt)) {
        ASSERT_TRUE(viaServer.next());
        const double expected = doubles[i++ / 2];
        EXPECT_EQ(std::bit_cast<std::uint64_t>(viaQt.value(0).toDouble()), std::bit_cast<std::uint64_t>(expected))
            << expected;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(viaServer.real(0)), std::bit_cast<std::uint64_t>(expected)) << expected;
    }
    EXPECT_FALSE(viaServer.next());
    EXPECT_EQ(i, 2 * static_cast<int>(std::size(doubles)));

    QSqlQuery numbers = m_db->exec(QStringLiteral("SELECT \"Nr\" FROM \"Werte\" WHERE \"Zahl\" IS NULL AND \"Text\" IS NULL "
                                                  "ORDER BY \"Nr\" DESC"));
    QList<qint64> read;
    while (SqlDatabase::next(numbers))
        read << numbers.value(0).toLongLong();
    EXPECT_EQ(read.size(), 4);
    for (const qint64 value : integers)
        EXPECT_TRUE(read.contains(value)) << value;

    SqliteStatement textsBack(*m_db, QStringLiteral("SELECT \"Text\" FROM \"Werte\" WHERE \"Text\" IS NOT NULL ORDER BY \"Nr\""));
    i = 0;
    while (textsBack.next()) {
        EXPECT_EQ(QString::fromUtf8(textsBack.text(0).data(), static_cast<qsizetype>(textsBack.text(0).size())),
                  texts[i / 2]);
        ++i;
    }
    EXPECT_EQ(i, 2 * static_cast<int>(std::size(texts)));
}

// The results of a run go to the server by COPY in the binary form of each column's type.
TEST_F(ServerDatabase, CopiedRowsComeBackToTheLastBit)
{
    struct Row
    {
        qint64 nr;
        double zahl;
        const char *text;
    };
    const Row rows[] = {
        {0, 0.1, "Kostenträger „Gemeinde“"},
        {-1, -0.0, "Tab\tund\nZeile\\ und \r"},
        {std::numeric_limits<qint64>::max(), 4.9406564584124654e-324, ""},
        {std::numeric_limits<qint64>::min(), -1.7976931348623157e308, "it's"},
        {42, std::numeric_limits<double>::infinity(), "\\N"},
        {43, 1.0 / 3.0, "ß"},
    };
    ServerCopy copy(*m_db, QStringLiteral("Werte"), {{"Nr", "INTEGER"}, {"Zahl", "DOUBLE"}, {"Text", "TEXT"}});
    {
        WriteTransaction transaction(*m_db);
        for (const Row &row : rows) {
            copy.add(std::int64_t{row.nr});
            copy.add(row.zahl);
            copy.add(std::string_view(row.text));
            copy.endRow();
        }
        EXPECT_EQ(copy.rows(), static_cast<int>(std::size(rows)));
        copy.send();
        EXPECT_EQ(copy.rows(), 0);
        copy.send(); // nothing gathered: nothing sent
        transaction.commit();
    }

    std::vector<Row> byNumber(std::begin(rows), std::end(rows));
    std::sort(byNumber.begin(), byNumber.end(), [](const Row &a, const Row &b) { return a.nr < b.nr; });
    SqliteStatement back(*m_db, QStringLiteral("SELECT \"Nr\", \"Zahl\", \"Text\" FROM \"Werte\" ORDER BY \"Nr\""));
    for (const Row &row : byNumber) {
        ASSERT_TRUE(back.next());
        EXPECT_EQ(back.int64(0), row.nr);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back.real(1)), std::bit_cast<std::uint64_t>(row.zahl)) << row.zahl;
        EXPECT_EQ(back.text(2), std::string_view(row.text));
    }
    EXPECT_FALSE(back.next());

    // A value that is not of its column's type would arrive as other bytes, not as an error.
    EXPECT_THROW(copy.add(1.5), std::logic_error);
    copy.discard();
    copy.add(std::int64_t{1});
    EXPECT_THROW(copy.endRow(), std::logic_error);
}

TEST_F(ServerDatabase, TransactionsAndRowsFromTheServer)
{
    m_db->beginWrite();
    EXPECT_TRUE(m_db->inTransaction());
    QSqlQuery inserted = m_db->exec(QStringLiteral("INSERT INTO \"Werte\" (\"Nr\") VALUES (7) RETURNING \"Nr\""));
    EXPECT_EQ(SqlDatabase::returnedKey(inserted), 7);
    m_db->execQuietly("ROLLBACK");
    EXPECT_FALSE(m_db->inTransaction());
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM \"Werte\"")).toInt(), 0);

    EXPECT_TRUE(m_db->hasTable(QStringLiteral("Werte")));
    EXPECT_FALSE(m_db->hasTable(QStringLiteral("werte")));
    EXPECT_EQ(m_db->columns(QStringLiteral("Werte")), (QStringList{QStringLiteral("Nr"), QStringLiteral("Zahl"), QStringLiteral("Text")}));
}

TEST_F(ServerDatabase, FailuresAreNamedInTheProgramsWords)
{
    // A statement the server rejects: its message and the statement.
    try {
        m_db->exec(QStringLiteral("SELECT \"Fehlt\" FROM \"Werte\""));
        FAIL() << "no error";
    } catch (const StorageError &) {
        FAIL() << "a wrong statement is no storage failure";
    } catch (const ZuvaError &error) {
        EXPECT_NE(std::string(error.what()).find("Fehlt"), std::string::npos) << error.what();
    }

    // A session that may only read.
    const auto reading = connect(*m_database, SqlDatabase::Mode::ReadOnly);
    EXPECT_EQ(reading->scalar(QStringLiteral("SELECT count(*) FROM \"Werte\"")).toInt(), 0);
    try {
        reading->exec(QStringLiteral("INSERT INTO \"Werte\" (\"Nr\") VALUES (1)"));
        FAIL() << "no error";
    } catch (const StorageError &error) {
        EXPECT_EQ(error.kind(), StorageError::Kind::NotPermitted) << error.what();
        EXPECT_NE(std::string(error.what()).find("nur lesen"), std::string::npos) << error.what();
    }

    // A connection the server ends (a restart, an administrator) in the middle of a transaction.
    const qint64 pid = m_db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    m_db->beginWrite();
    m_db->exec(QStringLiteral("INSERT INTO \"Werte\" (\"Nr\") VALUES (1)"));
    PgConnection admin(m_database->connection(), Wait);
    admin.exec(QStringLiteral("SELECT pg_terminate_backend($1)"), {QByteArray::number(pid)});
    try {
        SqliteStatement insert(*m_db, QStringLiteral("INSERT INTO \"Werte\" (\"Nr\") VALUES (?)"));
        insert.bind(1, std::int64_t{2});
        insert.run();
        m_db->execDirect("COMMIT");
        FAIL() << "no error";
    } catch (const StorageError &error) {
        EXPECT_EQ(error.kind(), StorageError::Kind::ConnectionLost) << error.what();
    }
    EXPECT_EQ(admin.scalar(QStringLiteral("SELECT count(*) FROM \"Werte\"")), "0");

    // Once the program has let go of the lost transaction, the next statement runs on a new session,
    // and a statement prepared on the old one is prepared again.
    m_db->execQuietly("ROLLBACK");
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM \"Werte\"")).toInt(), 0);
    EXPECT_NE(m_db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong(), pid);
    SqliteStatement count(*m_db, QStringLiteral("SELECT count(*) FROM \"Werte\""));
    // Waits until the sessions are gone, as after a restart of the server.
    admin.exec(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                              "WHERE pid <> pg_backend_pid() AND datname = current_database()"));
    // The end is noticed before the next statement runs, so it runs on a new session at once.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT 1")).toInt(), 1);
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.int64(0), 0);
}

TEST(ServerConnection, UnreachableServerIsBusyAfterTheWait)
{
    QTemporaryDir nowhere;
    const auto start = std::chrono::steady_clock::now();
    try {
        SqlDatabase::connectServer(QStringLiteral("host=%1 dbname=zuva").arg(nowhere.path()), QStringLiteral("Nirgends"),
                                   SqlDatabase::Mode::ReadWrite, waitOf(std::chrono::milliseconds(300)));
        FAIL() << "no error";
    } catch (const DatabaseBusyError &error) {
        EXPECT_NE(std::string(error.what()).find("nicht erreichbar"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("Nirgends"), std::string::npos) << error.what();
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

} // namespace
} // namespace zuva
