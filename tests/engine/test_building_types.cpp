/*
 * Checks the building-type helpers against hand-worked numbers: floor area with and without walls,
 * plot areas of terraced houses, housing units of one mix row, and completion shares read from the
 * settlement rows. Type codes must match one of the five codes exactly, and zero divisors raise
 * ZuvaError with a message that names the type and the input. A free test checks how Roman
 * building classes map to storeys.
 */
#include "Bebauungstypen.h"
#include "EngineFixture.h"
#include "EngineItems.h"
#include "ZuvaError.h"

namespace zuva::test {
namespace {

class BuildingTypes : public EngineFixture
{
};

TEST_F(BuildingTypes, FloorAreaWithWallsIsASquareGrownByTheWall)
{
    set("bgNutzFl_EFHg", 100.0);
    set("bgWandstärke", 0.4);
    // A floor area of 100 m² is a square with 10 m sides; the wall of 0.4 makes the side 10.4, and
    // 10.4² = 108.16.
    EXPECT_NEAR(NutzFlaeche(ctx(), "EFHg", true), 108.16, Toleranz);
    EXPECT_DOUBLE_EQ(NutzFlaeche(ctx(), "EFHg", false), 100.0);
    set("bgWandstärke", 0.0);
    EXPECT_NEAR(NutzFlaeche(ctx(), "EFHg", true), 100.0, Toleranz);
}

TEST_F(BuildingTypes, RowHousesReadTheirOwnColumns)
{
    set("bgNutzFl_RHk", 80.0);
    set("bgNutzFl_RHg", 120.0);
    set("bgGstFl_RHk", 250.0);
    set("bgGstFl_RHg", 350.0);
    EXPECT_DOUBLE_EQ(NutzFlaeche(ctx(), "RHk", false), 80.0);
    EXPECT_DOUBLE_EQ(NutzFlaeche(ctx(), "RHg", false), 120.0);
    EXPECT_DOUBLE_EQ(GrundstuecksFlaeche(ctx(), "RHk"), 250.0);
    EXPECT_DOUBLE_EQ(GrundstuecksFlaeche(ctx(), "RHg"), 350.0);
}

TEST_F(BuildingTypes, HousingUnitsOfABuildingMixRow)
{
    set("bgFlBaulandNetto", 20000.0);
    set("bgGstFl_EFHg", 800.0);
    set("bgBebDichte_GWB", 80.0);
    set("bgNutzFl_GWB", 75.0);
    // 40 % of 20 000 m² of net building land is 8 000 m², which divided by 800 m² plots gives 10
    // units.
    EXPECT_NEAR(WohneinheitenZeile(ctx(), "EFHg", 40.0), 10.0, Toleranz);
    // 30 % of 20 000 m² is 6 000 m²; at a density of 80 % that is 4 800 m² of floor, and divided
    // by 75 m² per unit gives 64.
    EXPECT_NEAR(WohneinheitenZeile(ctx(), "GWB", 30.0), 64.0, Toleranz);
    EXPECT_DOUBLE_EQ(WohneinheitenZeile(ctx(), "EFHg", 0.0), 0.0);
}

TEST_F(BuildingTypes, CodesOutsideTheFiveStopTheRun)
{
    // The lowercase, padded, empty and unknown codes are all rejected, because codes are compared
    // exactly.
    const std::string codes[] = {"efhg", "EFHg ", "", "XYZ"};
    for (const std::string &code : codes) {
        SCOPED_TRACE(code);
        try {
            GrundstuecksFlaeche(ctx(), code);
            FAIL() << "no error";
        } catch (const ZuvaError &error) {
            EXPECT_EQ(std::string(error.what()), "Unbekannter Bebauungstyp: " + code);
        }
    }
    // GWB is accepted by `WohneinheitenZeile` above, but `NutzFlaeche` raises an error for it.
    EXPECT_THROW(NutzFlaeche(ctx(), "GWB", false), ZuvaError);
}

TEST_F(BuildingTypes, ZeroDivisorsNameTheTypeAndTheInput)
{
    set("bgFlBaulandNetto", 20000.0);
    // Each pair is a type and the input whose zero value must appear in the error message.
    const std::pair<const char *, const char *> faelle[] = {{"EFHk", "bgGstFl_EFHk"}, {"GWB", "bgNutzFl_GWB"}};
    for (const auto &[typ, spalte] : faelle) {
        SCOPED_TRACE(typ);
        try {
            WohneinheitenZeile(ctx(), typ, 0.0); // a share of 0 still needs the divisor
            FAIL() << "no error";
        } catch (const ZuvaError &error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(typ), std::string::npos) << text;
            EXPECT_NE(text.find(spalte), std::string::npos) << text;
            EXPECT_NE(text.find("ist 0"), std::string::npos) << text;
        }
    }
}

TEST_F(BuildingTypes, CompletionShareReadsTheFirstRowOfTheYear)
{
    // 40 % is read back as the fraction 0.4.
    setBesiedelung(3, "RHg", 40.0);
    m_input.besiedelung.push_back(m_input.besiedelung[2]); // a second row of year 3 is not read
    m_input.besiedelung.back().anteile[2] = 99.0;
    m_input.besiedelung[4].anteile[2] = std::monostate{};    // an empty cell reads as 0
    EXPECT_DOUBLE_EQ(BesiedelungsAnteil(ctx(), 3, "RHg"), 0.4);
    EXPECT_DOUBLE_EQ(BesiedelungsAnteil(ctx(), 5, "RHg"), 0.0);
    // An unknown code reads as 0 here rather than raising an error as `GrundstuecksFlaeche` does.
    EXPECT_DOUBLE_EQ(BesiedelungsAnteil(ctx(), 3, "rhg"), 0.0);
    // After year 7's row is erased, the rows for years 8 to 20 move down one place, so
    // `setBesiedelung` could no longer be used in this test.
    m_input.besiedelung.erase(m_input.besiedelung.begin() + 6); // year 7 missing: nothing completed
    EXPECT_DOUBLE_EQ(BesiedelungsAnteil(ctx(), 7, "RHg"), 0.0);
}

TEST(GeschossZahlTest, RomanBuildingClasses)
{
    const std::pair<const char *, double> faelle[] = {{"I", 1},  {"II", 2},   {"III", 3}, {"IV", 4},  {"V", 5},
                                                      {"VI", 6}, {"VII", 7},  {"VIII", 8}, {"IX", 9}, {"X", 10},
                                                      {"XI", 11}, {"iii", 11}, {"", 11},   {"II ", 11}};
    for (const auto &[klasse, geschosse] : faelle)
        EXPECT_EQ(GeschossZahl(klasse), geschosse) << klasse;
}

} // namespace
} // namespace zuva::test
