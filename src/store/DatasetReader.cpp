#include "DatasetReader.h"

#include "SqlDatabase.h"
#include "SqlValues.h"
#include "ZuvaError.h"

#include <QSqlRecord>

namespace zuva {

DatasetInput DatasetReader::load(SqlDatabase &user, std::int64_t id)
{
    DatasetInput input;
    input.id = id;
    const QVariant key = static_cast<qlonglong>(id);

    {
        QSqlQuery query = user.exec(QStringLiteral("SELECT * FROM [ZUVA] WHERE [ID] = ?"), {key});
        if (!query.next())
            throw ZuvaError("Den Datensatz mit der ID " + std::to_string(id) + " gibt es nicht.");
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            input.record.emplace(record.fieldName(i).toStdString(), toFieldValue(query.value(i)));
    }
    {
        QSqlQuery query =
            user.exec(QStringLiteral("SELECT [bbTyp], [bbBauklasse], [bbAnteil] FROM [Bebauung] WHERE [ZUVA] = ?"), {key});
        while (query.next())
            input.bebauung.push_back(
                {toFieldValue(query.value(0)), toFieldValue(query.value(1)), toFieldValue(query.value(2))});
    }
    {
        QSqlQuery query = user.exec(
            QStringLiteral("SELECT [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB] FROM [Besiedelung] WHERE [ZUVA] = ?"), {key});
        while (query.next()) {
            BesiedelungZeile row;
            row.jahr = toFieldValue(query.value(0));
            for (int t = 0; t < 5; ++t)
                row.anteile[static_cast<std::size_t>(t)] = toFieldValue(query.value(t + 1));
            input.besiedelung.push_back(std::move(row));
        }
    }
    {
        QSqlQuery query = user.exec(QStringLiteral("SELECT [Jahr], [Typ], [Bezeichnung], [Kostenträger], [Ausgabe] "
                                                   "FROM [Sonderausgaben] WHERE [ZUVA] = ?"),
                                    {key});
        while (query.next())
            input.sonderausgaben.push_back({toFieldValue(query.value(0)), toFieldValue(query.value(1)),
                                            toFieldValue(query.value(2)), toFieldValue(query.value(3)),
                                            toFieldValue(query.value(4))});
    }
    return input;
}

} // namespace zuva
