/*
 * Tests CalculationService::calculate on each backend that bothBackends() yields. The fixture
 * wraps a single calculation, turns a ZuvaError into its text, and renders everything a run stores
 * as text in row order. The tests use that text to compare results before and after a run. They
 * check the row counts of a complete run and that a rerun reproduces identical output. They also
 * check that failed runs leave earlier results alone, that quotes and bulk-transfer control
 * characters stay plain data, and that a municipality's population rows are shared and follow the
 * reference data.
 */
#include "CalculationService.h"
#include "SqlMasterData.h"
#include "StoreFixture.h"
#include "ZuvaError.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace zuva::test {
namespace {

class CalculationServiceTest : public BackendFixture
{
protected:
    // Wraps the store's current master connection anew on each call and returns the row counts the
    // writer reports for that one dataset.
    ResultWriter::Counts calculate(qint64 id)
    {
        SqlMasterData master(store().master());
        return CalculationService::calculate(store().user(), master, id);
    }

    // Returns the text of the ZuvaError the calculation throws, or an empty string when it
    // succeeds; any other exception type reaches the test unchanged.
    std::string failure(qint64 id)
    {
        try {
            calculate(id);
        } catch (const ZuvaError &error) {
            return error.what();
        }
        return {};
    }

    // Everything a run writes for a dataset, as text, in storage order, for before/after
    // comparisons (the columns named: a server's table has its hidden row number besides).
    QString snapshot(qint64 id)
    {
        // Cells are joined with '|' and each query's block ends with a newline, so an empty table
        // still leaves its own line and two tables' rows never run together.
        QString text;
        const QString reads[] = {
            QStringLiteral("SELECT \"ZUVA\", \"Jahr\", \"Typ\", \"Bezeichnung\", \"Kostenträger\", \"Einnahme\", "
                           "\"Ausgabe\" FROM \"Auswertung\" WHERE \"ZUVA\" = ? ORDER BY rowid"),
            QStringLiteral("SELECT \"ZUVA\", \"Alter\", \"Jahr\", \"Bewohner\" FROM \"bBvB\" WHERE \"ZUVA\" = ? ORDER BY rowid"),
            QStringLiteral("SELECT \"ZUVA\", \"Jahr\", \"EFHg\", \"EFHk\", \"RHg\", \"RHk\", \"GWB\" FROM \"bWvB\" "
                           "WHERE \"ZUVA\" = ? ORDER BY rowid"),
            QStringLiteral("SELECT \"PG\", \"Alter\", \"Jahr\", \"Bewohner\" FROM \"gBvB\" "
                           "WHERE \"PG\" = (SELECT \"PG\" FROM \"ZUVA\" WHERE \"ID\" = ?) ORDER BY rowid"),
            QStringLiteral("SELECT \"Bezugsjahr\" FROM \"ZUVA\" WHERE \"ID\" = ?"),
        };
        for (const QString &read : reads) {
            QSqlQuery query = store().user().exec(read, {id});
            while (query.next())
                for (int i = 0; i < query.record().count(); ++i)
                    text += query.value(i).toString() + QLatin1Char('|');
            text += QLatin1Char('\n');
        }
        return text;
    }
};

TEST_P(CalculationServiceTest, CompleteRunWritesEveryTableOnce)
{
    const qint64 id = addDataset();
    const ResultWriter::Counts counts = calculate(id);
    EXPECT_EQ(counts.bBvB, 1920);
    EXPECT_EQ(counts.bWvB, 20);
    EXPECT_EQ(counts.gBvB, 20 * 20); // 20 ages in the fixture's municipality
    EXPECT_GT(counts.auswertung, 100);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"Auswertung\" WHERE \"ZUVA\" = ?"), {id}), counts.auswertung);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"Auswertung\" WHERE \"Bezeichnung\" = 'Eigenmittel'")), 0);
    // count() yields the first column of the first row, so here it reads the stored reference year
    // itself, 2016, not a number of rows.
    EXPECT_EQ(count(QStringLiteral("SELECT \"Bezugsjahr\" FROM \"ZUVA\" WHERE \"ID\" = ?"), {id}), 2016);
    // Every booked row sets exactly one side.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"Auswertung\" WHERE \"Einnahme\" <> 0 AND \"Ausgabe\" <> 0")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"Auswertung\" WHERE \"Bezeichnung\" = 'Spielplatz'")), 1);

    // A second run over unchanged input must give the same text, row order included, so rerunning
    // replaces a dataset's rows instead of adding to them.
    const QString first = snapshot(id);
    calculate(id);
    EXPECT_EQ(snapshot(id), first);
}

