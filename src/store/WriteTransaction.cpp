#include "WriteTransaction.h"

#include "SqlDatabase.h"

#include <QSqlQuery>

namespace zuva {

WriteTransaction::WriteTransaction(SqlDatabase &db) : m_db(db)
{
    m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_open = true;
}

WriteTransaction::~WriteTransaction()
{
    if (!m_open)
        return;
    // Rolling back may only fail when SQLite already rolled back itself; either way nothing of
    // the operation stays, and a destructor must not throw.
    QSqlQuery rollback(m_db.connection());
    rollback.exec(QStringLiteral("ROLLBACK"));
}

void WriteTransaction::commit()
{
    m_db.exec(QStringLiteral("COMMIT"));
    m_open = false;
}

} // namespace zuva
