/*
 * Checks how BucheErgebnis books an amount for a result type. The amount is split over the type's
 * cost bearers by their shares, and each bearer's part is followed by an "Eigenmittel" row for the
 * own-funds percentage. The fixture replaces the master data types with three: an 80/0/20/0 split,
 * an all-zero one, and a mixed one with a negative share, an empty share and shares that add up to
 * more than 100.
 */
#include "EngineFixture.h"
#include "Ergebnisbuchung.h"
#include "ZuvaError.h"

namespace zuva::test {
namespace {

class Ledger : public EngineFixture
{
protected:
    Ledger()
    {
        m_master.typen.clear();
        // The four shares are, in order, for "Gemeinde", an unused bearer, "Land" and "sonstige",
        // as the expected rows show.
        m_master.addTyp("öffentliches Gut", 80.0, 0.0, 20.0, 0.0);
        m_master.addTyp("leer", 0.0, 0.0, 0.0, 0.0);
        m_master.addTyp("gemischt", -10.0, std::nullopt, 50.0, 70.0);
    }
};

// Worked example: 10000 splits 80/20 into 8000 for Gemeinde and 2000 for Land. At 25 % own funds,
// each part is followed by an Eigenmittel income of 2000 and 500.
TEST_F(Ledger, SplitsOverCostBearersWithOwnFundsCounterRows)
{
    Berechnungskontext &c = ctx();
    BucheErgebnis(c, 1, "öffentliches Gut", "Errichtung Unterbau Straße", false, 10000.0, 25.0);
    const auto &ledger = c.result().ledger;
    ASSERT_EQ(ledger.size(), 4u);

    struct Erwartet { const char *bezeichnung; const char *traeger; double einnahme; double ausgabe; bool eigenmittel; };
    const Erwartet erwartet[] = {
        {"Errichtung Unterbau Straße", "Gemeinde", 0.0, 8000.0, false},
        {"Eigenmittel", "Gemeinde", 2000.0, 0.0, true},
        {"Errichtung Unterbau Straße", "Land", 0.0, 2000.0, false},
        {"Eigenmittel", "Land", 500.0, 0.0, true},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ledger[i].jahr, 1);
        EXPECT_EQ(ledger[i].typ, "öffentliches Gut");
        EXPECT_EQ(ledger[i].bezeichnung, erwartet[i].bezeichnung);
        EXPECT_EQ(ledger[i].kostentraeger, erwartet[i].traeger);
        EXPECT_NEAR(ledger[i].einnahme, erwartet[i].einnahme, Toleranz);
        EXPECT_NEAR(ledger[i].ausgabe, erwartet[i].ausgabe, Toleranz);
        EXPECT_EQ(ledger[i].eigenmittel, erwartet[i].eigenmittel);
    }
}

// For revenue the sides are swapped. The 80 % part of 1000 is an income of 800, and its own-funds
// counter row is an expenditure.
TEST_F(Ledger, RevenueCounterRowIsAnExpenditure)
{
    Berechnungskontext &c = ctx();
    BucheErgebnis(c, 3, "öffentliches Gut", "Grundsteuer", true, 1000.0, 100.0);
    const auto &ledger = c.result().ledger;
    ASSERT_EQ(ledger.size(), 4u);
    EXPECT_DOUBLE_EQ(ledger[0].einnahme, 800.0);
    EXPECT_DOUBLE_EQ(ledger[1].ausgabe, 800.0); // own funds 100 %: the counter-row equals the amount
    EXPECT_DOUBLE_EQ(ledger[1].einnahme, 0.0);
}

TEST_F(Ledger, WritesNothingForZeroAmountsAndNonPositiveShares)
{
    Berechnungskontext &c = ctx();
    BucheErgebnis(c, 1, "öffentliches Gut", "x", false, 0.0, 50.0);
    BucheErgebnis(c, 1, "leer", "x", false, 500.0, 50.0);
    EXPECT_TRUE(c.result().ledger.empty());

    // A negative and an empty share book nothing; the others book their part, even above 100 in all.
    BucheErgebnis(c, 2, "gemischt", "x", false, -100.0, 0.0);
    const auto &ledger = c.result().ledger;
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[0].kostentraeger, "Land");
    EXPECT_DOUBLE_EQ(ledger[0].ausgabe, -50.0);
    EXPECT_EQ(ledger[1].kostentraeger, "sonstige");
    EXPECT_DOUBLE_EQ(ledger[1].ausgabe, -70.0);
}

// An unknown type is refused even with an amount of 0, so the type is looked up before zero
// amounts are skipped, and the ledger stays empty.
TEST_F(Ledger, UnknownTypeStopsWithItsName)
{
    Berechnungskontext &c = ctx();
    try {
        BucheErgebnis(c, 1, "Kanal'x", "x", false, 0.0, 0.0);
        FAIL() << "no error";
    } catch (const ZuvaError &error) {
        EXPECT_STREQ(error.what(), "Unbekannter Typ Kanal'x");
    }
    EXPECT_TRUE(c.result().ledger.empty());
}

} // namespace
} // namespace zuva::test
