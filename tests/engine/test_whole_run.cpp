#include "Berechnungslauf.h"
#include "EngineFixture.h"
#include "PrefetchedMasterData.h"
#include "ZuvaError.h"

#include <map>

namespace zuva::test {
namespace {

// A small but complete building area: 2 ha net land, half large single-family houses, a fifth
// multi-storey housing, settled over two years; roads, sewer, levy, tax, equalisation, kindergarten,
// interest and one special expenditure. The expected totals below were worked out by hand.
class WholeRun : public EngineFixture
{
protected:
    WholeRun()
    {
        m_master.typen.clear();
        m_master.addTyp("öffentliches Gut", 80.0, 0.0, 20.0, 0.0);
        m_master.addTyp("Kanal", 0.0, 100.0, 0.0, 0.0);
        m_master.addTyp("Wasser", 0.0, 100.0, 0.0, 0.0);
        m_master.addTyp("sonstige Leitungen", 0.0, 0.0, 0.0, 100.0);
        m_master.addTyp("Finanzausgleich", 100.0);
        m_master.addTyp("soz. Infrastruktur Erhaltung", 100.0);
        m_master.bezugsjahr = "2015";

        set("bgFlBaulandNetto", 20000.0);
        set("bgGstFl_EFHg", 800.0);      // 50 % → 12.5 units
        set("bgNutzFl_EFHg", 144.0);
        set("bgWandstärke", 0.0);
        set("bgBebDichte_GWB", 80.0);
        set("bgNutzFl_GWB", 80.0);       // 20 % → 40 units
        set("bgGstFl_GWB", 200.0);       // read by the levy, whose rate is 0 here
        addBebauung("EFHg", "II", 50);
        addBebauung("GWB", "IV", 20);
        setBesiedelung(1, "EFHg", 40.0);
        setBesiedelung(2, "EFHg", 60.0);
        setBesiedelung(1, "GWB", 100.0);

        AgeRow kind; // one kindergarten child per unit, every year
        kind.alter = 4;
        kind.jahr.fill(1.0);
        AgeRow erwachsen;
        erwachsen.alter = 35;
        erwachsen.jahr.fill(2.0);
        m_master.profile["EFHg"] = {kind, erwachsen};
        m_master.profile["GWB"] = {erwachsen};

        set("bgFlVerkehrsflächen", 3000.0);
        set("ifKoErStraßeUnterbau", 60.0);           // 180 000 in year 1
        set("ifOberflächeInJahr", 3);
        set("ifKoErStraßeOberbau", 40.0);            // 120 000 in year 3
        set("fiEigAntErÖffGut", 50.0);
        set("fiZinsenSoll", 4.0);
        set("auAnteilZuzug", 50.0);
        set("siKoEhKindergarten", 4000.0);
        m_input.sonderausgaben = {{std::int64_t{2}, std::string("öffentliches Gut"), std::string("Spielplatz"),
                                   std::string("Gemeinde"), 30000.0}};
    }
};

TEST_F(WholeRun, HandCheckedTotals)
{
    const RunResult r = run();
    EXPECT_EQ(r.bezugsjahr, 2015);

    // Housing units: EFHg 5 then 12.5; GWB 40 from year 1.
    EXPECT_NEAR(r.wohneinheiten.einheiten[0][0], 5.0, Toleranz);
    EXPECT_NEAR(r.wohneinheiten.einheiten[1][0], 12.5, Toleranz);
    EXPECT_NEAR(r.wohneinheiten.einheiten[19][4], 40.0, Toleranz);
    // Residents aged 35: 2 per unit of both types.
    EXPECT_NEAR(r.bewohner.bewohner[35][1], 2.0 * (12.5 + 40.0), Toleranz);

    std::map<std::string, double> summen;
    int eigenmittel = 0;
    for (const LedgerRow &row : r.ledger) {
        if (row.eigenmittel) {
            ++eigenmittel;
            continue;
        }
        summen[std::string(row.bezeichnung)] += row.einnahme - row.ausgabe;
    }
    EXPECT_GT(eigenmittel, 0);
    EXPECT_NEAR(summen["Errichtung Unterbau Straße"], -180000.0, Toleranz);
    EXPECT_NEAR(summen["Errichtung Oberbau Straße"], -120000.0, Toleranz);
    EXPECT_NEAR(summen["Spielplatz"], -30000.0, Toleranz);
    // Kindergarten: 5 children in year 1, 12.5 from year 2 on, half of them moved in, 4 000 € each.
    EXPECT_NEAR(summen["Erhaltung Kindergarten"], -4000.0 * 0.5 * (5.0 + 19 * 12.5), 1e-6);
    // Interest on öffentliches Gut: loan part 90 000 from year 1 (years 2–3), 150 000 from year 3 on
    // (years 4–20); the special expenditure bears none. 4 %.
    EXPECT_NEAR(summen["Zinsen Vorjahr"], -(2 * 3600.0 + 17 * 6000.0), 1e-6);
}

TEST_F(WholeRun, RepeatedRunsGiveTheSameLedger)
{
    const RunResult a = run();
    const RunResult b = run();
    ASSERT_EQ(a.ledger.size(), b.ledger.size());
    for (std::size_t i = 0; i < a.ledger.size(); ++i) {
        EXPECT_EQ(a.ledger[i].bezeichnung, b.ledger[i].bezeichnung);
        EXPECT_EQ(a.ledger[i].ausgabe, b.ledger[i].ausgabe);
        EXPECT_EQ(a.ledger[i].einnahme, b.ledger[i].einnahme);
    }
}

TEST_F(WholeRun, ReferenceYearDefaultsTo2012)
{
    m_master.bezugsjahr.reset();
    EXPECT_EQ(run().bezugsjahr, 2012);
}

TEST_F(WholeRun, MissingResultTypeStopsTheRun)
{
    m_master.typen.pop_back(); // no "soz. Infrastruktur Erhaltung"
    try {
        run();
        FAIL() << "no error";
    } catch (const ZuvaError &error) {
        EXPECT_STREQ(error.what(), "Unbekannter Typ soz. Infrastruktur Erhaltung");
    }
}

TEST_F(WholeRun, MissingDatasetColumnIsNamed)
{
    m_input.record.erase("fiZinsenHaben");
    try {
        run();
        FAIL() << "no error";
    } catch (const ZuvaError &error) {
        EXPECT_NE(std::string(error.what()).find("fiZinsenHaben"), std::string::npos);
    }
}

// Reference data that fail to be read, as a master database with a missing table does.
class FailingMasterData : public FakeMasterData
{
public:
    std::optional<RateTable> failingTable;

