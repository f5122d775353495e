/*
 * Checks the fiscal items against worked numbers: property tax and the later cuts to equalisation
 * payments, equalisation driven by residents, social infrastructure by age group, interest without
 * compounding, and copied special expenditures. The Fiscal tests call `ctx()` first and then write
 * residents straight into that context's result. Calling `ctx()` again before the calculation
 * would replace the context and lose them.
 */
#include "EngineFixture.h"
#include "EngineItems.h"
#include "Ergebnisbuchung.h"

namespace zuva::test {
namespace {

class PropertyTax : public EngineFixture
{
protected:
    // 50 % of 10 000 m² on 500 m² plots is 10 plots; 30 % settles in each of years 1 and 2. Each
    // plot is worth (1 000 × 120 + 20 × 500) × 1.35 = 175 500; at 1 per mille and 500 % that is
    // 877.5 in tax. So year 1 (3 plots) gives 2 632.5 and years 2 to 20 (6 plots) give 5 265.
    PropertyTax()
    {
        set("bgFlBaulandNetto", 10000.0);
        set("bgNutzFl_EFHg", 120.0);
        set("bgGstFl_EFHg", 500.0);
        set("gsGebWertEFHg", 1000.0);
        set("gsBodenwert", 20.0);
        set("gsSteuermesszahlEFHg", 1.0);
        set("gsHebesatz", 500.0);
        addBebauung("EFHg", "II", 50);
        setBesiedelung(1, "EFHg", 30.0);
        setBesiedelung(2, "EFHg", 30.0);
        m_master.setSatz(RateTable::ErtragsanteileRed, 40101, 2, 10.0);
        m_master.setSatz(RateTable::ErtragsanteileRedMax, 40101, 2, 200.0);
        m_master.setSatz(RateTable::SekundaereTransfersRed, 40101, 3, 2.0);
        m_master.setSatz(RateTable::SekundaereTransfersRedMax, 40101, 3, 5000.0);
        m_master.setSatz(RateTable::ErtragsanteileRed, 40101, 4, 10.0); // no cap in year 4: no reduction
    }
};

TEST_F(PropertyTax, TaxGrowsWithSettlementAndLowersEqualisationAYearLater)
{
    BerechneGrundsteuer(ctx());
    const auto &ledger = m_ctx->result().ledger;
    EXPECT_NEAR(betrag(ledger, "Grundsteuer", 1), 2632.5, Toleranz);
    for (int jahr = 2; jahr <= 20; ++jahr)
        EXPECT_NEAR(betrag(ledger, "Grundsteuer", jahr), 5265.0, Toleranz) << jahr;
    EXPECT_GT(rows(ledger, "Grundsteuer")[0].einnahme, 0.0);

    const auto ertragsanteile = rows(ledger, "Reduktion Ertragsanteile(Grundsteuer)");
    ASSERT_EQ(ertragsanteile.size(), 1u); // only year 2 has a rate and a cap
    EXPECT_EQ(ertragsanteile[0].jahr, 2);
    // The cut in year 2 is 10 % of year 1's tax, 263.25, limited to the cap of 200.
    EXPECT_NEAR(ertragsanteile[0].ausgabe, 200.0, Toleranz); // min(263.25, 200)
    EXPECT_EQ(ertragsanteile[0].typ, "Finanzausgleich");
    const auto transfers = rows(ledger, "Reduktion Sekundäre Transfers(Grundsteuer)");
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].jahr, 3);
    // The year-3 cut is 2 % of year 2's tax, 105.3, which stays below the cap of 5 000.
    EXPECT_NEAR(transfers[0].ausgabe, 0.02 * 5265.0, Toleranz); // below its cap
}

TEST_F(PropertyTax, ZeroMultiplierBooksNothing)
{
    set("gsHebesatz", 0.0);
    BerechneGrundsteuer(ctx());
    // With a multiplier of 0 there is neither tax nor any cut.
    EXPECT_TRUE(m_ctx->result().ledger.empty());
}

TEST_F(PropertyTax, MultiStoreyHousingTaxesItsFloorArea)
{
    m_input.bebauung.clear();
    m_input.besiedelung.clear();
    set("bgBebDichte_GWB", 80.0);
    set("gsGebWertGWB", 300.0);
    set("gsSteuermesszahlGWB", 2.0);
    addBebauung("GWB", "IV", 20); // land 2000 m², floor 1600 m²
    setBesiedelung(1, "GWB", 50.0);
    BerechneGrundsteuer(ctx());
    // 20 % of the land is 2 000 m² with 1 600 m² of floor at density 80; half of it is settled in
    // year 1, so 800 m² of floor and 1 000 m² of land are taxed.
    const double einheitswert = (300.0 * 800.0 + 20.0 * 1000.0) * 1.35;
    EXPECT_NEAR(betrag(m_ctx->result().ledger, "Grundsteuer", 1), 5.0 * (0.002 * einheitswert), Toleranz);
}

class Fiscal : public EngineFixture
{
protected:
    void bewohner(int alter, int jahr, double anzahl)
    {
        m_ctx->result().bewohner.bewohner[static_cast<std::size_t>(alter)][static_cast<std::size_t>(jahr - 1)] = anzahl;
    }
};

