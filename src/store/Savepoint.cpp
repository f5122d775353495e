#include "Savepoint.h"

#include "SqlDatabase.h"

#include <QSqlQuery>

namespace zuva {

Savepoint::Savepoint(SqlDatabase &db, const QString &name) : m_db(db), m_name(SqlDatabase::ident(name))
{
    m_db.exec(QStringLiteral("SAVEPOINT %1").arg(m_name));
    m_open = true;
}

Savepoint::~Savepoint()
{
    if (!m_open)
        return;
    // Undo this step, then leave the savepoint; the surrounding transaction goes on. A destructor
    // must not throw, and a failing rollback leaves the enclosing transaction to roll back.
    QSqlQuery rollback(m_db.connection());
    rollback.exec(QStringLiteral("ROLLBACK TO %1").arg(m_name));
    rollback.exec(QStringLiteral("RELEASE %1").arg(m_name));
}

void Savepoint::release()
{
    m_db.exec(QStringLiteral("RELEASE %1").arg(m_name));
    m_open = false;
}

} // namespace zuva