    double municipalRate(RateTable table, long long pg, int year) override
    {
        if (table == failingTable)
            throw ZuvaError(std::string("no such table: ") + rateTableName(table));
        return FakeMasterData::municipalRate(table, pg, year);
    }
};

std::string outcome(const DatasetInput &input, MasterData &master)
{
    try {
        const RunResult r = Berechnungslauf(input, master);
        std::string text = std::to_string(r.bezugsjahr) + "|" + std::to_string(r.pg) + "\n";
        for (const LedgerRow &row : r.ledger)
            text += std::to_string(row.jahr) + "|" + std::string(row.typ) + "|" + std::string(row.bezeichnung) + "|"
                    + std::string(row.kostentraeger) + "|" + std::to_string(row.einnahme) + "|"
                    + std::to_string(row.ausgabe) + (row.eigenmittel ? "|E" : "") + "\n";
        for (const auto &alter : r.bewohner.bewohner)
            for (const double wert : alter)
                text += std::to_string(wert) + " ";
        for (const auto &jahr : r.wohneinheiten.einheiten)
            for (const double wert : jahr)
                text += std::to_string(wert) + " ";
        return text;
    } catch (const ZuvaError &error) {
        return std::string("Fehler: ") + error.what();
    }
}

// A run on reference data fetched beforehand (as a run on a second thread gets them) gives the same
// result, or the same error, as a run on the reference data themselves.
TEST_F(WholeRun, PrefetchedReferenceDataGiveTheSameRun)
{
    m_master.bevoelkerung[40101] = {m_master.profile["GWB"]};
    for (int jahr = 1; jahr <= 20; ++jahr) {
        m_master.setSatz(RateTable::Ertragsanteile, 40101, jahr, 900.0 + jahr);
        m_master.setSatz(RateTable::ErtragsanteileRed, 40101, jahr, 10.0);
        m_master.setSatz(RateTable::ErtragsanteileRedMax, 40101, jahr, 150.0);
        m_master.setSatz(RateTable::UmlageSozialhilfe, 40101, jahr, 120.0);
    }
    struct Fall
    {
        const char *name;
        std::function<void(DatasetInput &, FailingMasterData &)> change;
    };
    const Fall faelle[] = {
        {"complete", [](DatasetInput &, FailingMasterData &) {}},
        {"rate table missing", [](DatasetInput &, FailingMasterData &m) { m.failingTable = RateTable::UmlageQVKAS; }},
        {"result type missing", [](DatasetInput &, FailingMasterData &m) { m.typen.erase(m.typen.begin() + 2); }},
        {"no reference year", [](DatasetInput &, FailingMasterData &m) { m.bezugsjahr.reset(); }},
        {"municipality no number", [](DatasetInput &d, FailingMasterData &) { d.record["PG"] = std::string("Althofen"); }},
        {"municipality without data", [](DatasetInput &d, FailingMasterData &) { d.record["PG"] = std::int64_t{99}; }},
        {"unknown building type", [](DatasetInput &d, FailingMasterData &) { d.bebauung.push_back({std::string("XYZ"), std::string(""), std::int64_t{5}}); }},
        {"building type without profile", [](DatasetInput &d, FailingMasterData &) { d.bebauung.push_back({std::string("RHk"), std::string("II"), std::int64_t{5}}); }},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        DatasetInput input = m_input;
        FailingMasterData master;
        static_cast<FakeMasterData &>(master) = m_master;
        fall.change(input, master);
        const std::string direct = outcome(input, master);
        PrefetchedMasterData prefetched(master, input);
        EXPECT_EQ(outcome(input, prefetched), direct);
        EXPECT_EQ(direct.find("Interner Fehler"), std::string::npos) << direct;
    }
}

} // namespace
} // namespace zuva::test
