/*
 * Looks a name up among the offered cost-bearer choices, byte for byte and case-sensitive.
 */
#include "Kostentraegerwahl.h"

#include <algorithm>

namespace zuva {

bool istKostentraegerwahl(std::string_view name)
{
    return std::find(Kostentraegerwahlen.begin(), Kostentraegerwahlen.end(), name) != Kostentraegerwahlen.end();
}

} // namespace zuva
