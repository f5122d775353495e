/*
 * Books, for each year and each building-mix row, a levy and a reduction of it under "öffentliches
 * Gut". The levy is the class-dependent rate times the row's built share in that year times its
 * frontage; the reduction is a percentage of the levy.
 */
#include "Bebauungstypen.h"
#include "Berechnungskontext.h"
#include "EngineItems.h"
#include "Ergebnisbuchung.h"

#include <array>
#include <cmath>
#include <utility>

namespace zuva {

// Frontage of a building-mix row: the side of a square plot times the number of plots.
double Berechnungslaenge(const Berechnungskontext &ctx, const std::string &typ, double anteil)
{
    const double g = GrundstuecksFlaeche(ctx, typ);
    const std::string &spalte = spalteJeTyp("bgGstFl_", bebauungstypIndex(typ));
    pruefeTeiler(g, "Grundstücksgröße", typ, spalte);
    pruefeWurzel(g, "Grundstücksgröße", typ, spalte);
    // Example: g = 400, bgFlBaulandNetto = 8000, anteil = 50 gives n = 8000 / 400 × 0.5 = 10
    // plots, and a frontage of √400 × 10 = 200.
    const double n = ctx.feldDouble("bgFlBaulandNetto") / g * (anteil / 100.0);
    return std::sqrt(g) * n;
}

double AufschlSatzBauklasse(const Berechnungskontext &ctx, const std::string &bauklasse)
{
    static const std::array<std::pair<const char *, double>, 9> koeffizienten = {{
        {"II", 1.25},
        {"III", 1.5},
        {"IV", 1.75},
        {"V", 2.0},
        {"VI", 2.25},
        {"VII", 2.5},
        {"VIII", 2.75},
        {"IX", 3.0},
        {"X", 3.25},
    }};
    // A class not in the table, such as "I" or an empty text, keeps the factor 1. Example: "IV"
    // with auHebesatzAufschl 2 gives 3.5.
    double koeffizient = 1.0;
    for (const auto &[klasse, wert] : koeffizienten)
        if (bauklasse == klasse)
            koeffizient = wert;
    return ctx.feldDouble("auHebesatzAufschl") * koeffizient;
}

void BerechneAufschliessungsabgabe(Berechnungskontext &ctx)
{
    const std::string oeffentlichesGut = "öffentliches Gut";
    const auto &bebauung = ctx.dataset().bebauung;
    for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
        for (const BebauungZeile &zeile : bebauung) {
            const std::string typ = fieldAsString(zeile.bbTyp);
            // The share is read as a whole number; the source names the table and column for its
            // error message.
            const double anteil = static_cast<double>(fieldAsInt(zeile.bbAnteil, ctx.quelle("Bebauung", "bbAnteil")));
            const double laenge = Berechnungslaenge(ctx, typ, anteil);
            const double fertig = BesiedelungsAnteil(ctx, jahr, typ);
            const double satz = AufschlSatzBauklasse(ctx, fieldAsString(zeile.bbBauklasse));
            const double abgabe = satz * (fertig * laenge);
            BucheErgebnis(ctx, jahr, oeffentlichesGut, "Aufschließungsabgabe " + typ, true, abgabe, 0.0);
            // Example: auAntGemFörderungAufschl 10 on a levy of 3500 gives a reduction of 350.
            const double ermaessigung = ctx.feldDouble("auAntGemFörderungAufschl") * abgabe / 100.0;
            BucheErgebnis(ctx, jahr, oeffentlichesGut, "Ermäßigung Aufschließungsabgabe " + typ, false, ermaessigung,
                          0.0);
        }
    }
}

} // namespace zuva
