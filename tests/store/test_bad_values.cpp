/*
 * Each case runs the same sequence. It creates datasets A, B and C, calculates all three and
 * snapshots their stored results. Then one statement from the badValues table plants a bad value
 * in the master or user database, and a second run collects failure messages through a listener.
 * The checks are that exactly the expected datasets failed with the expected message parts, that
 * they kept their earlier results, that the others were stored, and that no empty or non-finite
 * amount reached the result tables.
 */
#include "BatchCalculation.h"
#include "SqlMasterData.h"
#include "StoreFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <set>

namespace zuva::test {
namespace {

// A bad value in one place of the inputs or the reference data, as an administrator meets it in a
// real file: the datasets it concerns fail with a message naming the table, the column and the
// value, keep their previous results, and every other dataset is calculated.
struct BadValue
{
    const char *name;  // the test's name
    bool master;       // the statement runs on the master database, else on the user database
    const char *sql;   // ? stands for the ID of dataset B
    std::set<char> failing; // of the datasets A, B (both municipality 1, EFHg and GWB) and C (municipality 2, EFHg)
    std::vector<const char *> message; // parts of each failing dataset's message
};

// Lets Google Test print a parameter by its name in test output instead of as raw bytes.
std::ostream &operator<<(std::ostream &out, const BadValue &value)
{
    return out << value.name;
}

// Dataset C differs from A and B by municipality and has no GWB row. Bad rows of municipality 1 or
// of type GWB therefore fail only A and B, while values that every dataset reads fail all three. A
// text column holding 'inf' is not read as a number and fails nobody.
const BadValue badValues[] = {
    // The dataset itself.
    {"NanInNetLand", false, "UPDATE [ZUVA] SET [bgFlBaulandNetto] = 'nan' WHERE [ID] = ?", {'B'},
     {"„nan“ in der Spalte bgFlBaulandNetto der Tabelle ZUVA (Datensatz B)", "keine endliche Zahl"}},
    {"NegativeInfinityAsText", false, "UPDATE [ZUVA] SET [ifKoErStraßeUnterbau] = '-inf' WHERE [ID] = ?", {'B'},
     {"„-inf“ in der Spalte ifKoErStraßeUnterbau der Tabelle ZUVA (Datensatz B)"}},
    {"InfinityStoredAsNumber", false, "UPDATE [ZUVA] SET [gsHebesatz] = 1e999 WHERE [ID] = ?", {'B'},
     {"Der Wert inf in der Spalte gsHebesatz der Tabelle ZUVA (Datensatz B)"}},
    {"NanInAColumnNoItemReads", false, "UPDATE [ZUVA] SET [ifKoEhKanalTrennsystem] = 'NaN' WHERE [ID] = ?", {'B'},
     {"„NaN“ in der Spalte ifKoEhKanalTrennsystem der Tabelle ZUVA (Datensatz B)"}},
    {"HugeSurfaceYear", false, "UPDATE [ZUVA] SET [ifOberflächeInJahr] = 9223372036854775807 WHERE [ID] = ?", {'B'},
     {"9223372036854775807 in der Spalte ifOberflächeInJahr der Tabelle ZUVA (Datensatz B)", "-999 bis 999"}},
    {"HugeAccessRoadYear", false, "UPDATE [ZUVA] SET [ifAnschlOberflächeInJahr] = 9223372036854775807 WHERE [ID] = ?",
     {'B'}, {"in der Spalte ifAnschlOberflächeInJahr der Tabelle ZUVA (Datensatz B)", "-999 bis 999"}},
    {"ResultBeyondDoubles", false, "UPDATE [ZUVA] SET [ifKoErStraßeUnterbau] = 1e308 WHERE [ID] = ?", {'B'},
     {"„Errichtung Unterbau Straße“ im Jahr 1 (Typ öffentliches Gut) des Datensatzes B", "keine endliche Zahl"}},
    {"TextLookingLikeInfinityInATextColumn", false, "UPDATE [ZUVA] SET [Beschreibung] = 'inf' WHERE [ID] = ?", {}, {}},
    // Its child rows.
    {"InfinityInBuildingShare", false, "UPDATE [Bebauung] SET [bbAnteil] = 'inf' WHERE [ZUVA] = ? AND [bbTyp] = 'GWB'",
     {'B'}, {"„inf“ in der Spalte bbAnteil der Tabelle Bebauung (Datensatz B)"}},
    {"HugeBuildingShare", false, "UPDATE [Bebauung] SET [bbAnteil] = 1e300 WHERE [ZUVA] = ?", {'B'},
     {"in der Spalte bbAnteil der Tabelle Bebauung (Datensatz B)", "zu groß"}},
    {"NanInSettlement", false, "UPDATE [Besiedelung] SET [RHk] = 'NaN' WHERE [ZUVA] = ? AND [Jahr] = 3", {'B'},
     {"„NaN“ in der Spalte RHk der Tabelle Besiedelung (Datensatz B)"}},
    {"SettlementYearOutOfRange", false, "UPDATE [Besiedelung] SET [Jahr] = 5000 WHERE [ZUVA] = ? AND [Jahr] = 20", {'B'},
     {"5000 in der Spalte Jahr der Tabelle Besiedelung (Datensatz B)", "-999 bis 999"}},
    {"InfinityAsSpecialExpenditure", false, "UPDATE [Sonderausgaben] SET [Ausgabe] = 'Infinity' WHERE [ZUVA] = ?", {'B'},
     {"„Infinity“ in der Spalte Ausgabe der Tabelle Sonderausgaben (Datensatz B)"}},
    {"SpecialExpenditureYearOutOfRange", false, "UPDATE [Sonderausgaben] SET [Jahr] = -1e300 WHERE [ZUVA] = ?", {'B'},
     {"in der Spalte Jahr der Tabelle Sonderausgaben (Datensatz B)", "-999 bis 999"}},
    // The reference data: every dataset that reads the value fails.
    {"NanInMunicipalPopulation", true, "UPDATE [BvB] SET [Jahr5] = 'nan' WHERE [PG] = 1 AND [Alter] = 40", {'A', 'B'},
     {"„nan“ in der Spalte Jahr5 der Tabelle BvB der Stammdatenbank (PG 1, Alter 40)"}},
    {"AgeOutOfRange", true, "UPDATE [BvB] SET [Alter] = 1e20 WHERE [PG] = 1 AND [Alter] = 40", {'A', 'B'},
     {"in der Spalte Alter der Tabelle BvB der Stammdatenbank (PG 1)", "-999 bis 999"}},
    {"InfinityInProfileOfMultiStoreyHousing", true, "UPDATE [BvB_Bebauungstypen] SET [Jahr2] = '-inf' WHERE [Typ] = 'GWB'",
     {'A', 'B'}, {"„-inf“ in der Spalte Jahr2 der Tabelle BvB_Bebauungstypen der Stammdatenbank (Typ GWB, Alter 0)"}},
    {"InfinityInRevenueShares", true, "UPDATE [FA_Ertragsanteile] SET [Jahr3] = 1e999 WHERE [PG] = 1", {'A', 'B'},
     {"Der Wert inf in der Spalte Jahr3 der Tabelle FA_Ertragsanteile der Stammdatenbank (PG 1)"}},
    {"NanInCostBearerShare", true, "UPDATE [Auswertung_Typen] SET [Anteil_Land] = 'nan' WHERE [Typ] = 'Kanal'",
     {'A', 'B', 'C'}, {"„nan“ in der Spalte Anteil_Land der Tabelle Auswertung_Typen der Stammdatenbank (Typ Kanal)"}},
    {"NanAsReferenceYear", true, "UPDATE [FeldWerte] SET [Wert] = 'nan' WHERE [Feld] = 'Bezugsjahr'", {'A', 'B', 'C'},
     {"„nan“ in der Spalte Wert der Tabelle FeldWerte der Stammdatenbank"}},
};

class BadValues : public StoreFixture, public ::testing::WithParamInterface<BadValue>
{
protected:
    // Everything stored for a dataset, as text, for before/after comparisons.
    QString results(qint64 id)
    {
        // Collects the rows of the three result tables, every column as text joined by '|' in
        // rowid order, so two equal strings mean the same stored values.
        QString text;
        for (const char *table : {"Auswertung", "bBvB", "bWvB"}) {
            QSqlQuery query = store().user().exec(
                QStringLiteral("SELECT * FROM [%1] WHERE [ZUVA] = ? ORDER BY rowid").arg(QString::fromLatin1(table)), {id});
            while (query.next())
                for (int i = 0; i < query.record().count(); ++i)
                    text += query.value(i).toString() + QLatin1Char('|');
        }
        return text;
    }
};

TEST_P(BadValues, OnlyTheDatasetsReadingItFail)
{
    const BadValue &bad = GetParam();
    const std::map<char, qint64> ids = {{'A', addDataset(QStringLiteral("A"))},
                                        {'B', addDataset(QStringLiteral("B"))},
                                        {'C', addDataset(QStringLiteral("C"))}};
    SqlDatabase &user = store().user();
    // Moving C to municipality 2 and removing its GWB row keeps it away from the municipality 1
    // reference rows and from the GWB profile.
    user.exec(QStringLiteral("UPDATE [ZUVA] SET [PG] = 2 WHERE [ID] = ?"), {ids.at('C')});
    user.exec(QStringLiteral("DELETE FROM [Bebauung] WHERE [ZUVA] = ? AND [bbTyp] = 'GWB'"), {ids.at('C')});
    const std::vector<std::int64_t> all = {ids.at('A'), ids.at('B'), ids.at('C')};
    {
        SqlMasterData master(store().master());
        ASSERT_TRUE(BatchCalculation(user, master).run(all).failed.empty());
    }
    std::map<char, QString> before;
    for (const auto &[name, id] : ids)
        before[name] = results(id);

    if (bad.master) {
        // The store is closed before masterSql() writes the master file. The next store() call
        // reopens it, so the second run reads the changed data.
        m_store.reset();
        masterSql({QString::fromUtf8(bad.sql)});
    } else {
        // The statement's ? is bound to B's ID.
        store().user().exec(QString::fromUtf8(bad.sql), {ids.at('B')});
    }
    SqlMasterData master(store().master());
    std::map<std::int64_t, std::string> messages;
    BatchCalculation::Listener listener;
    listener.failed = [&](std::int64_t id, const std::string &message) { messages[id] = message; };
    const BatchCalculation::Outcome outcome = BatchCalculation(store().user(), master).run(all, listener);

    // A bad value may fail datasets but must not stop the batch as a whole.
    EXPECT_EQ(outcome.stop, BatchCalculation::Stop::None) << outcome.stopMessage;
    for (const auto &[name, id] : ids) {
        SCOPED_TRACE(std::string("Datensatz ") + name);
        // A dataset not expected to fail must have no message and must appear among the stored
        // IDs.
        if (bad.failing.count(name) == 0) {
            EXPECT_EQ(messages.count(id), 0u) << messages[id];
            EXPECT_NE(std::find(outcome.stored.begin(), outcome.stored.end(), id), outcome.stored.end());
            continue;
        }
        // There must be exactly one message per failing dataset; on a mismatch the test stops
        // here.
        ASSERT_EQ(messages.count(id), 1u);
        for (const char *part : bad.message) {
            std::string expected(part);
            // The expected texts name dataset B by its letter.
            for (const std::string placeholder : {"Datensatz B", "Datensatzes B"})
                if (const auto at = expected.find(placeholder); at != std::string::npos)
                    expected.replace(at + placeholder.size() - 1, 1, std::to_string(id));
            EXPECT_NE(messages[id].find(expected), std::string::npos) << "expected „" << expected << "“ in: " << messages[id];
        }
        // A failed dataset must keep exactly the results of the first run.
        EXPECT_EQ(results(id), before[name]);
    }
    // Nothing empty, NaN or infinite was stored as an amount.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM [Auswertung] WHERE NOT ([Einnahme] BETWEEN -1.7976931348623157e308 "
                                   "AND 1.7976931348623157e308) OR NOT ([Ausgabe] BETWEEN -1.7976931348623157e308 AND "
                                   "1.7976931348623157e308) OR [Einnahme] IS NULL OR [Ausgabe] IS NULL")),
              0);
    // The same check for the population results: NULL, or a magnitude above 1e308.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM [bBvB] WHERE [Bewohner] IS NULL OR abs([Bewohner]) > 1e308")), 0);
}

// Each case is named after its table entry, e.g.
// Places/BadValues.OnlyTheDatasetsReadingItFail/NanInNetLand.
INSTANTIATE_TEST_SUITE_P(Places, BadValues, ::testing::ValuesIn(badValues),
                         [](const ::testing::TestParamInfo<BadValue> &place) { return std::string(place.param.name); });

} // namespace
} // namespace zuva::test
