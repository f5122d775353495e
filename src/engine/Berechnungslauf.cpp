#include "Berechnungslauf.h"

#include "Berechnungskontext.h"
#include "EngineItems.h"
#include "ZuvaError.h"

namespace zuva {

namespace {

int bezugsjahr(MasterData &master)
{
    const std::optional<std::string> wert = master.referenceYearValue();
    if (!wert)
        return StandardBezugsjahr;
    return static_cast<int>(fieldAsInt(FieldValue(*wert), "FeldWerte.Wert (Bezugsjahr)"));
}

} // namespace

RunResult Berechnungslauf(const DatasetInput &dataset, MasterData &master)
{
    Berechnungskontext ctx(dataset, master);
    ctx.result().bezugsjahr = bezugsjahr(master);

    // The order matters: the fiscal and social items read the residents of the first item, and
    // interest sees every row booked before it but not the special expenditures.
    BerechneBevoelkerung(ctx);
    BerechneStrassenkosten(ctx);
    BerechneKanalWasser(ctx);
    BerechneAufschliessungsabgabe(ctx);
    BerechneLeitungen(ctx);
    BerechneGrundsteuer(ctx);
    BerechneFinanzausgleich(ctx);
    BerechneSozialeInfrastruktur(ctx);
    BerechneZinsen(ctx);
    UebernehmeSonderausgaben(ctx);

    return std::move(ctx.result());
}

} // namespace zuva