TEST_P(CalculationServiceTest, FailedRunKeepsThePreviousResults)
{
    const qint64 id = addDataset();
    calculate(id);
    const QString before = snapshot(id);

    struct Fall
    {
        const char *name;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
        const char *message;
    };
    SqlDatabase &user = store().user();
    // Each case breaks one input, names the fragment its error message must contain, and undoes
    // the break; the master case releases the store before editing the master file.
    const Fall faelle[] = {
        {"unknown building type",
         [&] { user.exec(QStringLiteral("INSERT INTO \"Bebauung\" (\"ZUVA\", \"bbTyp\", \"bbAnteil\") VALUES (?, 'XYZ', 5)"), {id}); },
         [&] { user.exec(QStringLiteral("DELETE FROM \"Bebauung\" WHERE \"bbTyp\" = 'XYZ'")); },
         "Unbekannter Bebauungstyp: XYZ"},
        {"zero plot size",
         [&] { user.exec(QStringLiteral("UPDATE \"ZUVA\" SET \"bgGstFl_EFHg\" = 0 WHERE \"ID\" = ?"), {id}); },
         [&] { user.exec(QStringLiteral("UPDATE \"ZUVA\" SET \"bgGstFl_EFHg\" = 800 WHERE \"ID\" = ?"), {id}); },
         "bgGstFl_EFHg"},
        {"missing rate table in the reference data",
         [&] { m_store.reset(); masterSql({QStringLiteral("ALTER TABLE [Umlage_QVKAS] RENAME TO [weg]")}); },
         [&] { m_store.reset(); masterSql({QStringLiteral("ALTER TABLE [weg] RENAME TO [Umlage_QVKAS]")}); },
         "no such table: Umlage_QVKAS"},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        fall.breakIt();
        const std::string message = failure(id);
        EXPECT_NE(message.find(fall.message), std::string::npos) << message;
        // The input is mended before the comparison, yet the results must equal those of the first
        // run, so nothing the failed run wrote may have stayed.
        fall.mendIt();
        EXPECT_EQ(snapshot(id), before);
    }
}

