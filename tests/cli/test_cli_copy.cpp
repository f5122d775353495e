#include "CliArguments.h"
#include "PgTestDatabase.h"
#include "StoreFixture.h"
#include "WriteProtection.h"

#include <QProcess>
#include <QSqlRecord>

#include <bit>

namespace zuva::test {
namespace {

TEST(CliCopyArguments, WrongCopyLinesAreRefused)
{
    const QString from = QStringLiteral("--from");
    const QString to = QStringLiteral("--to");
    const QString copy = QStringLiteral("copy");
    const QStringList wrong[] = {
        {copy},
        {copy, from, QStringLiteral("a")},
        {copy, to, QStringLiteral("b")},
        {copy, from, QStringLiteral("a"), to},
        {copy, from, QStringLiteral("a"), to, QStringLiteral("b"), QStringLiteral("--dir"), QStringLiteral("c")},
        {copy, from, QStringLiteral("a"), to, QStringLiteral("b"), QStringLiteral("--all")},
        {copy, from, QStringLiteral("a"), to, QStringLiteral("b"), QStringLiteral("--id"), QStringLiteral("1")},
        {QStringLiteral("check"), QStringLiteral("--replace")},
        {QStringLiteral("calc"), QStringLiteral("--all"), from, QStringLiteral("a")},
    };
    for (const QStringList &arguments : wrong) {
        QString error;
        EXPECT_FALSE(parseCliArguments(arguments, error)) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    QString error;
    const auto parsed = parseCliArguments({copy, from, QStringLiteral("/a"), to, QStringLiteral("host=s dbname=z"),
                                           QStringLiteral("--replace"), QStringLiteral("--wait"), QStringLiteral("4")},
                                          error);
    ASSERT_TRUE(parsed) << error.toStdString();
    EXPECT_EQ(parsed->from, QStringLiteral("/a"));
    EXPECT_EQ(parsed->to, QStringLiteral("host=s dbname=z"));
    EXPECT_TRUE(parsed->replace);
    EXPECT_EQ(parsed->wait, std::chrono::seconds(4));
}

// Runs the real zuva-cli copy as a script would.
class CliCopy : public StoreFixture
{
protected:
    struct Result
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    Result cli(const QStringList &arguments)
    {
        m_store.reset(); // the tool opens the files itself
        QProcess process;
        process.start(QStringLiteral(ZUVA_BIN_DIR "/zuva-cli"), arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Every row of every result and input table of a user file, doubles as their bits, in the order
    // they were written; with `byDataset` the results dataset by dataset (municipality by
    // municipality), each in the order written, as the program reads them.
    static QStringList rows(const QString &userFile, bool byDataset = false)
    {
        SqlDatabase db(userFile, SqlDatabase::Mode::ReadOnly);
        QStringList lines;
        for (const char *table : {"ZUVA", "Bebauung", "Besiedelung", "Sonderausgaben", "Auswertung", "bBvB", "gBvB", "bWvB"}) {
            const QString name = QString::fromLatin1(table);
            const bool result = name == QLatin1String("Auswertung") || name.endsWith(QLatin1String("vB"));
            const QString key = !byDataset || !result        ? QString()
                                : name == QLatin1String("gBvB") ? QStringLiteral("[PG], ")
                                                                : QStringLiteral("[ZUVA], ");
            QSqlQuery query = db.exec(QStringLiteral("SELECT * FROM [%1] ORDER BY %2rowid").arg(name, key));
            while (SqlDatabase::next(query)) {
                QStringList values{QString::fromLatin1(table)};
                for (int column = 0; column < query.record().count(); ++column) {
                    const QVariant value = query.value(column);
                    values << (value.typeId() == QMetaType::Double
                                   ? QString::number(std::bit_cast<quint64>(value.toDouble()), 16)
                                   : value.toString());
                }
                lines << values.join(QLatin1Char('\t'));
            }
        }
        return lines;
    }
};

TEST_F(CliCopy, UnreachableServerExitsBusyAfterTheWait)
{
    store(); // the source: a user file without datasets
    // A socket folder without a server: nothing answers.
    const Result result = cli({QStringLiteral("copy"), QStringLiteral("--from"), folder(), QStringLiteral("--to"),
                               QStringLiteral("host=%1 dbname=zuva").arg(folder()), QStringLiteral("--wait"),
                               QStringLiteral("0")});
    EXPECT_EQ(result.exitCode, 3) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("nicht erreichbar"))) << result.err.toStdString();
}

TEST_F(CliCopy, PasswordInTheAddressIsRefusedWithoutShowingIt)
{
    store();
    const Result result = cli({QStringLiteral("copy"), QStringLiteral("--from"), folder(), QStringLiteral("--to"),
                               QStringLiteral("postgresql://anna:geheim@planung/zuva")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("~/.pgpass"))) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(QStringLiteral("geheim"))) << result.err.toStdString();
}

// A backup on read-only media is copied as it is; nothing is written into it.
TEST_F(CliCopy, WriteProtectedSourceIsRead)
{
    addDataset(QStringLiteral("Nord"));
    ASSERT_EQ(cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--all")}).exitCode, 0);
    const QStringList expected = rows(path("ZUVA_User.db"));
    const WriteProtection protection(path("ZUVA_User.db"));
    if (!protection.active())
        GTEST_SKIP() << "Diese Datei lässt sich hier nicht schreibschützen.";
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    const Result copied = cli({QStringLiteral("copy"), QStringLiteral("--from"), folder(), QStringLiteral("--to"),
                               target.path()});
    ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    EXPECT_EQ(rows(target.filePath(QStringLiteral("ZUVA_User.db"))), expected);
}

// A calculated store to the server and back into a new folder: the same rows to the last bit;
// a second copy onto the filled server is refused, with --replace it is done.
TEST_F(CliCopy, CalculatedStoreThroughTheServerAndBack)
{
    if (!PgTestDatabase::server())
        GTEST_SKIP() << PgTestDatabase::skipReason();
    addDataset(QStringLiteral("Nord"));
    addDataset(QStringLiteral("Süd"));
    ASSERT_EQ(cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--all")}).exitCode, 0);
    const QStringList expected = rows(path("ZUVA_User.db"));
    ASSERT_GT(expected.size(), 100);

    PgTestDatabase server;
    const Result there = cli({QStringLiteral("copy"), QStringLiteral("--from"), folder(), QStringLiteral("--to"),
                              server.connection()});
    ASSERT_EQ(there.exitCode, 0) << there.err.toStdString();
    EXPECT_TRUE(there.out.startsWith(QStringLiteral("Tabelle\tZeilen\nZUVA\t2\n"))) << there.out.toStdString();

    const Result again = cli({QStringLiteral("copy"), QStringLiteral("--from"), folder(), QStringLiteral("--to"),
                              server.connection()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("--replace"))) << again.err.toStdString();
    EXPECT_EQ(cli({QStringLiteral("copy"), QStringLiteral("--from"), folder(), QStringLiteral("--to"),
                   server.connection(), QStringLiteral("--replace")})
                  .exitCode,
              0);

    QTemporaryDir back;
    ASSERT_TRUE(back.isValid());
    const Result home = cli({QStringLiteral("copy"), QStringLiteral("--from"), server.connection(), QStringLiteral("--to"),
                             back.path()});
    ASSERT_EQ(home.exitCode, 0) << home.err.toStdString();
    EXPECT_EQ(home.out, there.out);
    EXPECT_EQ(rows(back.filePath(QStringLiteral("ZUVA_User.db"))), expected);
}

// Calculated on the server and copied back: the same rows as the calculation in the folder, to the
// last bit, each dataset's in the same order; the server's results read by zuva-cli export are the
// folder's too. Enough datasets of two municipalities for the server's run to use both lanes,
// which store the datasets in another order than the folder's one.
TEST_F(CliCopy, CalculatedOnTheServerEqualsTheFolderBitForBit)
{
    if (!PgTestDatabase::server())
        GTEST_SKIP() << PgTestDatabase::skipReason();
    const qint64 nord = addDataset(QStringLiteral("Nord"));
    addDataset(QStringLiteral("Süd"));
    const qint64 west = addDataset(QStringLiteral("West"));
    // A second municipality, a special expenditure with awkward text, an own-funds share: more rows
    // of different kinds.
    store().user().exec(QStringLiteral("UPDATE \"ZUVA\" SET \"PG\" = 2, \"PG_Name\" = 'Bergdorf', \"fiEigAntErKanal\" = 55 "
                                       "WHERE \"ID\" = ?"),
                        {west});
    for (int i = 0; i < 15; ++i) {
        const qint64 id = addDataset(QStringLiteral("Gebiet %1").arg(i));
        store().user().exec(QStringLiteral("UPDATE \"ZUVA\" SET \"PG\" = ?, \"bgFlBaulandNetto\" = ? WHERE \"ID\" = ?"),
                            {i % 3 == 0 ? 2 : 1, 18000 + 400 * i, id});
    }
    store().user().exec(QStringLiteral("INSERT INTO \"Sonderausgaben\" (\"ZUVA\", \"Jahr\", \"Typ\", \"Bezeichnung\", "
                                       "\"Kostenträger\", \"Ausgabe\") VALUES (?, 3, 'Kanal', ?, 'Land', 1234.56)"),
                        {nord, QStringLiteral("Becken \\ Süd\tneu")});

    PgTestDatabase server;
    ASSERT_EQ(cli({QStringLiteral("copy"), QStringLiteral("--from"), folder(), QStringLiteral("--to"), server.connection()})
                  .exitCode,
              0);
    const Result here = cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--all")});
    ASSERT_EQ(here.exitCode, 0) << here.out.toStdString();
    const Result there = cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--db"),
                              server.connection(), QStringLiteral("--all")});
    ASSERT_EQ(there.exitCode, 0) << there.out.toStdString() << there.err.toStdString();
    // The same report but for the seconds taken, in the order the datasets were stored.
    const auto report = [](const QString &out) {
        QStringList lines = out.section(QLatin1Char('('), 0, -2).split(QLatin1Char('\n'));
        lines.sort();
        return lines;
    };
    EXPECT_EQ(report(here.out), report(there.out));

    const QStringList expected = rows(path("ZUVA_User.db"), true);
    ASSERT_GT(expected.size(), 18 * 1920);
    QTemporaryDir back;
    ASSERT_TRUE(back.isValid());
    const Result home = cli({QStringLiteral("copy"), QStringLiteral("--from"), server.connection(), QStringLiteral("--to"),
                             back.path()});
    ASSERT_EQ(home.exitCode, 0) << home.err.toStdString();
    EXPECT_EQ(rows(back.filePath(QStringLiteral("ZUVA_User.db")), true), expected);

    for (const char *table : {"Auswertung", "bBvB", "bWvB"}) {
        SCOPED_TRACE(table);
        const QStringList exportNord = {QStringLiteral("export"), QStringLiteral("--dir"), folder(), QStringLiteral("--id"),
                                        QString::number(nord), QStringLiteral("--table"), QString::fromLatin1(table)};
        const Result fromFolder = cli(exportNord);
        const Result fromServer = cli(exportNord + QStringList{QStringLiteral("--db"), server.connection()});
        ASSERT_EQ(fromServer.exitCode, 0) << fromServer.err.toStdString();
        EXPECT_EQ(fromServer.out, fromFolder.out);
    }
}

} // namespace
} // namespace zuva::test
