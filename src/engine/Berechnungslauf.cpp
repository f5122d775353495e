#include "Berechnungslauf.h"

#include "Berechnungskontext.h"
#include "EngineItems.h"
#include "ZuvaError.h"

#include <cmath>

namespace zuva {

namespace {

int bezugsjahr(MasterData &master)
{
    const std::optional<std::string> wert = master.referenceYearValue();
    if (!wert)
        return StandardBezugsjahr;
    // A calendar year.
    return static_cast<int>(fieldAsIntInRange(FieldValue(*wert), {"FeldWerte", "Wert", 0, "Tabelle ZUVA, Feld Bezugsjahr"},
                                              1, 9999));
}

[[noreturn]] void nichtEndlich(const RunResult &result, const std::string &was, int jahr)
{
    throw ZuvaError(was + " im Jahr " + std::to_string(jahr) + " des Datensatzes " + std::to_string(result.zuva)
                    + " ist keine endliche Zahl: die Eingaben sind zu groß für die Berechnung. Bitte die Werte prüfen.");
}

// The ledger is checked as it is booked; the population figures are sums of products of inputs
// and reference data, which overflow only for absurdly large inputs, and are checked once here.
void pruefeBevoelkerung(const RunResult &result)
{
    for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
        const auto j = static_cast<std::size_t>(jahr - 1);
        for (std::size_t typ = 0; typ < Bebauungstypen.size(); ++typ)
            if (!std::isfinite(result.wohneinheiten.einheiten[j][typ]))
                nichtEndlich(result, std::string("Die Zahl der Wohneinheiten ") + Bebauungstypen[typ], jahr);
        for (int alter = 0; alter < AreaResidents::Ages; ++alter)
            if (!std::isfinite(result.bewohner.bewohner[static_cast<std::size_t>(alter)][j]))
                nichtEndlich(result, "Die Zahl der Bewohner im Alter " + std::to_string(alter), jahr);
    }
    for (const MunicipalResidentRow &row : result.gemeinde)
        if (!std::isfinite(row.bewohner))
            nichtEndlich(result, "Die Bevölkerung der Gemeinde im Alter " + std::to_string(row.alter), row.jahr);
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

    pruefeBevoelkerung(ctx.result());
    return std::move(ctx.result());
}

} // namespace zuva