TEST_P(CalculationServiceTest, ApostrophesInTypesAndNamesAreData)
{
    m_store.reset();
    // The apostrophe is doubled only inside the SQL literal; the stored type name holds a single
    // one, which the lookup further down binds as a parameter.
    masterSql({QStringLiteral("INSERT INTO [Auswertung_Typen] VALUES ('Gemeinde''s Sonderfall', 100, 0, 0, 0)")});
    const qint64 id = addDataset(QStringLiteral("O'Brien's Feld"));
    store().user().exec(QStringLiteral("INSERT INTO \"Sonderausgaben\" (\"ZUVA\", \"Jahr\", \"Typ\", \"Bezeichnung\", "
                                       "\"Kostenträger\", \"Ausgabe\") VALUES (?, 1, 'Gemeinde''s Sonderfall', 'x''y', "
                                       "'Gemeinde', 10)"),
                        {id});
    // Names of special expenditures with the characters that a bulk transfer marks specially: each
    // comes back exactly as entered, in its own ledger row.
    const QString names[] = {
        QStringLiteral("Rückhaltebecken \\ Nord"), QStringLiteral("Spalte\tzwei"),   QStringLiteral("Zeile\nzwei"),
        QStringLiteral("Wagen\rrücklauf"),          QStringLiteral("\\N"),           QStringLiteral("\\."),
        QStringLiteral(""),                          QStringLiteral("Ende mit \\"),
    };
    // Each name gets the expenditure 1000 + i, e.g. 1003 for the carriage return, which later
    // finds that name's ledger row again.
    for (int i = 0; i < static_cast<int>(std::size(names)); ++i)
        store().user().exec(QStringLiteral("INSERT INTO \"Sonderausgaben\" (\"ZUVA\", \"Jahr\", \"Typ\", \"Bezeichnung\", "
                                           "\"Kostenträger\", \"Ausgabe\") VALUES (?, 2, 'öffentliches Gut', ?, 'Gemeinde', ?)"),
                            {id, names[i], 1000 + i});
    calculate(id);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"Auswertung\" WHERE \"Typ\" = ?"),
                    {QStringLiteral("Gemeinde's Sonderfall")}),
              1);
    for (int i = 0; i < static_cast<int>(std::size(names)); ++i) {
        SCOPED_TRACE(i);
        // Exactly one row per amount, with the text unchanged and not NULL, so neither the empty
        // name nor the two characters \N come back as NULL.
        QSqlQuery query = store().user().exec(
            QStringLiteral("SELECT \"Bezeichnung\" FROM \"Auswertung\" WHERE \"ZUVA\" = ? AND \"Ausgabe\" = ?"), {id, 1000 + i});
        ASSERT_TRUE(SqlDatabase::next(query));
        EXPECT_EQ(query.value(0).toString(), names[i]);
        EXPECT_FALSE(query.value(0).isNull());
        EXPECT_FALSE(SqlDatabase::next(query));
    }
}

TEST_P(CalculationServiceTest, DatasetsOfOneMunicipalityShareItsPopulation)
{
    const qint64 first = addDataset();
    const qint64 second = addDataset();
    calculate(first);
    calculate(second);
    // Two datasets of municipality 1 still leave 400 municipal rows, 20 ages by 20 years, while
    // each dataset keeps its own 1920 rows in bBvB.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"gBvB\" WHERE \"PG\" = 1")), 400);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"bBvB\"")), 2 * 1920);
    // No dataset was added under 999, so the calculation throws instead of writing anything.
    EXPECT_THROW(calculate(999), ZuvaError);
}

TEST_P(CalculationServiceTest, MunicipalPopulationFollowsChangedReferenceData)
{
    const qint64 id = addDataset();
    calculate(id);
    const QString gemeinde = QStringLiteral("SELECT \"Bewohner\" FROM \"gBvB\" WHERE \"PG\" = 1 AND \"Alter\" = 10 AND \"Jahr\" = 3");
    EXPECT_DOUBLE_EQ(store().user().scalar(gemeinde).toDouble(), 61.0);

    m_store.reset();
    // Age 10 gets 99.5 in year 3 and age 95 disappears, so the next run must store 19 ages by 20
    // years, 380 rows.
    masterSql({QStringLiteral("UPDATE [BvB] SET [Jahr3] = 99.5 WHERE [Alter] = 10"),
               QStringLiteral("DELETE FROM [BvB] WHERE [Alter] = 95")});
    calculate(id);
    EXPECT_DOUBLE_EQ(store().user().scalar(gemeinde).toDouble(), 99.5);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"gBvB\" WHERE \"PG\" = 1")), 19 * 20);
    // Someone else's stray row of the municipality is replaced as well.
    store().user().exec(QStringLiteral("INSERT INTO \"gBvB\" (\"PG\", \"Alter\", \"Jahr\", \"Bewohner\") VALUES (1, 200, 1, 5)"));
    // The stray row of age 200 must go, leaving the count at 380.
    calculate(id);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"gBvB\" WHERE \"PG\" = 1")), 19 * 20);
}

INSTANTIATE_TEST_SUITE_P(Stores, CalculationServiceTest, bothBackends(), backendName);

} // namespace
} // namespace zuva::test
