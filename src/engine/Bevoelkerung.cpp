/*
 * Fills the run's population figures. It copies the municipality's population from the reference
 * data, then builds the building area's housing units and residents per year from the building mix
 * and the settlement rows. BerechneBevoelkerung has to run before anything that reads the
 * residents table, such as SummeBewohner.
 */
#include "Bebauungstypen.h"
#include "Berechnungskontext.h"
#include "EngineItems.h"

#include <vector>

namespace zuva {

namespace {

void UebernehmeGemeindeBevoelkerung(Berechnungskontext &ctx)
{
    RunResult &result = ctx.result();
    // The dataset's PG value selects the reference population; each age row becomes AnzahlJahre
    // rows, one per forecast year.
    result.pg = ctx.feldInt("PG");
    for (const AgeRow &row : ctx.master().municipalPopulation(result.pg))
        for (int jahr = 1; jahr <= AnzahlJahre; ++jahr)
            result.gemeinde.push_back({row.alter, jahr, row.jahr[static_cast<std::size_t>(jahr - 1)]});
}

void AddiereBewohner(RunResult &result, long long alter, int jahr, double wert)
{
    // Ages outside the table's 0 … 95 have no row to add to.
    if (wert == 0.0 || alter < 0 || alter >= AreaResidents::Ages)
        return;
    // jahr is 1-based, while the table's year index is 0-based.
    result.bewohner.bewohner[static_cast<std::size_t>(alter)][static_cast<std::size_t>(jahr - 1)] += wert;
}

// Each building-mix row keeps the stock of its own units, so two rows of one type (say with two
// building classes) add their own stocks rather than the type's running total twice.
void BerechneWohneinheitenBewohner(Berechnungskontext &ctx)
{
    const auto &bebauung = ctx.dataset().bebauung;
    // One running stock per building-mix row, carried across the years.
    std::vector<double> bestand(bebauung.size(), 0.0);
    RunResult &result = ctx.result();

    for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
        for (std::size_t zeile = 0; zeile < bebauung.size(); ++zeile) {
            const std::string typ = fieldAsString(bebauung[zeile].bbTyp);
            // The share is rounded to a whole percent by fieldAsInt, so 33.6 becomes 34.
            const double anteil = static_cast<double>(fieldAsInt(bebauung[zeile].bbAnteil, ctx.quelle("Bebauung", "bbAnteil")));
            const double einheiten = WohneinheitenZeile(ctx, typ, anteil);
            const double fertig = BesiedelungsAnteil(ctx, jahr, typ);
            // The stock grows by units times this year's completion fraction. For example, 20
            // units at 0.25 in year 1 and 0.5 in year 2 give 5, then 15.
            bestand[zeile] = bestand[zeile] + einheiten * fertig;
            const double stand = bestand[zeile];

            if (stand != 0.0) {
                const auto typIndex = static_cast<std::size_t>(bebauungstypIndex(typ));
                result.wohneinheiten.einheiten[static_cast<std::size_t>(jahr - 1)][typIndex] += stand;
            }
            // Residents per unit by age and year, multiplied by the row's stock; the profile is
            // fetched again for every row and year.
            for (const AgeRow &profil : ctx.master().buildingTypeProfile(typ))
                AddiereBewohner(result, profil.alter, jahr, profil.jahr[static_cast<std::size_t>(jahr - 1)] * stand);
        }
    }
}

} // namespace

void BerechneBevoelkerung(Berechnungskontext &ctx)
{
    UebernehmeGemeindeBevoelkerung(ctx);
    BerechneWohneinheitenBewohner(ctx);
}

double SummeBewohner(const Berechnungskontext &ctx, int jahr, int vonAlter, int bisAlter)
{
    double summe = 0.0;
    const auto &bewohner = ctx.result().bewohner.bewohner;
    // Neither the ages nor the year are checked: they must lie within the table's age rows and
    // within 1 … AnzahlJahre.
    for (int alter = vonAlter; alter <= bisAlter; ++alter)
        summe += bewohner[static_cast<std::size_t>(alter)][static_cast<std::size_t>(jahr - 1)];
    return summe;
}

} // namespace zuva
