/*
 * Checks BerechneBevoelkerung, which turns building rows and settlement percentages into housing
 * units per year and type, and turns units into residents per age through each type's per-unit
 * profile. With 16000 m² of net land and 800 m² per EFHg plot, a row with a 50 % share gives 10
 * units. The helpers read the result arrays by 1-based year, with the type as a column index.
 */
#include "EngineFixture.h"
#include "EngineItems.h"

namespace zuva::test {
namespace {

class Population : public EngineFixture
{
protected:
    Population()
    {
        set("bgFlBaulandNetto", 16000.0);
        set("bgGstFl_EFHg", 800.0);
        AgeRow age35;
        age35.alter = 35;
        age35.jahr[0] = 0.9;
        age35.jahr[1] = 0.85;
        for (std::size_t y = 2; y < 20; ++y)
            age35.jahr[y] = 0.8;
        // A profile row for age 120 must be skipped without error, because there is no age row in
        // the resident table to add it to.
        AgeRow age120; // ages outside the table have no row to add to
        age120.alter = 120;
        age120.jahr.fill(1.0);
        m_master.profile["EFHg"] = {age35, age120};
    }

    // Years run from 1 to 20 and sit at index year - 1. The type index is the column, which is 0
    // for EFHg and 3 for RHk in these tests.
    double einheiten(const RunResult &r, int jahr, int typ) const
    {
        return r.wohneinheiten.einheiten[static_cast<std::size_t>(jahr - 1)][static_cast<std::size_t>(typ)];
    }
    // Indexed by age first, then by year - 1.
    double bewohner(const RunResult &r, int alter, int jahr) const
    {
        return r.bewohner.bewohner[static_cast<std::size_t>(alter)][static_cast<std::size_t>(jahr - 1)];
    }
};

// Year 1 has 20 % of 10 units = 2, and year 2 adds 30 % for 5, which then stays. Residents aged 35
// are 2 × 0.9 = 1.8, 5 × 0.85 = 4.25 and finally 5 × 0.8 = 4.0. Age 34 has no profile row.
TEST_F(Population, StockAccumulatesWithSettlementAndCarriesResidents)
{
    addBebauung("EFHg", "II", 50); // 10 units when fully built
    setBesiedelung(1, "EFHg", 20.0);
    setBesiedelung(2, "EFHg", 30.0);
    BerechneBevoelkerung(ctx());
    const RunResult &r = m_ctx->result();
    EXPECT_NEAR(einheiten(r, 1, 0), 2.0, Toleranz);
    for (int jahr = 2; jahr <= 20; ++jahr)
        EXPECT_NEAR(einheiten(r, jahr, 0), 5.0, Toleranz) << jahr;
    EXPECT_NEAR(bewohner(r, 35, 1), 1.8, Toleranz);
    EXPECT_NEAR(bewohner(r, 35, 2), 4.25, Toleranz);
    EXPECT_NEAR(bewohner(r, 35, 20), 4.0, Toleranz);
    EXPECT_DOUBLE_EQ(bewohner(r, 34, 2), 0.0);
}

TEST_F(Population, TwoRowsOfOneTypeEachAddTheirOwnStock)
{
    addBebauung("EFHg", "I", 50);  // 10 units
    addBebauung("EFHg", "II", 25); // 5 units
    setBesiedelung(1, "EFHg", 20.0);
    setBesiedelung(2, "EFHg", 30.0);
    BerechneBevoelkerung(ctx());
    const RunResult &r = m_ctx->result();
    EXPECT_NEAR(einheiten(r, 1, 0), 3.0, Toleranz);  // 2 + 1
    EXPECT_NEAR(einheiten(r, 2, 0), 7.5, Toleranz);  // 5 + 2.5
    EXPECT_NEAR(einheiten(r, 20, 0), 7.5, Toleranz);
    EXPECT_NEAR(bewohner(r, 35, 2), 7.5 * 0.85, Toleranz);
}

// Settlement adds up without a cap: 80 % gives 8 units, +40 % gives 12, and -20 % brings the total
// back to 10.
TEST_F(Population, SettlementAboveOrBelowHundredAndNegativePercentages)
{
    addBebauung("EFHg", "I", 50);
    setBesiedelung(1, "EFHg", 80.0);
    setBesiedelung(5, "EFHg", 40.0);
    setBesiedelung(9, "EFHg", -20.0);
    BerechneBevoelkerung(ctx());
    const RunResult &r = m_ctx->result();
    EXPECT_NEAR(einheiten(r, 4, 0), 8.0, Toleranz);
    EXPECT_NEAR(einheiten(r, 5, 0), 12.0, Toleranz); // 120 % of the row's units
    EXPECT_NEAR(einheiten(r, 9, 0), 10.0, Toleranz);
}

// With no building rows, the municipality's rows are still copied as they are, including age 101.
// With 2 ages × 20 years that makes 40 entries, ordered by age and then year, so index 19 is age 0
// in year 20 with 100 + 19.
TEST_F(Population, EmptyMixStillCopiesTheMunicipality)
{
    AgeRow row;
    row.alter = 0;
    for (std::size_t y = 0; y < 20; ++y)
        row.jahr[y] = 100.0 + static_cast<double>(y);
    AgeRow old = row;
    old.alter = 101; // copied although the building area table stops at 95
    m_master.bevoelkerung[40101] = {row, old};
    BerechneBevoelkerung(ctx());
    const RunResult &r = m_ctx->result();
    ASSERT_EQ(r.gemeinde.size(), 40u);
    EXPECT_EQ(r.gemeinde[0].alter, 0);
    EXPECT_EQ(r.gemeinde[0].jahr, 1);
    EXPECT_DOUBLE_EQ(r.gemeinde[19].bewohner, 119.0);
    EXPECT_EQ(r.gemeinde[39].alter, 101);
    EXPECT_EQ(r.pg, 40101);
    for (int jahr = 1; jahr <= 20; ++jahr)
        EXPECT_DOUBLE_EQ(einheiten(r, jahr, 0), 0.0);
}

// RHk at 250 m² per plot on 50 % of 16000 m² gives 32 units. With no profile for RHk, no residents
// are added at any age from 0 to 95.
TEST_F(Population, TypeWithoutProfileGivesUnitsButNoResidents)
{
    set("bgGstFl_RHk", 250.0);
    addBebauung("RHk", "II", 50);
    setBesiedelung(1, "RHk", 100.0);
    BerechneBevoelkerung(ctx());
    const RunResult &r = m_ctx->result();
    EXPECT_NEAR(einheiten(r, 1, 3), 32.0, Toleranz);
    EXPECT_DOUBLE_EQ(SummeBewohner(*m_ctx, 1, 0, 95), 0.0);
}

} // namespace
} // namespace zuva::test
