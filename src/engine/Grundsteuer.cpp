/*
 * Computes each forecast year's property tax on the built-up land and the cuts it causes in the
 * next year's fiscal equalisation. Every Bebauung row is valued from its floor and land area,
 * scaled by its share and by that year's completion fraction. The yearly taxes add up to a running
 * total, which is booked as income and handed to BerechneGrundsteuerReduktion for the following
 * year.
 */
#include "Bebauungstypen.h"
#include "Berechnungskontext.h"
#include "EngineItems.h"
#include "Ergebnisbuchung.h"
#include "MessageText.h"
#include "ZuvaError.h"

namespace zuva {

namespace {

// The assessed value (land plus building) is raised by 35 % before the tax base number applies.
constexpr double Einheitswertzuschlag = 1.35;

// Maps a building type to its own column of the dataset; an unknown type stops the run, and the
// message shows the type shortened.
const std::string &spalteFuerTyp(const char *praefix, const std::string &typ)
{
    // Codes are compared exactly as typed.
    const int index = bebauungstypIndex(typ);
    if (index < 0)
        throw ZuvaError("Unbekannter Bebauungstyp: " + shortenedForMessage(typ));
    return spalteJeTyp(praefix, index);
}

} // namespace

double GebaeudewertTyp(const Berechnungskontext &ctx, const std::string &typ)
{
    return ctx.feldDouble(spalteFuerTyp("gsGebWert", typ));
}

double SteuermesszahlTyp(const Berechnungskontext &ctx, const std::string &typ)
{
    return ctx.feldDouble(spalteFuerTyp("gsSteuermesszahl", typ));
}

// The additional property tax lowers the revenue shares and secondary transfers of the following
// year by a percentage of the tax, each limited by its cap.
void BerechneGrundsteuerReduktion(Berechnungskontext &ctx, int jahr, double steuer)
{
    const long long pg = ctx.feldInt("PG");
    MasterData &master = ctx.master();
    const std::string finanzausgleich = "Finanzausgleich";

    // The rates are percent of the tax. A rate of 20 on a tax of 5000 gives 1000, which is cut to
    // a cap of 800 if the cap is lower. Both cuts are booked as expenses.
    double reduktion = master.municipalRate(RateTable::ErtragsanteileRed, pg, jahr) * (steuer / 100.0);
    const double hoechstbetrag = master.municipalRate(RateTable::ErtragsanteileRedMax, pg, jahr);
    if (hoechstbetrag < reduktion)
        reduktion = hoechstbetrag;
    BucheErgebnis(ctx, jahr, finanzausgleich, "Reduktion Ertragsanteile(Grundsteuer)", false, reduktion, 0.0);

    double reduktionTransfers = master.municipalRate(RateTable::SekundaereTransfersRed, pg, jahr) * (steuer / 100.0);
    const double hoechstbetragTransfers = master.municipalRate(RateTable::SekundaereTransfersRedMax, pg, jahr);
    if (hoechstbetragTransfers < reduktionTransfers)
        reduktionTransfers = hoechstbetragTransfers;
    BucheErgebnis(ctx, jahr, finanzausgleich, "Reduktion Sekundäre Transfers(Grundsteuer)", false, reduktionTransfers,
                  0.0);
}

// The tax booked for a year is the tax on everything completed up to and including that year.
void BerechneGrundsteuer(Berechnungskontext &ctx)
{
    const double netto = ctx.feldDouble("bgFlBaulandNetto");
    const auto &bebauung = ctx.dataset().bebauung;
    double kumuliert = 0.0;

    for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
        double steuerDesJahres = 0.0;
        for (const BebauungZeile &zeile : bebauung) {
            const std::string typ = fieldAsString(zeile.bbTyp);
            const double fertig = BesiedelungsAnteil(ctx, jahr, typ);
            const double anteil = static_cast<double>(fieldAsInt(zeile.bbAnteil, ctx.quelle("Bebauung", "bbAnteil")));
            double flaeche = 0.0;
            double boden = 0.0;
            double s = 0.0;
            // For plot types the net building land is split into netto / g plots, so boden is the
            // whole net land and flaeche is the usable area of all plots. GWB takes its share of
            // the land directly instead, so its share is not applied a second time.
            if (typ != "GWB") {
                const double nutzflaeche = NutzFlaeche(ctx, typ, false);
                const double g = GrundstuecksFlaeche(ctx, typ);
                pruefeTeiler(g, "Grundstücksgröße", typ, spalteJeTyp("bgGstFl_", bebauungstypIndex(typ)));
                const double n = netto / g;
                flaeche = nutzflaeche * n;
                boden = g * n;
                s = anteil / 100.0;
            } else {
                boden = anteil * netto / 100.0;
                flaeche = GeschossFlaecheGWB(ctx, boden);
                s = 1.0;
            }
            // Only the fraction that BesiedelungsAnteil gives for this year and type counts toward
            // the tax.
            s = s * fertig;
            boden = boden * s;
            flaeche = flaeche * s;
            const double einheitswert =
                (GebaeudewertTyp(ctx, typ) * flaeche + ctx.feldDouble("gsBodenwert") * boden) * Einheitswertzuschlag;
            // The base number is per mille and the rate is percent: an assessed value of 100000
            // with base number 2 and rate 500 gives 100000 × 0.002 × 5 = 1000.
            steuerDesJahres =
                steuerDesJahres + ctx.feldDouble("gsHebesatz") / 100.0 * (SteuermesszahlTyp(ctx, typ) / 1000.0 * einheitswert);
        }
        kumuliert = kumuliert + steuerDesJahres;
        BucheErgebnis(ctx, jahr, "öffentliches Gut", "Grundsteuer", true, kumuliert, 0.0);
        // The last year has no following year inside the horizon, so no reduction is booked for
        // it.
        if (jahr + 1 <= AnzahlJahre)
            BerechneGrundsteuerReduktion(ctx, jahr + 1, kumuliert);
    }
}

} // namespace zuva
