#include "Berechnungskontext.h"
#include "EngineItems.h"
#include "Ergebnisbuchung.h"

namespace zuva {

// Yearly running costs of kindergarten (ages 3–6), primary school (ages 7–10) and other institutions
// (every age) for the residents who moved in. They are paid from own funds in full (own-funds share
// 100), so they never enter the interest balance.
void BerechneSozialeInfrastruktur(Berechnungskontext &ctx)
{
    struct Gruppe
    {
        int vonAlter;
        int bisAlter;
        const char *kosten;
        const char *bezeichnung;
    };
    static const Gruppe gruppen[] = {
        {3, 6, "siKoEhKindergarten", "Erhaltung Kindergarten"},
        {7, 10, "siKoEhVolksschule", "Erhaltung Volksschule"},
        {0, AreaResidents::Ages - 1, "siKoEhSonstige", "Erhaltung sonst. Einrichtungen"},
    };
    for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
        for (const Gruppe &gruppe : gruppen) {
            const double bewohner = SummeBewohner(ctx, jahr, gruppe.vonAlter, gruppe.bisAlter);
            const double betrag = ctx.feldDouble(gruppe.kosten) * (bewohner * ctx.feldDouble("auAnteilZuzug") / 100.0);
            BucheErgebnis(ctx, jahr, "soz. Infrastruktur Erhaltung", gruppe.bezeichnung, false, betrag, 100.0);
        }
    }
}

} // namespace zuva
