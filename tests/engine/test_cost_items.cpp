/*
 * Checks the cost items of roads, sewer and water, the development levy and supply lines against
 * worked amounts and years. Each fixture sets quantities and unit costs in its constructor. Each
 * test then runs one calculation on a fresh context and reads `m_ctx->result().ledger` through
 * `rows`, `betrag` and the year-set helpers. Own funds are booked as separate "Eigenmittel" rows
 * in the year of the item they belong to.
 */
#include "EngineFixture.h"
#include "EngineItems.h"
#include "ZuvaError.h"

#include <set>

namespace zuva::test {
namespace {

// Duplicate years merge, so the set shows which years were booked, not how many rows there are.
std::set<std::int64_t> jahre(const std::vector<LedgerRow> &rows)
{
    std::set<std::int64_t> result;
    for (const LedgerRow &row : rows)
        result.insert(row.jahr);
    return result;
}

// Both ends are included; if `von` is greater than `bis` the set is empty, so `bereich(21, 20)`
// expects no rows.
std::set<std::int64_t> bereich(std::int64_t von, std::int64_t bis)
{
    std::set<std::int64_t> result;
    for (std::int64_t j = von; j <= bis; ++j)
        result.insert(j);
    return result;
}

class Roads : public EngineFixture
{
protected:
    Roads()
    {
        set("bgFlVerkehrsflächen", 3000.0);
        set("ifFlAnschlStraße", 500.0);
        set("ifLfmStraßenbeleuchtung", 400.0);
        set("ifLfmAnschlStraßenbeleuchtung", 100.0);
        set("bgFlGrünflächen", 2000.0);
        set("ifLfmKanalStrEntwässerung", 300.0);
        set("ifKoErStraßeUnterbau", 70.0);
        set("ifKoErStraßeOberbau", 45.0);
        set("ifKoEhStraße", 1.5);
        set("ifKoErKanalStrEntwässerung", 320.0);
        set("ifKoErStraßenbeleuchtung", 100.0);
        set("ifKoEhStraßenbeleuchtung", 3.0);
        set("ifKoErGrünflächen", 25.0);
        set("ifKoEhGrünflächen", 2.0);
    }
};

TEST_F(Roads, SurfaceYearsGovernConstructionAndMaintenance)
{
    struct Fall { double oberbau; double anschluss; };
    // (3,5) is an ordinary plan. (0,0) builds in year 0 and maintains in years 1 to 20. (20,20)
    // builds in year 20 and maintains nothing. (25,−2) books road construction in year 25 with no
    // maintenance, and connection-road construction in year −2 with maintenance in years −1 to 20.
    const Fall faelle[] = {{3, 5}, {0, 0}, {20, 20}, {25, -2}};
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(std::to_string(fall.oberbau) + "/" + std::to_string(fall.anschluss));
        set("ifOberflächeInJahr", fall.oberbau);
        set("ifAnschlOberflächeInJahr", fall.anschluss);
        // A new context for each case keeps the rows of an earlier case out of this ledger.
        BerechneStrassenkosten(ctx());
        const auto &ledger = m_ctx->result().ledger;
        const auto o = static_cast<std::int64_t>(fall.oberbau);
        const auto a = static_cast<std::int64_t>(fall.anschluss);
        EXPECT_EQ(jahre(rows(ledger, "Errichtung Unterbau Straße")), bereich(1, 1));
        EXPECT_EQ(jahre(rows(ledger, "Errichtung Kanal Oberflächenenwässerung")), bereich(1, 1));
        EXPECT_EQ(jahre(rows(ledger, "Errichtung Oberbau Straße")), bereich(o, o));
        EXPECT_EQ(jahre(rows(ledger, "Errichtung Beleuchtung Straße")), bereich(o, o));
        EXPECT_EQ(jahre(rows(ledger, "Errichtung Oberbau Anschlussstraße")), bereich(a, a));
        EXPECT_EQ(jahre(rows(ledger, "Errichtung Grünflächen")), bereich(a, a));
        EXPECT_EQ(jahre(rows(ledger, "Erhaltung Straße")), bereich(o + 1, 20));
        EXPECT_EQ(jahre(rows(ledger, "Erhaltung Beleuchtung Straße")), bereich(o + 1, 20));
        EXPECT_EQ(jahre(rows(ledger, "Erhaltung Anschlussstraße")), bereich(a + 1, 20));
        EXPECT_EQ(jahre(rows(ledger, "Erhaltung Grünflächen")), bereich(a + 1, 20));
        EXPECT_EQ(jahre(rows(ledger, "Erhaltung Beleuchtung Anschlussstraße")), bereich(a + 1, 20));
    }
}

TEST_F(Roads, AmountsAndOwnFunds)
{
    set("ifOberflächeInJahr", 3);
    set("ifAnschlOberflächeInJahr", 5);
    set("fiEigAntErÖffGut", 40.0);
    BerechneStrassenkosten(ctx());
    const auto &ledger = m_ctx->result().ledger;
    // 3 000 m² × 70 = 210 000; the connection road is 500 × 70 = 35 000 and the drainage sewer 300
    // × 320 = 96 000.
    EXPECT_NEAR(betrag(ledger, "Errichtung Unterbau Straße"), 210000.0, Toleranz);
    EXPECT_NEAR(betrag(ledger, "Errichtung Unterbau Anschlussstraße"), 35000.0, Toleranz);
    EXPECT_NEAR(betrag(ledger, "Errichtung Kanal Oberflächenenwässerung"), 96000.0, Toleranz);
    // The surface is 3 000 × 45 = 135 000 in year 3, green areas 2 000 × 25 = 50 000 in year 5,
    // and maintenance 3 000 × 1.5 = 4 500 and 2 000 × 2 = 4 000 in the year after each.
    EXPECT_NEAR(betrag(ledger, "Errichtung Oberbau Straße", 3), 135000.0, Toleranz);
    EXPECT_NEAR(betrag(ledger, "Errichtung Grünflächen", 5), 50000.0, Toleranz);
    EXPECT_NEAR(betrag(ledger, "Erhaltung Straße", 4), 4500.0, Toleranz);
    EXPECT_NEAR(betrag(ledger, "Erhaltung Grünflächen", 6), 4000.0, Toleranz);
    // Construction carries own funds 40 %, maintenance (share 0) none.
    EXPECT_NEAR(betrag(ledger, "Eigenmittel", 1), 0.4 * (210000.0 + 35000.0 + 96000.0), Toleranz);
    // Maintenance has no own-funds share set, so year 4 books no own-funds amount.
    EXPECT_NEAR(betrag(ledger, "Eigenmittel", 4), 0.0, Toleranz);
}

TEST_F(Roads, NoQuantitiesBookNothing)
{
    for (const char *column : {"bgFlVerkehrsflächen", "ifFlAnschlStraße", "ifLfmStraßenbeleuchtung",
                               "ifLfmAnschlStraßenbeleuchtung", "bgFlGrünflächen", "ifLfmKanalStrEntwässerung"})
        set(column, 0.0);
    BerechneStrassenkosten(ctx());
    // With every quantity 0 nothing is booked, even though unit costs are set.
    EXPECT_TRUE(m_ctx->result().ledger.empty());
}

class SewerAndWater : public EngineFixture
{
protected:
    // A floor area of 121 m² is a square with 11 m sides; a wall of 0.5 makes 11.5² = 132.25 m².
    // The sewer fee uses the rate of 10 while the inner separate sewer has a non-zero length.
    SewerAndWater()
    {
        set("bgFlBaulandNetto", 10000.0);
        set("bgNutzFl_EFHg", 121.0);
        set("bgWandstärke", 0.5);
        set("bgGstFl_EFHg", 500.0);
        set("bgBebDichte_GWB", 80.0);
        set("ifLfmKanalTrennsystem", 1.0);
        set("auEinheitssatzKanalSchmutz", 10.0);
        set("auEinheitssatzKanalMisch", 7.0);
        set("auEinheitssatzWasser", 4.0);
    }
};

TEST_F(SewerAndWater, ConnectionFeesOfTheWorkedExamples)
{
    struct Fall { const char *typ; const char *klasse; long long anteil; double fertig; double bemessung; };
    const Fall faelle[] = {
        {"EFHg", "II", 50, 20.0, 328.5375},
        {"GWB", "IV", 20, 25.0, 268.75},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.typ);
        m_input.bebauung.clear();
        m_input.besiedelung.clear();
        addBebauung(fall.typ, fall.klasse, fall.anteil);
        setBesiedelung(4, fall.typ, fall.fertig);
        BerechneKanalWasser(ctx());
        const auto &ledger = m_ctx->result().ledger;
        // Each fee is the assessment times the unit rate: 10 for sewer here, 4 for water, both
        // booked in year 4, the only year with completions.
        EXPECT_NEAR(betrag(ledger, "Anschlussgebühr Kanal", 4), fall.bemessung * 10.0, Toleranz);
        EXPECT_NEAR(betrag(ledger, "Anschlussgebühr Wasser", 4), fall.bemessung * 4.0, Toleranz);
        // Years without completions book no fee rows.
        EXPECT_EQ(rows(ledger, "Anschlussgebühr Kanal").size(), 1u);
        EXPECT_EQ(rows(ledger, "Anschlussgebühr Wasser").size(), 1u);
        EXPECT_GT(rows(ledger, "Anschlussgebühr Kanal")[0].einnahme, 0.0);
    }
}

