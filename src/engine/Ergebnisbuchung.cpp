#include "Ergebnisbuchung.h"

#include "Berechnungskontext.h"
#include "ZuvaError.h"

namespace zuva {

void SchreibeErgebniszeile(Berechnungskontext &ctx, std::int64_t jahr, const std::string &typ,
                           const std::string &bezeichnung, bool istEinnahme, double eigenmittelProzent,
                           const std::string &kostentraeger, double anteilsbetrag)
{
    if (anteilsbetrag == 0.0)
        return;
    auto &ledger = ctx.result().ledger;

    LedgerRow row;
    row.jahr = jahr;
    row.typ = typ;
    row.bezeichnung = bezeichnung;
    row.kostentraeger = kostentraeger;
    (istEinnahme ? row.einnahme : row.ausgabe) = anteilsbetrag;
    ledger.push_back(row);

    if (eigenmittelProzent > 0.0) {
        LedgerRow counter;
        counter.jahr = jahr;
        counter.typ = typ;
        counter.bezeichnung = EigenmittelBezeichnung;
        counter.kostentraeger = kostentraeger;
        counter.eigenmittel = true;
        (istEinnahme ? counter.ausgabe : counter.einnahme) = anteilsbetrag * eigenmittelProzent / 100.0;
        ledger.push_back(counter);
    }
}

void BucheErgebnis(Berechnungskontext &ctx, std::int64_t jahr, const std::string &typ, const std::string &bezeichnung,
                   bool istEinnahme, double betrag, double eigenmittelProzent)
{
    const ResultType *resultType = ctx.master().resultType(typ);
    if (resultType == nullptr)
        throw ZuvaError("Unbekannter Typ " + typ);
    for (const auto &[kostentraeger, share] : resultType->shares) {
        if (!share || !(*share > 0.0))
            continue;
        const double anteilsbetrag = *share / 100.0 * betrag;
        SchreibeErgebniszeile(ctx, jahr, typ, bezeichnung, istEinnahme, eigenmittelProzent, kostentraeger,
                              anteilsbetrag);
    }
}

} // namespace zuva
