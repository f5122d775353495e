#pragma once

#include <QStringList>

namespace zuva {

class SqlDatabase;

// The cost bearers and result types of the master table Auswertung_Typen, as the editor offers
// them in its filters and pick lists. Read once per editor window.
struct ResultTypeCatalogue
{
    // The cost bearers: the names of the columns "Anteil_<Kostenträger>", in column order.
    QStringList costBearers;
    // The result types (column Typ), in the order the table returns them.
    QStringList types;

    // Throws ZuvaError when the table cannot be read.
    static ResultTypeCatalogue read(SqlDatabase &master);
};

} // namespace zuva
