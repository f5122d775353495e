#pragma once

#include "ZuvaError.h"

#include <QSqlQuery>
#include <QString>

namespace zuva {

// The error of a failed statement: the database's own message and the statement it refused.
ZuvaError sqlError(const QSqlQuery &query, const QString &sql);
ZuvaError sqlError(const QString &databaseText, const QString &sql);

} // namespace zuva
