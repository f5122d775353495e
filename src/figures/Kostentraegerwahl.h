#pragma once

#include <array>
#include <string_view>

namespace zuva {

// The choice of cost bearers the decision figures are taken for: one cost bearer of the ledger, or
// every row ("keine Einschränkung").
inline constexpr std::string_view KeineEinschraenkung = "keine Einschränkung";

// The choices offered, in this order; the first is the initial one.
inline constexpr std::array<std::string_view, 5> Kostentraegerwahlen = {
    "Gemeinde", "Gebührenpflichtige", "Land", "sonstige", KeineEinschraenkung};

inline constexpr std::string_view StandardKostentraegerwahl = Kostentraegerwahlen.front();

bool istKostentraegerwahl(std::string_view name);

// Whether a ledger row of the cost bearer `kostentraeger` counts under the choice `wahl`. Rows
// without a cost bearer count only without restriction.
inline bool laesstZu(std::string_view wahl, std::string_view kostentraeger)
{
    return wahl == KeineEinschraenkung || wahl == kostentraeger;
}

} // namespace zuva
