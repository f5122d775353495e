#include "Berechnungskontext.h"
#include "EngineItems.h"
#include "Ergebnisbuchung.h"

#include <cmath>
#include <map>
#include <vector>

namespace zuva {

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

    // Rows of each type in booking order; the balance sums them in that order.
    std::map<std::string, std::vector<std::size_t>> zeilenJeTyp;
    std::size_t erfasst = 0;
    const auto erfasseNeueZeilen = [&] {
        for (; erfasst < ledger.size(); ++erfasst)
            zeilenJeTyp[ledger[erfasst].typ].push_back(erfasst);
    };
    erfasseNeueZeilen();

    for (int jahr = 1; jahr <= AnzahlJahre - 1; ++jahr) {
        for (const std::string &typ : typen) {
            double einnahmen = 0.0;
            double ausgaben = 0.0;
            if (const auto found = zeilenJeTyp.find(typ); found != zeilenJeTyp.end()) {
                for (const std::size_t index : found->second) {
                    const LedgerRow &row = ledger[index];
                    if (row.jahr <= jahr) {
                        einnahmen += row.einnahme;
                        ausgaben += row.ausgabe;
                    }
                }
            }
            const double saldo = einnahmen - ausgaben;
            const double satz = saldo < 0.0 ? soll : (saldo > 0.0 ? haben : 0.0);
            const double betrag = std::fabs(saldo * satz / 100.0);
            BucheErgebnis(ctx, jahr + 1, typ, "Zinsen Vorjahr", saldo > 0.0, betrag, 100.0);
            erfasseNeueZeilen();
        }
    }
}

} // namespace zuva
