/*
 * Books the construction and maintenance costs of streets, the access road, street lighting and
 * green spaces into the ledger, all under one result type and all as expenditures. Construction
 * books each item once: the sub-base and drainage in year 1, the surface and lighting in the
 * surface year of the road they belong to. Maintenance books the same amount every year from the
 * year after that surface to the horizon. Each group passes its own own-funds share to
 * BucheErgebnis. Construction runs first, so its rows come before the maintenance rows in the
 * ledger.
 */
#include "Berechnungskontext.h"
#include "EngineItems.h"
#include "Ergebnisbuchung.h"

namespace zuva {

namespace {

// The result type of every row of both groups.
const std::string OeffentlichesGut = "öffentliches Gut";

void BerechneStrassenErrichtung(Berechnungskontext &ctx)
{
    // Own-funds share in percent for construction (100 pays in full from own funds); maintenance
    // reads its own field.
    const double eigenmittel = ctx.feldDouble("fiEigAntErÖffGut");
    // Both the sub-base and the surface cost are priced per unit of this area, e.g. 2000 × 40 =
    // 80000 for the sub-base.
    const double verkehrsflaeche = ctx.feldDouble("bgFlVerkehrsflächen");
    const double anschlussflaeche = ctx.feldDouble("ifFlAnschlStraße");
    const double unterbau = ctx.feldDouble("ifKoErStraßeUnterbau");
    const double oberbau = ctx.feldDouble("ifKoErStraßeOberbau");
    const double entwaesserung = ctx.feldDouble("ifKoErKanalStrEntwässerung");
    const double beleuchtung = ctx.feldDouble("ifKoErStraßenbeleuchtung");
    // Years are used as entered, also before year 1 or after the horizon (within -999 … 999).
    const std::int64_t oberbauJahr = ctx.feldJahr("ifOberflächeInJahr");
    // Governs the access road's surface and lighting and also the green spaces.
    const std::int64_t anschlussOberbauJahr = ctx.feldJahr("ifAnschlOberflächeInJahr");

    struct Zeile
    {
        const char *bezeichnung;
        std::int64_t jahr;
        double betrag;
    };
    // Each amount is quantity times unit cost and is booked once, in the row's year.
    const Zeile zeilen[] = {
        {"Errichtung Unterbau Straße", 1, verkehrsflaeche * unterbau},
        {"Errichtung Unterbau Anschlussstraße", 1, anschlussflaeche * unterbau},
        {"Errichtung Kanal Oberflächenenwässerung", 1, ctx.feldDouble("ifLfmKanalStrEntwässerung") * entwaesserung},
        {"Errichtung Kanal Oberflächenenw. Anschlussstraße", 1,
         ctx.feldDouble("ifLfmAnschlKanalStrEntwässerung") * entwaesserung},
        {"Errichtung Oberbau Straße", oberbauJahr, verkehrsflaeche * oberbau},
        {"Errichtung Oberbau Anschlussstraße", anschlussOberbauJahr, anschlussflaeche * oberbau},
        {"Errichtung Beleuchtung Straße", oberbauJahr, ctx.feldDouble("ifLfmStraßenbeleuchtung") * beleuchtung},
        {"Errichtung Beleuchtung Anschlussstraße", anschlussOberbauJahr,
         ctx.feldDouble("ifLfmAnschlStraßenbeleuchtung") * beleuchtung},
        // Green spaces are laid out together with the surface of the access road.
        {"Errichtung Grünflächen", anschlussOberbauJahr, ctx.feldDouble("bgFlGrünflächen") * ctx.feldDouble("ifKoErGrünflächen")},
    };
    // false books the amount as expenditure.
    for (const Zeile &zeile : zeilen)
        BucheErgebnis(ctx, zeile.jahr, OeffentlichesGut, zeile.bezeichnung, false, zeile.betrag, eigenmittel);
}

void BerechneStrassenErhaltung(Berechnungskontext &ctx)
{
    const double eigenmittel = ctx.feldDouble("fiEigAntEhÖffGut");
    const double strasse = ctx.feldDouble("ifKoEhStraße");
    const double beleuchtung = ctx.feldDouble("ifKoEhStraßenbeleuchtung");
    const std::int64_t oberbauJahr = ctx.feldJahr("ifOberflächeInJahr");
    const std::int64_t anschlussOberbauJahr = ctx.feldJahr("ifAnschlOberflächeInJahr");

    struct Zeile
    {
        const char *bezeichnung;
        // First year booked; with oberbauJahr 3 the street is maintained in years 4 … AnzahlJahre,
        // and a start after the horizon books nothing.
        std::int64_t abJahr;
        double betrag;
    };
    // Maintenance begins in the year after the surface of the governing road is built.
    const Zeile zeilen[] = {
        {"Erhaltung Straße", oberbauJahr + 1, ctx.feldDouble("bgFlVerkehrsflächen") * strasse},
        {"Erhaltung Anschlussstraße", anschlussOberbauJahr + 1, ctx.feldDouble("ifFlAnschlStraße") * strasse},
        {"Erhaltung Beleuchtung Straße", oberbauJahr + 1, ctx.feldDouble("ifLfmStraßenbeleuchtung") * beleuchtung},
        {"Erhaltung Beleuchtung Anschlussstraße", anschlussOberbauJahr + 1,
         ctx.feldDouble("ifLfmAnschlStraßenbeleuchtung") * beleuchtung},
        {"Erhaltung Grünflächen", anschlussOberbauJahr + 1,
         ctx.feldDouble("bgFlGrünflächen") * ctx.feldDouble("ifKoEhGrünflächen")},
    };
    // One row per item and year, with the same amount every year.
    for (const Zeile &zeile : zeilen)
        for (std::int64_t jahr = zeile.abJahr; jahr <= AnzahlJahre; ++jahr)
            BucheErgebnis(ctx, jahr, OeffentlichesGut, zeile.bezeichnung, false, zeile.betrag, eigenmittel);
}

} // namespace

void BerechneStrassenkosten(Berechnungskontext &ctx)
{
    // Runs before maintenance, so the construction rows come first in the ledger.
    BerechneStrassenErrichtung(ctx);
    BerechneStrassenErhaltung(ctx);
}

} // namespace zuva
