#include "PgConnection.h"
#include "PgTestDatabase.h"
#include "SqlDatabase.h"
#include "StoreCopy.h"
#include "UserSchema.h"

#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace zuva {
namespace {

constexpr std::chrono::seconds Wait(30);

// Doubles that a text round trip with too few digits, a float4 or a flush-to-zero would change.
const double AwkwardDoubles[] = {0.1,
                                 1.0 / 3.0,
                                 1e-310, // subnormal
                                 -0.0,
                                 1e308,
                                 -1.7976931348623157e308,
                                 4.9406564584124654e-324,
                                 123456789.12345679,
                                 std::numeric_limits<double>::infinity()};

// Every value of every user table in table order, doubles as their bits, so that equal lists mean
// the same rows to the last bit.
QStringList contents(SqlDatabase &db)
{
    QStringList lines;
    for (const TableLayout &table : userTableLayouts()) {
        QSqlQuery query = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(SqlDatabase::ident(table.name)));
        while (SqlDatabase::next(query)) {
            QStringList values;
            for (int column = 0; column < query.record().count(); ++column) {
                const QVariant value = query.value(column);
                if (value.isNull())
                    values << QStringLiteral("NULL");
                else if (value.typeId() == QMetaType::Double)
                    values << QStringLiteral("d:%1").arg(std::bit_cast<quint64>(value.toDouble()), 16, 16, QLatin1Char('0'));
                else
                    values << QStringLiteral("%1:%2").arg(QString::fromLatin1(value.typeName()), value.toString());
            }
            lines << table.name + QLatin1Char('\t') + values.join(QLatin1Char('\t'));
        }
    }
    return lines;
}

// A user file with two datasets, child rows, results and a municipality forecast holding awkward
// values, texts with umlauts and quotes, NULLs, large integers and a gap in the IDs.
void fill(SqlDatabase &db)
{
    UserSchema::ensure(db);
    db.exec(QStringLiteral("INSERT INTO [ZUVA] ([ID], [PG], [PG_Name], [Beschreibung], [Projekt], [gsHebesatz], "
                           "[bgWandstärke], [ifLfmNahwärme]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {qint64(3), qint64(40101), QStringLiteral("Großgmain"), QStringLiteral("Süd \"Hang\"; 'Ost'"), QVariant(),
             0.1, -0.0, qint64(1) << 62});
    db.exec(QStringLiteral("INSERT INTO [ZUVA] ([ID], [PG], [PG_Name], [gsHebesatz]) VALUES (?, ?, ?, ?)"),
            {qint64(17), qint64(40102), QStringLiteral("Straßwalchen"), 1e-310});
    db.exec(QStringLiteral("INSERT INTO [Bebauung] ([ID], [ZUVA], [bbTyp], [bbBauklasse], [bbAnteil]) VALUES (?, ?, ?, ?, ?)"),
            {qint64(5), qint64(3), QStringLiteral("EFHg"), QStringLiteral("I"), qint64(60)});
    db.exec(QStringLiteral("INSERT INTO [Besiedelung] ([ID], [ZUVA], [Jahr], [EFHg], [GWB]) VALUES (?, ?, ?, ?, ?)"),
            {qint64(9), qint64(3), qint64(1), 2.5, 1e308});
    db.exec(QStringLiteral("INSERT INTO [Sonderausgaben] ([ZUVA], [Jahr], [Typ], [Bezeichnung], [Kostenträger], "
                           "[Ausgabe]) VALUES (?, ?, ?, ?, ?, ?)"),
            {qint64(3), qint64(2), QStringLiteral("Kindergarten"), QStringLiteral("Zubau ½ Gruppe"),
             QStringLiteral("Gemeinde"), 1.0 / 3.0});
    int year = 0;
    for (const double value : AwkwardDoubles) {
        ++year;
        db.exec(QStringLiteral("INSERT INTO [Auswertung] ([ZUVA], [Jahr], [Typ], [Bezeichnung], [Kostenträger], "
                               "[Einnahme], [Ausgabe]) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {qint64(3), qint64(year), QStringLiteral("öffentliches Gut"), QStringLiteral("Erhaltung Straße"),
                 QStringLiteral("Land"), value, -value});
        db.exec(QStringLiteral("INSERT INTO [bBvB] ([ZUVA], [Alter], [Jahr], [Bewohner]) VALUES (?, ?, ?, ?)"),
                {qint64(17), qint64(year), qint64(1), value});
        db.exec(QStringLiteral("INSERT INTO [gBvB] ([PG], [Alter], [Jahr], [Bewohner]) VALUES (?, ?, ?, ?)"),
                {qint64(40101), qint64(year), qint64(2), value});
    }
    db.exec(QStringLiteral("INSERT INTO [bWvB] ([ZUVA], [Jahr], [EFHg]) VALUES (?, ?, ?)"), {qint64(3), qint64(1), 0.7});
}

