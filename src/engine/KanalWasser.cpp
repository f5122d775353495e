/*
 * Books the construction costs of the sewer and water lines in the first forecast year, and the
 * connection fees that completed buildings pay in every year. Construction cost is length times
 * unit cost per line, booked with the own-funds share. Fees come from an assessment area per
 * Bebauung row, scaled by share and completion fraction as for the property tax, and priced with
 * one sewer rate and one water rate.
 */
#include "Bebauungstypen.h"
#include "Berechnungskontext.h"
#include "EngineItems.h"
#include "Ergebnisbuchung.h"

#include <array>

namespace zuva {

namespace {

const std::string Kanal = "Kanal";
const std::string Wasser = "Wasser";

void BerechneKanalErrichtung(Berechnungskontext &ctx)
{
    const double eigenmittel = ctx.feldDouble("fiEigAntErKanal");
    const double trenn = ctx.feldDouble("ifKoErKanalTrennsystem");
    const double misch = ctx.feldDouble("ifKoErKanalMischsystem");
    const double entwaesserung = ctx.feldDouble("ifKoErKanalStrEntwässerung");
    // Each separate-system line and each combined-system line uses its own system's cost per
    // metre, for both the main length and the connection length.
    const std::pair<const char *, double> zeilen[] = {
        {"Errichtung Kanal Trennsystem", ctx.feldDouble("ifLfmKanalTrennsystem") * trenn},
        {"Errichtung Anschlusskanal Trennsystem", ctx.feldDouble("ifLfmAnschlKanalTrennsystem") * trenn},
        {"Errichtung Kanal Mischsystem", ctx.feldDouble("ifLfmKanalMischsystem") * misch},
        {"Errichtung Anschlusskanal Mischsystem", ctx.feldDouble("ifLfmAnschlKanalMischsystem") * misch},
        // The street-drainage sewer is booked here as well as under public property; both stand.
        {"Errichtung Zusatzkanal Straßenentwässerung", ctx.feldDouble("ifLfmKanalStrEntwässerung") * entwaesserung},
        {"Errichtung Anschlusskanal Straßenentwässerung",
         ctx.feldDouble("ifLfmAnschlKanalStrEntwässerung") * entwaesserung},
    };
    // All rows are booked to year 1 under Kanal with the same own-funds share.
    for (const auto &[bezeichnung, betrag] : zeilen)
        BucheErgebnis(ctx, 1, Kanal, bezeichnung, false, betrag, eigenmittel);
}

void BerechneWasserErrichtung(Berechnungskontext &ctx)
{
    const double eigenmittel = ctx.feldDouble("fiEigAntErWasserleitung");
    const double kosten = ctx.feldDouble("ifKoErWasserleitung");
    BucheErgebnis(ctx, 1, Wasser, "Errichtung Wasserleitung", false, ctx.feldDouble("ifLfmWasserleitung") * kosten,
                  eigenmittel);
    BucheErgebnis(ctx, 1, Wasser, "Errichtung Anschlusswasserleitung", false,
                  ctx.feldDouble("ifLfmAnschlWasserleitung") * kosten, eigenmittel);
}

// Fees are due for the units completed in each year, on an assessment area of half the footprint
// times (storeys + 1) plus 15 % of the undeveloped land (at most 500 m² per plot, or per row for
// multi-storey housing).
void BerechneAnschlussgebuehren(Berechnungskontext &ctx)
{
    const double netto = ctx.feldDouble("bgFlBaulandNetto");
    // A separate-system sewer of any positive length (say 120) prices the fee with the wastewater
    // rate; a length of 0 falls back to the combined-system rate.
    const double kanalSatz = ctx.feldDouble("ifLfmKanalTrennsystem") > 0.0 ? ctx.feldDouble("auEinheitssatzKanalSchmutz")
                                                                            : ctx.feldDouble("auEinheitssatzKanalMisch");
    const double wasserSatz = ctx.feldDouble("auEinheitssatzWasser");
    const auto &bebauung = ctx.dataset().bebauung;

    for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
        double kanalSumme = 0.0;
        double wasserSumme = 0.0;
        for (const BebauungZeile &zeile : bebauung) {
            const std::string typ = fieldAsString(zeile.bbTyp);
            const double geschosse = GeschossZahl(fieldAsString(zeile.bbBauklasse));
            const double fertig = BesiedelungsAnteil(ctx, jahr, typ);
            const double anteil = static_cast<double>(fieldAsInt(zeile.bbAnteil, ctx.quelle("Bebauung", "bbAnteil")));
            double f = 0.0;
            double u = 0.0;
            double s = 0.0;
            if (typ != "GWB") {
                const double fg = NutzFlaeche(ctx, typ, true);
                const double g = GrundstuecksFlaeche(ctx, typ);
                pruefeTeiler(g, "Grundstücksgröße", typ, spalteJeTyp("bgGstFl_", bebauungstypIndex(typ)));
                const double n = netto / g;
                // The undeveloped part of one plot is its size minus the footprint, which is fg
                // divided by the storeys. The 500 m² cap applies per plot, before the area is
                // multiplied by the n plots.
                u = g - fg / geschosse;
                if (u > 500.0)
                    u = 500.0;
                f = fg * n;
                u = u * n;
                s = anteil / 100.0;
            } else {
                const double l = anteil * netto / 100.0;
                f = GeschossFlaecheGWB(ctx, l);
                // For GWB the cap applies once to the row's whole land share.
                u = l - f / geschosse;
                if (u > 500.0)
                    u = 500.0;
                s = 1.0;
            }
            s = s * fertig;
            // Example: 300 m² over 2 storeys and 400 m² undeveloped give 300 / 2 / 2 × 3 + 400 ×
            // 0.15 = 225 + 60 = 285 m², which is then multiplied by share and completion.
            const double bemessung = (f / 2.0 / geschosse * (geschosse + 1.0) + u / 100.0 * 15.0) * s;
            kanalSumme += bemessung * kanalSatz;
            wasserSumme += wasserSatz * bemessung;
        }
        // Both fees are booked as income with no own-funds share, for every year of the horizon,
        // even when the sum is 0.
        BucheErgebnis(ctx, jahr, Kanal, "Anschlussgebühr Kanal", true, kanalSumme, 0.0);
        BucheErgebnis(ctx, jahr, Wasser, "Anschlussgebühr Wasser", true, wasserSumme, 0.0);
    }
}

} // namespace

double GeschossZahl(const std::string &bauklasse)
{
    static const std::array<const char *, 10> klassen = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
    for (std::size_t i = 0; i < klassen.size(); ++i)
        if (bauklasse == klassen[i])
            return static_cast<double>(i + 1);
    return 11.0;
}

// Construction runs first, then the fees; each step books on its own.
void BerechneKanalWasser(Berechnungskontext &ctx)
{
    BerechneKanalErrichtung(ctx);
    BerechneWasserErrichtung(ctx);
    BerechneAnschlussgebuehren(ctx);
}

} // namespace zuva
