#include "Berechnungskontext.h"
#include "EngineItems.h"
#include "Ergebnisbuchung.h"

#include <cmath>
#include <vector>

namespace zuva {

namespace {

// What the balance of a result type needs of a ledger row.
struct Posten
{
    std::int64_t jahr;
    double einnahme;
    double ausgabe;
};

} // namespace

// Interest of the previous year on each result type's balance over all years so far: debit interest
// on a negative balance, credit interest on a positive one. The balance includes the own-funds
// counter-rows, so only the loan-financed part of expenditures bears interest; every interest row
// is itself booked with own funds 100, so interest does not compound.
void BerechneZinsen(Berechnungskontext &ctx)
{
    const double soll = ctx.feldDouble("fiZinsenSoll");
    const double haben = ctx.feldDouble("fiZinsenHaben");
    const std::vector<std::string> &typen = ctx.master().resultTypeOrder();
    auto &ledger = ctx.result().ledger;

    // Rows of each type in booking order; the balance sums them in that order. Types are texts of
    // the run, so a row's type is found by its place in the pool.
    // A type the table lists twice gets its interest twice, from the one balance of its rows.
    std::vector<std::string_view> typTexte;
    std::vector<std::size_t> liste; // per listed type: the position of its first listing
    for (const std::string &typ : typen) {
        typTexte.push_back(ctx.text(typ));
        std::size_t erste = 0;
        while (typTexte[erste].data() != typTexte.back().data())
            ++erste;
        liste.push_back(erste);
    }
    std::vector<std::vector<Posten>> postenJeTyp(typTexte.size());
    std::size_t erfasst = 0;
    const auto erfasseNeueZeilen = [&] {
        for (; erfasst < ledger.size(); ++erfasst) {
            const LedgerRow &row = ledger[erfasst];
            for (std::size_t t = 0; t < typTexte.size(); ++t)
                if (row.typ.data() == typTexte[t].data()) {
                    postenJeTyp[t].push_back({row.jahr, row.einnahme, row.ausgabe});
                    break;
                }
        }
    };
    erfasseNeueZeilen();

    for (int jahr = 1; jahr <= AnzahlJahre - 1; ++jahr) {
        for (std::size_t t = 0; t < typTexte.size(); ++t) {
            double einnahmen = 0.0;
            double ausgaben = 0.0;
            for (const Posten &posten : postenJeTyp[liste[t]]) {
                if (posten.jahr <= jahr) {
                    einnahmen += posten.einnahme;
                    ausgaben += posten.ausgabe;
                }
            }
            const double saldo = einnahmen - ausgaben;
            const double satz = saldo < 0.0 ? soll : (saldo > 0.0 ? haben : 0.0);
            const double betrag = std::fabs(saldo * satz / 100.0);
            BucheErgebnis(ctx, jahr + 1, typTexte[t], "Zinsen Vorjahr", saldo > 0.0, betrag, 100.0);
            erfasseNeueZeilen();
        }
    }
}

} // namespace zuva
