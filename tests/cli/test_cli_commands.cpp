#include "LockHolder.h"
#include "StoreFixture.h"

#include <QProcess>

namespace zuva::test {
namespace {

// Runs the real zuva-cli as a script would, with the user data in the folder or on the server.
class CliCommands : public BackendFixture
{
protected:
    struct Result
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    Result cli(QStringList arguments)
    {
        m_store.reset(); // the tool opens the files itself
        arguments << dbArguments();
        QProcess process;
        process.start(QStringLiteral(ZUVA_BIN_DIR "/zuva-cli"), arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
};

TEST_P(CliCommands, CalcReportsEachDatasetAndFailsOnlyTheBrokenOne)
{
    const qint64 good = addDataset();
    const qint64 broken = addDataset();
    store().user().exec(QStringLiteral("UPDATE \"ZUVA\" SET \"bgNutzFl_GWB\" = 0 WHERE \"ID\" = ?"), {broken});
    const qint64 alsoGood = addDataset();

    const Result all = cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--all")});
    EXPECT_EQ(all.exitCode, 1);
    EXPECT_TRUE(all.out.contains(QStringLiteral("Datensatz %1: berechnet").arg(good))) << all.out.toStdString();
    EXPECT_TRUE(all.out.contains(QStringLiteral("Datensatz %1: FEHLER").arg(broken))) << all.out.toStdString();
    EXPECT_TRUE(all.out.contains(QStringLiteral("bgNutzFl_GWB")));
    EXPECT_TRUE(all.out.contains(QStringLiteral("2 Datensätze berechnet, 1 fehlgeschlagen")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"bWvB\" WHERE \"ZUVA\" = ?"), {alsoGood}), 20);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"bWvB\" WHERE \"ZUVA\" = ?"), {broken}), 0);

    const Result one = cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--id"),
                            QString::number(good)});
    EXPECT_EQ(one.exitCode, 0) << one.out.toStdString();
}

TEST_P(CliCommands, ExportWritesAHeaderAndEveryRow)
{
    const qint64 id = addDataset();
    cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--id"), QString::number(id)});
    const struct { const char *table; qint64 rows; QString header; } faelle[] = {
        {"Auswertung", count(QStringLiteral("SELECT count(*) FROM \"Auswertung\"")),
         QStringLiteral("ZUVA\tJahr\tTyp\tBezeichnung\tKostenträger\tEinnahme\tAusgabe")},
        {"bBvB", 1920, QStringLiteral("ZUVA\tAlter\tJahr\tBewohner")},
        {"bWvB", 20, QStringLiteral("ZUVA\tJahr\tEFHg\tEFHk\tRHg\tRHk\tGWB")},
    };
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.table);
        const Result exported = cli({QStringLiteral("export"), QStringLiteral("--dir"), folder(), QStringLiteral("--id"),
                                     QString::number(id), QStringLiteral("--table"), QString::fromLatin1(fall.table)});
        EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        const QStringList lines = exported.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), fall.header);
        EXPECT_EQ(lines.size() - 1, fall.rows);
    }
    const Result missing = cli({QStringLiteral("export"), QStringLiteral("--dir"), folder(), QStringLiteral("--id"),
                                QStringLiteral("4711")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("4711")));
}

TEST_P(CliCommands, CheckAndUsage)
{
    const Result check = cli({QStringLiteral("check"), QStringLiteral("--dir"), folder()});
    EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
    // A server keeps its files sound itself; there the check is that it answers.
    EXPECT_TRUE(check.out.contains(onServer() ? QStringLiteral("Benutzerdatenbank: Server antwortet")
                                              : QStringLiteral("Benutzerdatenbank: Integritätsprüfung in Ordnung")))
        << check.out.toStdString();
    EXPECT_TRUE(check.out.contains(QStringLiteral("Stammdatenbank: Integritätsprüfung in Ordnung")));

    const Result usage = cli({QStringLiteral("calc"), QStringLiteral("--dir")});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_TRUE(usage.err.contains(QStringLiteral("Aufruf:")));

    const Result noMaster = cli({QStringLiteral("check"), QStringLiteral("--dir"), folder() + QStringLiteral("/leer")});
    EXPECT_EQ(noMaster.exitCode, 1);
    EXPECT_TRUE(noMaster.err.contains(QStringLiteral("ZUVA_Master.db")));
}

