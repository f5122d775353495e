#include "Berechnungskontext.h"
#include "EngineItems.h"

namespace zuva {

// The user's special expenditures go into the ledger as entered: no type check, no split over cost
// bearers, no interest. Years after the horizon are left out; years before it are kept.
void UebernehmeSonderausgaben(Berechnungskontext &ctx)
{
    for (const SonderausgabeZeile &zeile : ctx.dataset().sonderausgaben) {
        const std::int64_t jahr = fieldAsYear(zeile.jahr, ctx.quelle("Sonderausgaben", "Jahr"));
        if (jahr > AnzahlJahre)
            continue;
        LedgerRow row;
        row.jahr = jahr;
        row.typ = ctx.text(fieldAsString(zeile.typ));
        row.bezeichnung = ctx.text(fieldAsString(zeile.bezeichnung));
        row.kostentraeger = ctx.text(fieldAsString(zeile.kostentraeger));
        row.ausgabe = fieldAsDouble(zeile.ausgabe, ctx.quelle("Sonderausgaben", "Ausgabe"));
        ctx.result().ledger.push_back(std::move(row));
    }
}

} // namespace zuva