enum class Kind { File, Server };

// A store of either kind that lives as long as the test.
class TestStore
{
public:
    explicit TestStore(Kind kind) : m_kind(kind)
    {
        if (kind == Kind::Server)
            m_server = std::make_unique<PgTestDatabase>();
    }
    QString location() const { return m_kind == Kind::File ? m_folder.path() : m_server->connection(); }
    QString userFile() const { return m_folder.filePath(QStringLiteral("ZUVA_User.db")); }

private:
    Kind m_kind;
    QTemporaryDir m_folder;
    std::unique_ptr<PgTestDatabase> m_server;
};

std::vector<CopiedTable> copy(const QString &from, const QString &to, bool replace = false)
{
    const std::unique_ptr<CopyEndpoint> source = openCopyEndpoint(from, false, Wait);
    const std::unique_ptr<CopyEndpoint> target = openCopyEndpoint(to, true, Wait);
    return copyStore(*source, *target, replace);
}

class StoreCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PgTestDatabase::server())
            GTEST_SKIP() << PgTestDatabase::skipReason();
    }
};

TEST(StoreCopyLocation, ServerOrFolder)
{
    struct Case
    {
        const char *location;
        bool server;
    };
    const Case cases[] = {
        {"postgresql://planung/zuva", true}, {"postgres://planung/zuva", true}, {"host=/tmp dbname=zuva", true},
        {" dbname=zuva", true},              {"/srv/zuva", false},              {"daten/host=x", false},
        {"C:\\ZUVA", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(namesServer(QString::fromUtf8(c.location)), c.server) << c.location;
}

// Through every pair of store kinds and back into a file: the same rows in the same order, every
// value to the last bit, IDs kept; the report counts the rows of each table.
TEST_F(StoreCopyTest, EveryValueSurvivesEveryPairOfBackends)
{
    QTemporaryDir sourceFolder;
    ASSERT_TRUE(sourceFolder.isValid());
    QStringList expected;
    {
        SqlDatabase source(sourceFolder.filePath(QStringLiteral("ZUVA_User.db")), SqlDatabase::Mode::ReadWrite);
        fill(source);
        expected = contents(source);
    }
    ASSERT_EQ(expected.size(), 2 + 1 + 1 + 1 + 3 * int(std::size(AwkwardDoubles)) + 1);

    const std::pair<Kind, Kind> pairs[] = {
        {Kind::File, Kind::File}, {Kind::File, Kind::Server}, {Kind::Server, Kind::File}, {Kind::Server, Kind::Server}};
    for (const auto &[fromKind, toKind] : pairs) {
        SCOPED_TRACE(testing::Message() << "von " << (fromKind == Kind::File ? "Datei" : "Server") << " nach "
                                        << (toKind == Kind::File ? "Datei" : "Server"));
        TestStore from(fromKind);
        TestStore to(toKind);
        TestStore back(Kind::File);
        QString fromLocation = sourceFolder.path();
        if (fromKind == Kind::Server) {
            copy(sourceFolder.path(), from.location());
            fromLocation = from.location();
        }
        const std::vector<CopiedTable> report = copy(fromLocation, to.location());
        ASSERT_EQ(report.size(), userTableLayouts().size());
        EXPECT_EQ(report.front().table, QStringLiteral("ZUVA"));
        EXPECT_EQ(report.front().rows, 2);
        EXPECT_EQ(report.at(4).table, QStringLiteral("Auswertung"));
        EXPECT_EQ(report.at(4).rows, qint64(std::size(AwkwardDoubles)));

        copy(to.location(), back.location());
        SqlDatabase result(back.userFile(), SqlDatabase::Mode::ReadWrite);
        EXPECT_EQ(contents(result), expected);
    }
}

TEST_F(StoreCopyTest, FilledTargetIsRefusedUnlessReplaced)
{
    TestStore source(Kind::File);
    {
        SqlDatabase db(source.userFile(), SqlDatabase::Mode::ReadWrite);
        fill(db);
    }
    TestStore target(Kind::Server);
    copy(source.location(), target.location());
    PgConnection server(target.location(), Wait);
    // A dataset made on the server after the copy is numbered above the copied ones.
    server.exec(QStringLiteral("INSERT INTO \"ZUVA\" (\"PG_Name\") VALUES ($1)"), {QByteArray("Neu")});
    EXPECT_EQ(server.scalar(QStringLiteral("SELECT max(\"ID\") FROM \"ZUVA\"")), QByteArray("18"));

    EXPECT_THROW(copy(source.location(), target.location()), TargetNotEmptyError);
    EXPECT_EQ(server.scalar(QStringLiteral("SELECT count(*) FROM \"ZUVA\"")), QByteArray("3")) << "nothing changed";

    const std::vector<CopiedTable> report = copy(source.location(), target.location(), true);
    EXPECT_EQ(report.front().rows, 2);
    EXPECT_EQ(server.scalar(QStringLiteral("SELECT count(*) FROM \"ZUVA\"")), QByteArray("2"));
    EXPECT_EQ(server.scalar(QStringLiteral("SELECT count(*) FROM \"ZUVA\" WHERE \"PG_Name\" = $1"), {QByteArray("Neu")}),
              QByteArray("0"));
}

// The refusal says how many datasets the target holds, in words that fit the number.
TEST(StoreCopyRefusal, CountsTheTargetsDatasets)
{
    struct Case
    {
        int datasets;
        const char *expected;
    };
    const Case cases[] = {{1, "(1 Datensatz, "}, {2, "(2 Datensätze, "}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.datasets);
        TestStore source(Kind::File);
        {
            SqlDatabase db(source.userFile(), SqlDatabase::Mode::ReadWrite);
            fill(db);
        }
        TestStore target(Kind::File);
        {
            SqlDatabase db(target.userFile(), SqlDatabase::Mode::ReadWrite);
            UserSchema::ensure(db);
            for (int i = 0; i < c.datasets; ++i)
                db.exec(QStringLiteral("INSERT INTO \"ZUVA\" (\"PG_Name\") VALUES (?)"), {QStringLiteral("Ziel")});
        }
        try {
            copy(source.location(), target.location());
            ADD_FAILURE() << "no refusal";
        } catch (const TargetNotEmptyError &error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
}

// A value the server cannot take (text in a number column, which SQLite keeps) stops the copy
// with the server's message, and the target keeps what it held: one transaction.
TEST_F(StoreCopyTest, FailureLeavesTheTargetAsItWas)
{
    TestStore source(Kind::File);
    {
        SqlDatabase db(source.userFile(), SqlDatabase::Mode::ReadWrite);
        fill(db);
    }
    TestStore target(Kind::Server);
    copy(source.location(), target.location());
    PgConnection server(target.location(), Wait);
    const QByteArray before = server.scalar(QStringLiteral("SELECT count(*) FROM \"Auswertung\""));
    {
        SqlDatabase db(source.userFile(), SqlDatabase::Mode::ReadWrite);
        db.exec(QStringLiteral("UPDATE [bWvB] SET [EFHg] = ?"), {QStringLiteral("viel")});
        db.exec(QStringLiteral("INSERT INTO [Auswertung] ([ZUVA], [Jahr]) VALUES (?, ?)"), {qint64(17), qint64(1)});
    }
    try {
        copy(source.location(), target.location(), true);
        FAIL() << "copied a text into a number column";
    } catch (const ZuvaError &error) {
        EXPECT_NE(std::string(error.what()).find("viel"), std::string::npos) << error.what();
    }
    EXPECT_EQ(server.scalar(QStringLiteral("SELECT count(*) FROM \"Auswertung\"")), before);
    EXPECT_EQ(server.scalar(QStringLiteral("SELECT count(*) FROM \"ZUVA\"")), QByteArray("2"));
}

TEST(StoreCopyServer, UnreachableServerIsBusyAfterTheWait)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A socket folder without a server: nothing answers.
    const QString nowhere = QStringLiteral("host=%1 dbname=zuva connect_timeout=2").arg(folder.path());
    EXPECT_THROW(openCopyEndpoint(nowhere, true, std::chrono::milliseconds(300)), ServerBusyError);
}

} // namespace
} // namespace zuva
