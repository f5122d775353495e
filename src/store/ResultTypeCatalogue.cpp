#include "ResultTypeCatalogue.h"

#include "SqlDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace zuva {

ResultTypeCatalogue ResultTypeCatalogue::read(SqlDatabase &master)
{
    static const QString SharePrefix = QStringLiteral("Anteil_");
    // A cost bearer's name is stored as the rest of its column name, at most 255 characters.
    constexpr int MaxNameLength = 255;

    ResultTypeCatalogue catalogue;
    // Unsorted on purpose: the order of the rows is the order of the result types everywhere.
    QSqlQuery query = master.exec(QStringLiteral("SELECT * FROM \"Auswertung_Typen\""));
    const QSqlRecord columns = query.record();
    for (int i = 0; i < columns.count(); ++i) {
        const QString name = columns.fieldName(i);
        if (name.startsWith(SharePrefix, Qt::CaseSensitive))
            catalogue.costBearers << name.mid(SharePrefix.size(), MaxNameLength);
    }
    const int typ = columns.indexOf(QStringLiteral("Typ"));
    while (SqlDatabase::next(query))
        catalogue.types << (typ >= 0 ? query.value(typ).toString() : QString());
    return catalogue;
}

} // namespace zuva