// A master whose tables the calculation reads are empty would calculate zeros without a word:
// check names each empty or missing one and fails; a calculation names an empty Auswertung_Typen.
TEST_P(CliCommands, EmptyMasterTablesAreNamed)
{
    const qint64 id = addDataset();
    masterSql({QStringLiteral("DELETE FROM [Auswertung_Typen]"), QStringLiteral("DELETE FROM [BvB]"),
               QStringLiteral("DROP TABLE [Umlage_QVKAS]")});
    const Result check = cli({QStringLiteral("check"), QStringLiteral("--dir"), folder()});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.out.contains(QStringLiteral("Stammdatenbank: Integritätsprüfung in Ordnung")));
    const QStringList named = check.out.split(QLatin1Char('\n')).filter(QStringLiteral("Stammdatenbank: Tabelle"));
    EXPECT_EQ(named, (QStringList{QStringLiteral("Stammdatenbank: Tabelle Auswertung_Typen ist leer (die Berechnung liest sie)"),
                                  QStringLiteral("Stammdatenbank: Tabelle BvB ist leer (die Berechnung liest sie)"),
                                  QStringLiteral("Stammdatenbank: Tabelle Umlage_QVKAS fehlt (die Berechnung liest sie)")}))
        << check.out.toStdString();

    masterSql({QStringLiteral("CREATE TABLE [Umlage_QVKAS] ([PG] INTEGER)")});
    const Result calc = cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--id"),
                             QString::number(id)});
    EXPECT_EQ(calc.exitCode, 1);
    EXPECT_TRUE(calc.out.contains(QStringLiteral("Datensatz %1: FEHLER: Die Tabelle Auswertung_Typen der Stammdatenbank "
                                                 "ist leer")
                                      .arg(id)))
        << calc.out.toStdString();
}

// Another program holds what the run must write (the file's write lock; on a server the dataset's
// row) longer than --wait allows: status 3, the store named, nothing reported as calculated and
// the previous results kept. A server that does not answer within the wait is the same.
TEST_P(CliCommands, BusyStoreBeyondTheWaitExitsWithThree)
{
    const qint64 id = addDataset();
    ASSERT_EQ(cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--id"), QString::number(id)})
                  .exitCode,
              0);
    const qint64 before = count(QStringLiteral("SELECT count(*) FROM \"Auswertung\" WHERE \"ZUVA\" = ?"), {id});
    ASSERT_GT(before, 0);
    const QStringList calcWaitingOneSecond = {QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--all"),
                                              QStringLiteral("--wait"), QStringLiteral("1")};
    {
        std::unique_ptr<LockHolder> file;
        std::unique_ptr<SqlDatabase> other;
        if (onServer()) {
            other = otherConnection(SqlDatabase::Mode::ReadWrite);
            other->beginWrite();
            other->exec(QStringLiteral("UPDATE \"ZUVA\" SET \"Beschreibung\" = 'in Arbeit' WHERE \"ID\" = ?"), {id});
        } else {
            file = std::make_unique<LockHolder>(path(ZuvaStore::UserFileName), std::chrono::milliseconds(4000));
            ASSERT_TRUE(file->holding());
        }
        const Result busy = cli(calcWaitingOneSecond);
        EXPECT_EQ(busy.exitCode, 3) << busy.out.toStdString() << busy.err.toStdString();
        EXPECT_TRUE(busy.err.contains(onServer() ? QStringLiteral("Ein anderes Programm ändert dieselben Daten auf dem "
                                                                  "Datenbankserver")
                                                 : QStringLiteral("Ein anderes Programm verwendet die Datei")))
            << busy.err.toStdString();
        EXPECT_FALSE(busy.out.contains(QStringLiteral("berechnet ("))) << busy.out.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"Auswertung\" WHERE \"ZUVA\" = ?"), {id}), before);
    EXPECT_EQ(cli(calcWaitingOneSecond).exitCode, 0);

    if (onServer()) {
        // A socket folder without a server: nothing answers.
        QProcess process;
        process.start(QStringLiteral(ZUVA_BIN_DIR "/zuva-cli"),
                      {QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--all"), QStringLiteral("--db"),
                       QStringLiteral("host=%1 dbname=zuva").arg(folder()), QStringLiteral("--wait"), QStringLiteral("1")});
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 3);
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("nicht erreichbar")));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, CliCommands, bothBackends(), backendName);

} // namespace
} // namespace zuva::test