TEST_F(SewerAndWater, CombinedRateWithoutInnerSeparateSewer)
{
    set("ifLfmKanalTrennsystem", 0.0);
    set("ifLfmAnschlKanalTrennsystem", 200.0);
    addBebauung("EFHg", "II", 50);
    setBesiedelung(4, "EFHg", 20.0);
    BerechneKanalWasser(ctx());
    // With no inner separate sewer, the combined rate of 7 applies instead of 10.
    EXPECT_NEAR(betrag(m_ctx->result().ledger, "Anschlussgebühr Kanal", 4), 328.5375 * 7.0, Toleranz);
}

TEST_F(SewerAndWater, UndevelopedLandIsCappedPerPlot)
{
    // Plot 800 m², gross floor 150 m², one storey: 650 m² undeveloped, capped to 500 per plot.
    set("bgGstFl_EFHg", 800.0);
    set("bgNutzFl_EFHg", 150.0);
    set("bgWandstärke", 0.0);
    addBebauung("EFHg", "I", 100);
    setBesiedelung(1, "EFHg", 100.0);
    BerechneKanalWasser(ctx());
    // All 10 000 m² is EFHg on 800 m² plots, which gives 12.5 plots, all completed in year 1. The
    // floor term is 150 × 12.5 / 2 / 1 × 2 = 1 875, the land term 500 × 12.5 / 100 × 15 = 937.5,
    // and 2 812.5 × 4 = 11 250.
    const double plots = 10000.0 / 800.0;
    const double bemessung = 150.0 * plots / 2.0 / 1.0 * 2.0 + 500.0 * plots / 100.0 * 15.0;
    EXPECT_NEAR(betrag(m_ctx->result().ledger, "Anschlussgebühr Wasser", 1), bemessung * 4.0, Toleranz);
}

