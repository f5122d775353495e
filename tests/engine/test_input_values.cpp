/*
 * Checks how input values are read as numbers and years, and what the errors say when they are
 * not. `fehler` turns a thrown ZuvaError into its message, and `erwarteTeile` checks that message
 * for the expected parts: the shown value, the column, the table with its record or row, and the
 * reason. The YearRange fixture fills in road and green-area figures so that the road item and
 * whole runs can be driven with surface years at -999, at 999 and beyond. The later tests check
 * that sums or products that become infinite stop the run before anything reaches the ledger, and
 * that overlong texts are shortened inside messages.
 */
#include "EngineFixture.h"
#include "EngineItems.h"
#include "Ergebnisbuchung.h"
#include "FieldValue.h"
#include "MessageText.h"
#include "ZuvaError.h"

#include <cmath>
#include <limits>

namespace zuva::test {
namespace {

// Used both as a direct double input and, negated, as an amount that a booking must refuse.
constexpr double Unendlich = std::numeric_limits<double>::infinity();
// The int64 limits are out of range both as years and as whole numbers, so they are expected to be
// refused.
constexpr std::int64_t GroessteGanze = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t KleinsteGanze = std::numeric_limits<std::int64_t>::min();

// The message of the ZuvaError a call throws, or "" if it throws none.
template<typename Call>
std::string fehler(Call call)
{
    // Only ZuvaError is caught, so any other exception escapes and fails the test rather than
    // passing as an error message.
    try {
        call();
    } catch (const ZuvaError &error) {
        return error.what();
    }
    return {};
}

// Checks each part on its own as a substring, so the order of the parts in the message is not
// tested.
void erwarteTeile(const std::string &message, std::initializer_list<const char *> teile)
{
    // An empty message means the call threw nothing, which fails here before the parts are
    // searched for.
    EXPECT_FALSE(message.empty()) << "no error";
    for (const char *teil : teile)
        EXPECT_NE(message.find(teil), std::string::npos) << "„" << teil << "“ missing in: " << message;
}

// Shows the accepted forms: a missing value reads as 0, whitespace around a text is trimmed, a
// comma is the decimal separator, a leading plus is allowed, and 1e308 still passes because it is
// finite.
TEST(FieldValueTest, NumbersAreReadAsFiniteValuesOnly)
{
    const FieldSource quelle{"ZUVA", "bgFlBaulandNetto", 5};
    struct Fall
    {
        FieldValue wert;
        double erwartet;
    };
    const Fall gelesen[] = {
        {std::monostate{}, 0.0}, {std::int64_t{42}, 42.0}, {2.5, 2.5},          {std::string(" 7,5 "), 7.5},
        {std::string("+3"), 3.0}, {std::string(""), 0.0},  {std::string("1e308"), 1e308},
    };
    for (const Fall &fall : gelesen)
        EXPECT_EQ(fieldAsDouble(fall.wert, quelle), fall.erwartet) << describeValue(fall.wert);

    struct Abgelehnt
    {
        FieldValue wert;
        const char *gezeigt;
        const char *grund;
    };
    // Texts are shown in „…“ quotes and doubles are shown bare. Text that overflows, such as
    // 1e999, is refused as "außerhalb des Zahlenbereichs", while nan and inf spelled in any case
    // are refused as "keine endliche Zahl".
    const Abgelehnt abgelehnt[] = {
        {std::string("nan"), "„nan“", "keine endliche Zahl"},
        {std::string(" NaN "), "„ NaN “", "keine endliche Zahl"},
        {std::string("inf"), "„inf“", "keine endliche Zahl"},
        {std::string("-Infinity"), "„-Infinity“", "keine endliche Zahl"},
        {std::string("1e999"), "„1e999“", "außerhalb des Zahlenbereichs"},
        {Unendlich, "inf", "keine endliche Zahl"},
        {-Unendlich, "-inf", "keine endliche Zahl"},
        {std::numeric_limits<double>::quiet_NaN(), "nan", "keine endliche Zahl"},
        {std::string("zwölf"), "„zwölf“", "keine Zahl"},
    };
    for (const Abgelehnt &fall : abgelehnt) {
        SCOPED_TRACE(describeValue(fall.wert));
        // The source FieldSource{"ZUVA", "bgFlBaulandNetto", 5} must show up as column, table and
        // record number.
        erwarteTeile(fehler([&] { fieldAsDouble(fall.wert, quelle); }),
                     {fall.gezeigt, "in der Spalte bgFlBaulandNetto der Tabelle ZUVA (Datensatz 5)", fall.grund});
    }
}

// A year is allowed only from -999 to 999. 999.4 is accepted and -999.5 is refused, so a fraction
// just past a limit is refused. As a whole number, 9e18 passes, but the int64 limits, 1e300 and
// the text "1e16" are refused.
TEST(FieldValueTest, WholeNumbersAndYearsStayInTheirRange)
{
    const FieldSource quelle{"Besiedelung", "Jahr", 9};
    struct Fall
    {
        FieldValue wert;
        bool jahr; // read as a forecast year, else as a whole number
        bool gilt;
    };
    const Fall faelle[] = {
        {std::int64_t{999}, true, true},          {std::int64_t{-999}, true, true},
        {std::int64_t{1000}, true, false},        {std::int64_t{-1000}, true, false},
        {999.4, true, true},                      {-999.5, true, false},
        {GroessteGanze, true, false},             {KleinsteGanze, true, false},
        {std::string("9223372036854775807"), true, false},
        {std::int64_t{9'000'000'000'000'000}, false, true},
        {GroessteGanze, false, false},            {KleinsteGanze, false, false},
        {1e300, false, false},                    {std::string("1e16"), false, false},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(describeValue(fall.wert) + (fall.jahr ? " als Jahr" : " als ganze Zahl"));
        // The same value is read through fieldAsYear or fieldAsInt, depending on the case.
        const std::string message = fehler([&] { fall.jahr ? fieldAsYear(fall.wert, quelle) : fieldAsInt(fall.wert, quelle); });
        if (fall.gilt)
            EXPECT_EQ(message, "");
        else
            erwarteTeile(message, {"in der Spalte Jahr der Tabelle Besiedelung (Datensatz 9)"});
    }
    // For a year out of range, the message gives the full integer and the allowed range.
    erwarteTeile(fehler([&] { fieldAsYear(GroessteGanze, quelle); }),
                 {"9223372036854775807", "außerhalb des erlaubten Bereichs von -999 bis 999"});
}

// When a FieldSource has a row label as its fourth field, the message names the master database
// and that label in place of a record number.
TEST(FieldValueTest, ReferenceDataNameTheirRow)
{
    erwarteTeile(fehler([] { fieldAsDouble(std::string("inf"), {"BvB", "Jahr5", 0, "PG 1, Alter 35"}); }),
                 {"„inf“ in der Spalte Jahr5 der Tabelle BvB der Stammdatenbank (PG 1, Alter 35)"});
}

// requireFinite refuses only values that are, or that parse to, non-finite or overflowing numbers.
// Texts such as "abc" pass here and are left to the reader that interprets them.
TEST(FieldValueTest, RequireFiniteLeavesOtherTextsToTheirReader)
{
    const FieldSource quelle{"ZUVA", "ifKoEhKanalTrennsystem", 3};
    for (const FieldValue &gut : {FieldValue(std::string("abc")), FieldValue(std::string("12")), FieldValue(1e308),
                                  FieldValue(std::int64_t{1}), FieldValue(std::monostate{})})
        EXPECT_NO_THROW(requireFinite(gut, quelle)) << describeValue(gut);
    for (const FieldValue &schlecht : {FieldValue(std::string("nan")), FieldValue(std::string("-inf")),
                                       FieldValue(std::string("1e400")), FieldValue(-Unendlich)})
        EXPECT_THROW(requireFinite(schlecht, quelle), ZuvaError) << describeValue(schlecht);
}

// Texts of up to 60 characters are kept whole. A longer text keeps its first 60 characters,
// followed by "…" and the total character count.
TEST(MessageTextTest, LongValuesAreShortenedBetweenCharacters)
{
    EXPECT_EQ(shortenedForMessage("EFHg"), "EFHg");
    EXPECT_EQ(quotedForMessage("EFHg"), "„EFHg“");
    const std::string sechzig(60, 'x');
    EXPECT_EQ(shortenedForMessage(sechzig), sechzig);

    // 1 << 20 is 1048576, the count that shows up in the shortened text.
    const std::string megabyte(1 << 20, 'x');
    const std::string kurz = shortenedForMessage(megabyte);
    EXPECT_EQ(kurz, std::string(60, 'x') + "… (1048576 Zeichen)");

    // Umlauts take two bytes each: the cut falls between characters, and the length counts characters.
    std::string umlaute;
    for (int i = 0; i < 100; ++i)
        umlaute += "ä";
    std::string erwartet;
    for (int i = 0; i < 60; ++i)
        erwartet += "ä";
    EXPECT_EQ(shortenedForMessage(umlaute), erwartet + "… (100 Zeichen)");
}

// Sets the areas and rates for road and green-area construction and maintenance, so that
// BerechneStrassenkosten books rows for both surface columns.
class YearRange : public EngineFixture
{
protected:
    YearRange()
    {
        set("bgFlVerkehrsflächen", 3000.0);
        set("ifFlAnschlStraße", 500.0);
        set("bgFlGrünflächen", 2000.0);
        set("ifKoErStraßeOberbau", 45.0);
        set("ifKoEhStraße", 1.5);
        set("ifKoErGrünflächen", 25.0);
        set("ifKoEhGrünflächen", 2.0);
    }
};

// The largest and smallest years allowed drive the road item through its loops (under the
// sanitizers, any overflow stops the test); one beyond them is refused before anything is booked.
TEST_F(YearRange, SurfaceYearsAtAndBeyondTheLimits)
{
    struct Fall
    {
        const char *spalte;
        std::int64_t jahr;
        const char *errichtung;
        const char *erhaltung;
    };
    const Fall faelle[] = {
        {"ifOberflächeInJahr", 999, "Errichtung Oberbau Straße", "Erhaltung Straße"},
        {"ifOberflächeInJahr", -999, "Errichtung Oberbau Straße", "Erhaltung Straße"},
        {"ifAnschlOberflächeInJahr", 999, "Errichtung Grünflächen", "Erhaltung Grünflächen"},
        {"ifAnschlOberflächeInJahr", -999, "Errichtung Grünflächen", "Erhaltung Grünflächen"},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(std::string(fall.spalte) + " = " + std::to_string(fall.jahr));
        // Sets the surface year under test. It is put back to 3 at the end of the loop, so the
        // next case starts from a valid year.
        m_input.record[fall.spalte] = fall.jahr;
        BerechneStrassenkosten(ctx());
        const auto &ledger = m_ctx->result().ledger;
        ASSERT_EQ(rows(ledger, fall.errichtung).size(), 1u);
        EXPECT_EQ(rows(ledger, fall.errichtung)[0].jahr, fall.jahr);
        // Maintenance runs from the year after the surface up to year 20.
        EXPECT_EQ(rows(ledger, fall.erhaltung).size(), fall.jahr > 0 ? 0u : static_cast<std::size_t>(20 - fall.jahr));
        m_input.record[fall.spalte] = std::int64_t{3};
    }

    // Each of these is refused, and the message must give the column, the dataset's record 7, the
    // value itself and the allowed range.
    for (const std::int64_t jahr : {std::int64_t{1000}, std::int64_t{-1000}, GroessteGanze, KleinsteGanze}) {
        for (const char *spalte : {"ifOberflächeInJahr", "ifAnschlOberflächeInJahr"}) {
            SCOPED_TRACE(std::string(spalte) + " = " + std::to_string(jahr));
            m_input.record[spalte] = jahr;
            erwarteTeile(fehler([&] { run(); }),
                         {spalte, "Tabelle ZUVA (Datensatz 7)", std::to_string(jahr).c_str(), "-999 bis 999"});
            // Putting the valid year back keeps the next column's case from failing on this
            // column's value.
            m_input.record[spalte] = std::int64_t{3};
        }
    }
}

// A special expenditure in year -999 is booked in that year, while one in year 999 books nothing.
// A settlement row in year 999 is valid but falls outside the 20 years.
TEST_F(YearRange, ChildRowYearsAtTheLimits)
{
    m_input.sonderausgaben = {
        {std::int64_t{-999}, std::string("Kanal"), std::string("früh"), std::string("Gemeinde"), 10.0},
        {std::int64_t{999}, std::string("Kanal"), std::string("spät"), std::string("Gemeinde"), 10.0},
    };
    setBesiedelung(1, "EFHg", 10.0);
    m_input.besiedelung[0].jahr = std::int64_t{999}; // a row after the horizon counts for no year
    const RunResult result = run();
    ASSERT_EQ(rows(result.ledger, "früh").size(), 1u);
    EXPECT_EQ(rows(result.ledger, "früh")[0].jahr, -999);
    EXPECT_TRUE(rows(result.ledger, "spät").empty());

    // A double of 1e300 in the Jahr column of a special expenditure is refused through the same
    // range check as an integer year.
    m_input.sonderausgaben[1].jahr = 1e300;
    erwarteTeile(fehler([&] { run(); }), {"Spalte Jahr der Tabelle Sonderausgaben (Datensatz 7)", "-999 bis 999"});
    // Dropping the refused row leaves the out-of-range settlement year as the only remaining
    // error, so the next message must come from Besiedelung.
    m_input.sonderausgaben.pop_back();
    m_input.besiedelung[0].jahr = std::int64_t{1000};
    erwarteTeile(fehler([&] { run(); }), {"Der Wert 1000 in der Spalte Jahr der Tabelle Besiedelung (Datensatz 7)"});
}

// Inputs within the range of doubles whose products or sums are not: the run stops and names the
// figure, before anything infinite reaches the ledger.
TEST_F(YearRange, ResultsThatAreNotFiniteStopTheRun)
{
    // Each input is finite, but a product or sum made from it is not. The message must name the
    // ledger line, its year, its type where one is shown, and the record.
    struct Fall
    {
        const char *spalte;
        double wert;
        const char *erwartet;
    };
    const Fall faelle[] = {
        {"ifKoErStraßeOberbau", 1e308, "„Errichtung Oberbau Straße“ im Jahr 3 (Typ öffentliches Gut) des Datensatzes 7"},
        {"fiEigAntErÖffGut", 1e308, "„Eigenmittel“ im Jahr 3"},
        // Housing units beyond any range make the first connection fee a product of inf and 0.
        {"bgFlBaulandNetto", 1e308, "„Anschlussgebühr Kanal“ im Jahr 1 (Typ Kanal) des Datensatzes 7"},
    };
    set("ifOberflächeInJahr", 3);
    set("bgGstFl_EFHg", 1e-300);
    set("bgNutzFl_EFHg", 100.0);
    addBebauung("EFHg", "II", 50);
    setBesiedelung(1, "EFHg", 100.0);
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.spalte);
        // std::get<double> requires the column to hold a double. The old value is restored after
        // each case, so the cases stay independent.
        const double vorher = std::get<double>(m_input.record[fall.spalte]);
        set(fall.spalte, fall.wert);
        erwarteTeile(fehler([&] { run(); }), {fall.erwartet, "keine endliche Zahl"});
        set(fall.spalte, vorher);
    }
}

// Both booking paths refuse +inf, -inf and NaN, and the ledger stays empty afterwards, so a
// refused amount leaves no row behind.
TEST_F(YearRange, BookingsRefuseAmountsThatAreNotFinite)
{
    Berechnungskontext &c = ctx();
    for (const double betrag : {Unendlich, -Unendlich, std::numeric_limits<double>::quiet_NaN()}) {
        erwarteTeile(fehler([&] { BucheErgebnis(c, 4, "Kanal", "Errichtung Kanal Trennsystem", false, betrag, 0.0); }),
                     {"„Errichtung Kanal Trennsystem“ im Jahr 4 (Typ Kanal) des Datensatzes 7", "keine endliche Zahl"});
        erwarteTeile(fehler([&] { SchreibeErgebniszeile(c, 4, "Kanal", "x", false, 0.0, "Gemeinde", betrag); }),
                     {"keine endliche Zahl"});
    }
    EXPECT_TRUE(c.result().ledger.empty());
}

// A building type code of 1048576 characters appears in the error cut to 60 characters, followed
// by its length.
TEST_F(YearRange, LongUnknownTypeCodesAreShortenedInTheMessage)
{
    addBebauung(std::string(1 << 20, 'Q'), "II", 10);
    const std::string message = fehler([&] { run(); });
    EXPECT_EQ(message, "Unbekannter Bebauungstyp: " + std::string(60, 'Q') + "… (1048576 Zeichen)");
}

} // namespace
} // namespace zuva::test
