/*
 * Books the costs of electricity, data, gas and district-heating lines: construction once in year
 * 1, and maintenance every year from year 2 on. Each is booked for the inner length and the
 * connection length of the kind. One table row per kind names the dataset columns to read and the
 * labels to book under, so both passes run the same loop over the table.
 */
#include "Berechnungskontext.h"
#include "EngineItems.h"
#include "Ergebnisbuchung.h"

namespace zuva {

namespace {

const std::string SonstigeLeitungen = "sonstige Leitungen";

// One kind of line: inner and outer length share the unit costs and own-funds shares.
struct Leitungsart
{
    // Dataset columns: the two lengths, the unit cost for construction and for maintenance, and
    // the own-funds share of each.
    const char *laengeInnen;
    const char *laengeAussen;
    const char *kostenErrichtung;
    const char *kostenErhaltung;
    const char *eigenmittelErrichtung;
    const char *eigenmittelErhaltung;
    // Labels booked under the result type sonstige Leitungen.
    const char *errichtungInnen;
    const char *errichtungAussen;
    const char *erhaltungInnen;
    const char *erhaltungAussen;
};

// Labels as they have always been booked (their spelling included), since evaluations filter on them.
const Leitungsart Leitungsarten[] = {
    {"ifLfmStromleitung", "ifLfmAnschlStromleitung", "ifKoErStromleitung", "ifKoEhStromleitung",
     "fiEigAntErStromleitung", "fiEigAntEhStromleitung", "Errichtung Stromleitung", "Errichtung Anschlssstromleitung",
     "Erhaltung Stromleitung", "Erhaltung Anschlussstromleitung"},
    {"ifLfmDatenleitung", "ifLfmAnschlDatenleitung", "ifKoErDatenleitung", "ifKoEhDatenleitung",
     "fiEigAntErDatenleitung", "fiEigAntEhDatenleitung", "Errichtung Datenleitung", "Errichtung Anschlussdatenleitung",
     "Erhaltung Datenleitung", "Erhaltung Anschlussdatenleitung"},
    {"ifLfmGasleitung", "ifLfmAnschlGasleitung", "ifKoErGasleitung", "ifKoEhGasleitung", "fiEigAntErGasleitung",
     "fiEigAntEhGasleitung", "Errichtung Gasleitung", "Errichtung Anschlussgasleitung", "Erhaltung Gasleitung",
     "Erhaltung Anschlussgasleitung"},
    {"ifLfmNahwärme", "ifLfmAnschlNahwärme", "ifKoErNahwärme", "ifKoEhNahwärme", "fiEigAntErNahwärme",
     "fiEigAntEhNahwärme", "Errichtung Nahwärmeleitung", "Errichtung Anschlussnahwärmeleitung",
     "Erhaltung Nahwärmeleitung", "Erhaltung AnschlussNahwärmeleitung"},
};

void BerechneLeitungenErrichtung(Berechnungskontext &ctx)
{
    for (const Leitungsart &art : Leitungsarten) {
        const double kosten = ctx.feldDouble(art.kostenErrichtung);
        const double eigenmittel = ctx.feldDouble(art.eigenmittelErrichtung);
        // The inner length and the connection length share one unit cost and one own-funds share.
        BucheErgebnis(ctx, 1, SonstigeLeitungen, art.errichtungInnen, false, ctx.feldDouble(art.laengeInnen) * kosten,
                      eigenmittel);
        BucheErgebnis(ctx, 1, SonstigeLeitungen, art.errichtungAussen, false, ctx.feldDouble(art.laengeAussen) * kosten,
                      eigenmittel);
    }
}

// Maintenance runs from the second forecast year on, independent of roads and settlement.
void BerechneLeitungenErhaltung(Berechnungskontext &ctx)
{
    for (const Leitungsart &art : Leitungsarten) {
        const double kosten = ctx.feldDouble(art.kostenErhaltung);
        const double eigenmittel = ctx.feldDouble(art.eigenmittelErhaltung);
        // The yearly amount is fixed: a length of 200 at a maintenance cost of 3.5 gives 700 in
        // each year from 2 to AnzahlJahre.
        const double innen = ctx.feldDouble(art.laengeInnen) * kosten;
        const double aussen = ctx.feldDouble(art.laengeAussen) * kosten;
        for (int jahr = 2; jahr <= AnzahlJahre; ++jahr) {
            BucheErgebnis(ctx, jahr, SonstigeLeitungen, art.erhaltungInnen, false, innen, eigenmittel);
            BucheErgebnis(ctx, jahr, SonstigeLeitungen, art.erhaltungAussen, false, aussen, eigenmittel);
        }
    }
}

} // namespace

// Construction runs first, then maintenance; neither reads what the other has booked.
void BerechneLeitungen(Berechnungskontext &ctx)
{
    BerechneLeitungenErrichtung(ctx);
    BerechneLeitungenErhaltung(ctx);
}

} // namespace zuva
