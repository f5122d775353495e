#pragma once

#include "LedgerTotals.h"

#include <QString>

namespace zuva {

// One dataset of a comparison: its ID and description for the column title, and its ledger summed
// by year and cost bearer (empty when the dataset has not been calculated).
struct ComparedDataset
{
    qint64 id = 0;
    QString beschreibung;
    LedgerTotals totals;

    bool berechnet() const { return !totals.empty(); }
    // The title of its column and its line in the chart: "ID 12: Südhang".
    QString title() const;
};

} // namespace zuva
