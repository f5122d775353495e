#include "Berechnungskontext.h"
#include "EngineItems.h"
#include "Ergebnisbuchung.h"

namespace zuva {

namespace {

// Revenue shares, transfers and levies follow the residents two years later.
constexpr int VerzoegerungFinanzausgleich = 2;
constexpr int VerzoegerungUmlagen = 2;

const std::string Finanzausgleich = "Finanzausgleich";

void bucheSatz(Berechnungskontext &ctx, RateTable tabelle, int jahr, double zuzug, const char *bezeichnung,
               bool istEinnahme)
{
    const double satz = ctx.master().municipalRate(tabelle, ctx.feldInt("PG"), jahr);
    BucheErgebnis(ctx, jahr, Finanzausgleich, bezeichnung, istEinnahme, satz * zuzug, 0.0);
}

void BucheErtragsanteile(Berechnungskontext &ctx, int jahr, double zuzug)
{
    bucheSatz(ctx, RateTable::Ertragsanteile, jahr, zuzug, "Ertragsanteile", true);
    bucheSatz(ctx, RateTable::SekundaereTransfers, jahr, zuzug, "Sekundäre Transfers", true);
}

void BucheUmlagen(Berechnungskontext &ctx, int jahr, double zuzug)
{
    // The first label keeps the spelling under which it has always been booked.
    bucheSatz(ctx, RateTable::UmlageJugendwohlfahrt, jahr, zuzug, "Umnlage Jugendwohlfahrt", false);
    bucheSatz(ctx, RateTable::UmlageSozialhilfe, jahr, zuzug, "Umlage Sozialhilfe", false);
    bucheSatz(ctx, RateTable::UmlageQVKAS, jahr, zuzug, "Umlage QVKAS", false);
}

} // namespace

// Only residents who moved in from other municipalities change the fiscal equalisation.
void BerechneFinanzausgleich(Berechnungskontext &ctx)
{
    for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
        const double bewohner = SummeBewohner(ctx, jahr, 0, AreaResidents::Ages - 1);
        const double zuzug = bewohner * ctx.feldDouble("auAnteilZuzug") / 100.0;
        if (jahr + VerzoegerungFinanzausgleich <= AnzahlJahre)
            BucheErtragsanteile(ctx, jahr + VerzoegerungFinanzausgleich, zuzug);
        if (jahr + VerzoegerungUmlagen <= AnzahlJahre)
            BucheUmlagen(ctx, jahr + VerzoegerungUmlagen, zuzug);
    }
}

} // namespace zuva
