#include "SqlError.h"

#include "MessageText.h"

#include <QSqlError>

namespace zuva {

namespace {

// Enough of a statement to recognise it; the long multi-row inserts are cut.
constexpr std::size_t StatementLength = 160;

} // namespace

ZuvaError sqlError(const QString &databaseText, const QString &sql)
{
    const std::string statement = shortenedForMessage(sql.simplified().toStdString(), StatementLength);
    const std::string text = shortenedForMessage(databaseText.toStdString(), StatementLength);
    return ZuvaError("Datenbankfehler: " + text + "\nAnweisung: " + statement);
}

ZuvaError sqlError(const QSqlQuery &query, const QString &sql)
{
    QString text = query.lastError().databaseText();
    if (text.isEmpty())
        text = query.lastError().text();
    return sqlError(text, sql);
}

} // namespace zuva
