#pragma once

#include "BoundStatement.h"
#include "GridColumn.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace zuva {

// The three finance views of a dataset's ledger (table Auswertung).
enum class FinanceView { Ausgaben, Einnahmen, Saldo };

// Groups of the balance, in the order the choice "Saldo Gruppierung nach:" offers them.
enum class SaldoGruppierung { JahrTypKostentraeger, JahrKostentraeger };

// The choices of the finance tab. An empty optional is "keine Einschränkung": every row,
// whatever its cost bearer or type (also rows without one).
struct FinanceFilter
{
    std::optional<QString> kostentraeger;
    std::optional<QString> typ;
    SaldoGruppierung gruppierung = SaldoGruppierung::JahrTypKostentraeger;
};

class FinanceQueries
{
public:
    // The texts of the grouping choice; each is also the list of grouping columns in SQL.
    static const QStringList &gruppierungTexte();
    static QString gruppierungText(SaldoGruppierung gruppierung);

    // BaueFinanzabfragen, one view at a time: the statement of a view for the dataset `id` under
    // the filter, all values bound.
    static BoundStatement statement(FinanceView view, const FinanceFilter &filter, qint64 id);

    // The columns of the view's grid, in grid order.
    static const std::vector<GridColumn> &gridColumns(FinanceView view);
    // The grid column that holds "Summe:" and the amount fields summed in the footer.
    static int summeLabelColumn(FinanceView view);
    static QStringList summedFields(FinanceView view);
};

} // namespace zuva