TEST_F(SewerAndWater, ConstructionRowsInYearOne)
{
    set("ifLfmKanalMischsystem", 100.0);
    set("ifKoErKanalMischsystem", 600.0);
    set("ifLfmAnschlWasserleitung", 50.0);
    set("ifKoErWasserleitung", 250.0);
    set("ifLfmKanalStrEntwässerung", 30.0);
    set("ifKoErKanalStrEntwässerung", 300.0);
    set("fiEigAntErKanal", 100.0);
    BerechneKanalWasser(ctx());
    const auto &ledger = m_ctx->result().ledger;
    // 100 × 600 = 60 000, 30 × 300 = 9 000 and 50 × 250 = 12 500. Own funds cover the two sewer
    // items at 100 %, 69 000, and the water line at 0.
    EXPECT_NEAR(betrag(ledger, "Errichtung Kanal Mischsystem", 1), 60000.0, Toleranz);
    EXPECT_NEAR(betrag(ledger, "Errichtung Zusatzkanal Straßenentwässerung", 1), 9000.0, Toleranz);
    EXPECT_NEAR(betrag(ledger, "Errichtung Anschlusswasserleitung", 1), 12500.0, Toleranz);
    EXPECT_EQ(rows(ledger, "Errichtung Anschlusswasserleitung")[0].typ, "Wasser");
    EXPECT_NEAR(betrag(ledger, "Eigenmittel", 1), 69000.0, Toleranz); // sewer 100 %, water 0 %
}