TEST_F(Fiscal, EqualisationFollowsResidentsMovingInTwoYearsLater)
{
    set("auAnteilZuzug", 60.0);
    m_master.setSatz(RateTable::Ertragsanteile, 40101, 3, 900.0);
    m_master.setSatz(RateTable::UmlageSozialhilfe, 40101, 3, 120.0);
    m_master.setSatz(RateTable::UmlageQVKAS, 40101, 20, -10.0);
    m_master.setSatz(RateTable::Ertragsanteile, 40101, 20, 1000.0);
    ctx();
    bewohner(30, 1, 60.0);
    bewohner(5, 1, 40.0);
    bewohner(30, 18, 10.0);
    bewohner(30, 19, 1000.0); // too late to be booked
    BerechneFinanzausgleich(*m_ctx);
    const auto &ledger = m_ctx->result().ledger;
    EXPECT_NEAR(betrag(ledger, "Ertragsanteile", 3), 54000.0, Toleranz);
    EXPECT_NEAR(betrag(ledger, "Umlage Sozialhilfe", 3), 7200.0, Toleranz);
    EXPECT_NEAR(betrag(ledger, "Ertragsanteile", 20), 6000.0, Toleranz);
    EXPECT_NEAR(rows(ledger, "Umlage QVKAS", 20).at(0).ausgabe, -60.0, Toleranz);
    for (const LedgerRow &row : ledger)
        EXPECT_GE(row.jahr, 3);
    EXPECT_EQ(ledger.size(), 4u);
}

TEST_F(Fiscal, SocialInfrastructureByAgeGroupWithFullOwnFunds)
{
    set("auAnteilZuzug", 50.0);
    set("siKoEhKindergarten", 3000.0);
    set("siKoEhVolksschule", 1500.0);
    set("siKoEhSonstige", 200.0);
    ctx();
    bewohner(4, 5, 10.0);
    bewohner(10, 5, 4.0);
    bewohner(11, 5, 6.0);
    BerechneSozialeInfrastruktur(*m_ctx);
    const auto &ledger = m_ctx->result().ledger;
    EXPECT_NEAR(betrag(ledger, "Erhaltung Kindergarten", 5), 15000.0, Toleranz);
    EXPECT_NEAR(betrag(ledger, "Erhaltung Volksschule", 5), 3000.0, Toleranz);
    EXPECT_NEAR(betrag(ledger, "Erhaltung sonst. Einrichtungen", 5), 2000.0, Toleranz);
    EXPECT_NEAR(betrag(ledger, "Eigenmittel", 5), 20000.0, Toleranz);
    EXPECT_EQ(ledger.size(), 6u);
}

TEST_F(Fiscal, InterestOnTheLoanFinancedBalanceDoesNotCompound)
{
    set("fiZinsenSoll", 4.0);
    set("fiZinsenHaben", 1.0);
    Berechnungskontext &c = ctx();
    // 70 % of 100 000 is loan-financed, and 4 % of it is 2 800 in each of years 2 to 20 without
    // growing. The water fee of 2 000 earns 1 %, 20, in years 6 to 20. The line, fully paid from
    // own funds, earns no interest.
    BucheErgebnis(c, 1, "Kanal", "Errichtung Kanal Trennsystem", false, 100000.0, 30.0);
    BucheErgebnis(c, 5, "Wasser", "Anschlussgebühr Wasser", true, 2000.0, 0.0);
    BucheErgebnis(c, 1, "sonstige Leitungen", "Errichtung Stromleitung", false, 5000.0, 100.0);
    BerechneZinsen(c);
    const auto zinsen = rows(c.result().ledger, "Zinsen Vorjahr");
    ASSERT_EQ(zinsen.size(), 19u + 15u); // Kanal years 2–20, Wasser years 6–20; Leitungen balance 0
    for (const LedgerRow &row : zinsen) {
        SCOPED_TRACE(std::string(row.typ) + " " + std::to_string(row.jahr));
        if (row.typ == "Kanal") {
            EXPECT_NEAR(row.ausgabe, 2800.0, Toleranz);
            EXPECT_GE(row.jahr, 2);
        } else {
            EXPECT_EQ(row.typ, "Wasser");
            EXPECT_NEAR(row.einnahme, 20.0, Toleranz);
            EXPECT_GE(row.jahr, 6);
        }
        EXPECT_LE(row.jahr, 20);
    }
}

TEST_F(Fiscal, SpecialExpendituresAreCopiedUpToTheHorizon)
{
    // Year 0 and year 20 are kept and year 21 is dropped. The free type text is kept as given, and
    // a missing amount is booked as 0 with no own funds, in the order of the input.
    m_input.sonderausgaben = {
        {std::int64_t{0}, std::string("Kanal"), std::string("Vorarbeiten"), std::string("Gemeinde"), 100.0},
        {std::int64_t{20}, std::string("frei'er Typ"), std::string("Spielplatz"), std::string("Land"), 250.5},
        {std::int64_t{21}, std::string("Kanal"), std::string("zu spät"), std::string("Gemeinde"), 999.0},
        {std::int64_t{3}, std::string("Kanal"), std::string("ohne Betrag"), std::string("Gemeinde"), std::monostate{}},
    };
    UebernehmeSonderausgaben(ctx());
    const auto &ledger = m_ctx->result().ledger;
    ASSERT_EQ(ledger.size(), 3u);
    EXPECT_EQ(ledger[0].jahr, 0);
    EXPECT_EQ(ledger[1].typ, "frei'er Typ");
    EXPECT_DOUBLE_EQ(ledger[1].ausgabe, 250.5);
    EXPECT_EQ(ledger[1].kostentraeger, "Land");
    EXPECT_DOUBLE_EQ(ledger[2].ausgabe, 0.0);
    EXPECT_FALSE(ledger[2].eigenmittel);
}

} // namespace
} // namespace zuva::test
