#pragma once

#include "BoundStatement.h"
#include "DatasetHeading.h"
#include "GridColumn.h"

#include <QStringList>

#include <vector>

namespace zuva {

// The area whose residents the tab "Auswertung Bevölk." shows, in the order of the choice
// "Filter: Gebiet".
enum class Gebiet { BaugebietZuzug, BaugebietGesamt, ProjektZuzug, ProjektGesamt, PrognoseOeroek };

class PopulationQueries
{
public:
    // The five entries of "Filter: Gebiet".
    static const QStringList &gebietTexte();

    // BaueBevoelkerungsabfragen for the residents: the statement of the area with the given
    // index of the choice for the shown dataset. An index outside the five entries (no entry
    // chosen) throws ZuvaError "ungültiges Gebiet!".
    static BoundStatement bewohner(int gebietIndex, const DatasetHeading &dataset);
    // The housing units of the dataset per forecast year, the same for every area.
    static BoundStatement wohneinheiten(qint64 id);

    static const std::vector<GridColumn> &bewohnerColumns();
    static const std::vector<GridColumn> &wohneinheitenColumns();
};

} // namespace zuva