class Levy : public EngineFixture
{
protected:
    // 60 % of 10 000 m² is 6 000 m², or 9.6 plots of 625 m² (25 m sides). The length is 25 × 9.6 =
    // 240, and half of it, completed in year 2, at class II's rate of 12.5 gives 1 500. The 20 %
    // reduction is 300.
    Levy()
    {
        set("bgFlBaulandNetto", 10000.0);
        set("bgGstFl_EFHg", 625.0);
        set("auHebesatzAufschl", 10.0);
        set("auAntGemFörderungAufschl", 20.0);
        addBebauung("EFHg", "II", 60);
        setBesiedelung(2, "EFHg", 50.0);
    }
};

TEST_F(Levy, WorkedExample)
{
    BerechneAufschliessungsabgabe(ctx());
    const auto &ledger = m_ctx->result().ledger;
    const auto abgabe = rows(ledger, "Aufschließungsabgabe EFHg");
    ASSERT_EQ(abgabe.size(), 1u);
    EXPECT_EQ(abgabe[0].jahr, 2);
    EXPECT_NEAR(abgabe[0].einnahme, 1500.0, Toleranz);
    const auto ermaessigung = rows(ledger, "Ermäßigung Aufschließungsabgabe EFHg");
    ASSERT_EQ(ermaessigung.size(), 1u);
    EXPECT_NEAR(ermaessigung[0].ausgabe, 300.0, Toleranz);
    EXPECT_NEAR(Berechnungslaenge(*m_ctx, "EFHg", 60), 240.0, Toleranz);
}

TEST_F(Levy, RateByBuildingClass)
{
    const std::pair<const char *, double> faelle[] = {{"I", 10.0},   {"", 10.0},    {"iv", 10.0},  {"II", 12.5},
                                                      {"V", 20.0},   {"X", 32.5},   {"VIII", 27.5}};
    for (const auto &[klasse, satz] : faelle)
        EXPECT_DOUBLE_EQ(AufschlSatzBauklasse(ctx(), klasse), satz) << klasse;
}

TEST_F(Levy, ZeroPlotSizeOfMultiStoreyHousingStopsWithAMessage)
{
    m_input.bebauung.clear();
    addBebauung("GWB", "IV", 40);
    // The fixture never sets a GWB plot size, so it stays 0 and the run stops.
    EXPECT_THROW(BerechneAufschliessungsabgabe(ctx()), ZuvaError);
}

class Lines : public EngineFixture
{
};

TEST_F(Lines, ConstructionInYearOneMaintenanceFromYearTwo)
{
    set("ifLfmNahwärme", 200.0);
    set("ifLfmAnschlNahwärme", 50.0);
    set("ifKoErNahwärme", 600.0);
    set("ifKoEhNahwärme", 8.0);
    set("fiEigAntEhNahwärme", 50.0);
    set("ifLfmStromleitung", 300.0); // no unit cost: books nothing
    BerechneLeitungen(ctx());
    const auto &ledger = m_ctx->result().ledger;
    // Construction is 200 × 600 = 120 000 for the main line and 50 × 600 = 30 000 for the
    // connection line, both in year 1.
    EXPECT_NEAR(betrag(ledger, "Errichtung Nahwärmeleitung", 1), 120000.0, Toleranz);
    EXPECT_NEAR(betrag(ledger, "Errichtung Anschlussnahwärmeleitung", 1), 30000.0, Toleranz);
    EXPECT_EQ(jahre(rows(ledger, "Erhaltung Nahwärmeleitung")), bereich(2, 20));
    EXPECT_EQ(rows(ledger, "Erhaltung AnschlussNahwärmeleitung").size(), 19u);
    EXPECT_NEAR(betrag(ledger, "Erhaltung AnschlussNahwärmeleitung", 7), 400.0, Toleranz);
    // Maintenance is 200 × 8 = 1 600 plus 50 × 8 = 400, and 50 % of it is booked as own funds.
    EXPECT_NEAR(betrag(ledger, "Eigenmittel", 7), 0.5 * (1600.0 + 400.0), Toleranz);
    EXPECT_TRUE(rows(ledger, "Errichtung Stromleitung").empty());
    // Every row, the own-funds rows included, is booked under "sonstige Leitungen".
    for (const LedgerRow &row : ledger)
        EXPECT_EQ(row.typ, "sonstige Leitungen");
}

} // namespace
} // namespace zuva::test
