/*
 * Turns amounts into ledger rows of the run. BucheErgebnis resolves the result type through the
 * context's cache, checks the amount and splits it over the type's cost bearers by percent.
 * schreibeZeile appends one row per bearer and, with own funds, a counter-row on the other side.
 * SchreibeErgebniszeile is the direct entry for a single bearer. Every text stored in a row is
 * interned through the context.
 */
#include "Ergebnisbuchung.h"

#include "Berechnungskontext.h"
#include "MessageText.h"
#include "ZuvaError.h"

#include <cmath>

namespace zuva {

namespace {

// Inputs are finite, but products and sums of very large inputs need not be: such a figure cannot
// be stored or shown, so it stops the dataset's run instead of reaching the ledger.
void pruefeBetrag(const Berechnungskontext &ctx, std::int64_t jahr, std::string_view typ, std::string_view bezeichnung,
                  double betrag)
{
    if (std::isfinite(betrag))
        return;
    throw ZuvaError("Der Betrag " + quotedForMessage(bezeichnung) + " im Jahr " + std::to_string(jahr) + " (Typ "
                    + shortenedForMessage(typ) + ") des Datensatzes " + std::to_string(ctx.id())
                    + " ist keine endliche Zahl (" + (std::isnan(betrag) ? "nan" : betrag > 0 ? "inf" : "-inf")
                    + "): die Eingaben sind zu groß für die Berechnung. Bitte die Werte prüfen.");
}

// The row writer on texts of the run (see Berechnungskontext::text).
void schreibeZeile(Berechnungskontext &ctx, std::int64_t jahr, std::string_view typ, std::string_view bezeichnung,
                   bool istEinnahme, double eigenmittelProzent, std::string_view kostentraeger, double anteilsbetrag)
{
    // A zero part returns before the check, so 0 never becomes a row.
    if (anteilsbetrag == 0.0)
        return;
    pruefeBetrag(ctx, jahr, typ, bezeichnung, anteilsbetrag);
    auto &ledger = ctx.result().ledger;

    // emplace_back may reallocate; row is not used after the counter-row is appended.
    LedgerRow &row = ledger.emplace_back();
    row.jahr = jahr;
    row.typ = typ;
    row.bezeichnung = bezeichnung;
    row.kostentraeger = kostentraeger;
    (istEinnahme ? row.einnahme : row.ausgabe) = anteilsbetrag;

    if (eigenmittelProzent > 0.0) {
        // For example, 1000 at 30 percent own funds gives a counter-row of 300.
        const double gegenbetrag = anteilsbetrag * eigenmittelProzent / 100.0;
        pruefeBetrag(ctx, jahr, typ, EigenmittelBezeichnung, gegenbetrag);
        LedgerRow &counter = ledger.emplace_back();
        counter.jahr = jahr;
        counter.typ = typ;
        // The label is interned like every other text of a row.
        counter.bezeichnung = ctx.text(EigenmittelBezeichnung);
        counter.kostentraeger = kostentraeger;
        counter.eigenmittel = true;
        (istEinnahme ? counter.ausgabe : counter.einnahme) = gegenbetrag;
    }
}

} // namespace

void SchreibeErgebniszeile(Berechnungskontext &ctx, std::int64_t jahr, std::string_view typ, std::string_view bezeichnung,
                           bool istEinnahme, double eigenmittelProzent, std::string_view kostentraeger,
                           double anteilsbetrag)
{
    schreibeZeile(ctx, jahr, ctx.text(typ), ctx.text(bezeichnung), istEinnahme, eigenmittelProzent,
                  ctx.text(kostentraeger), anteilsbetrag);
}

void BucheErgebnis(Berechnungskontext &ctx, std::int64_t jahr, std::string_view typ, std::string_view bezeichnung,
                   bool istEinnahme, double betrag, double eigenmittelProzent)
{
    // The type is interned first, because ergebnistyp compares types by their place in the pool.
    const Berechnungskontext::Ergebnistyp *ergebnistyp = ctx.ergebnistyp(ctx.text(typ));
    if (ergebnistyp == nullptr)
        throw ZuvaError("Unbekannter Typ " + shortenedForMessage(typ));
    // The whole amount is checked once, so a non-finite total stops the run before any bearer's
    // row is written.
    pruefeBetrag(ctx, jahr, typ, bezeichnung, betrag);
    const std::string_view label = ctx.text(bezeichnung);
    for (const auto &[kostentraeger, share] : ergebnistyp->anteile) {
        // The negated comparison also skips a NaN share.
        if (!share || !(*share > 0.0))
            continue;
        // For example, shares of 60 and 40 on 1000 book 600 and 400.
        const double anteilsbetrag = *share / 100.0 * betrag;
        schreibeZeile(ctx, jahr, ergebnistyp->typ, label, istEinnahme, eigenmittelProzent, kostentraeger, anteilsbetrag);
    }
}

} // namespace zuva
