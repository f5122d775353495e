#include "SqlError.h"

#include <QSqlError>

namespace zuva {

ZuvaError sqlError(const QString &databaseText, const QString &sql)
{
    return ZuvaError(QStringLiteral("Datenbankfehler: %1\nAnweisung: %2").arg(databaseText, sql.simplified()).toStdString());
}

ZuvaError sqlError(const QSqlQuery &query, const QString &sql)
{
    QString text = query.lastError().databaseText();
    if (text.isEmpty())
        text = query.lastError().text();
    return sqlError(text, sql);
}

} // namespace zuva
