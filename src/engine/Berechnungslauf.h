#pragma once

#include "DatasetInput.h"
#include "MasterData.h"
#include "RunResult.h"

namespace zuva {

// The reference year when the reference data name none.
inline constexpr int StandardBezugsjahr = 2012;

// Recomputes every derived figure of one dataset: reference year, housing units, residents, the
// municipality's population and the complete result ledger. Pure computation; the store writes
// the result in one transaction. Throws ZuvaError on any failure.
RunResult Berechnungslauf(const DatasetInput &dataset, MasterData &master);

} // namespace zuva
