#include "Savepoint.h"

#include "SqlDatabase.h"


namespace zuva {

Savepoint::Savepoint(SqlDatabase &db, const QString &name) : m_db(db), m_name(SqlDatabase::ident(name))
{
    m_db.execDirect(QStringLiteral("SAVEPOINT %1").arg(m_name).toUtf8().constData());
    m_open = true;
}

Savepoint::~Savepoint()
{
    if (!m_open || !m_db.inTransaction())
        return;
    // Undo this step, then leave the savepoint; the surrounding transaction goes on. A destructor
    // must not throw, and a failing rollback leaves the enclosing transaction to roll back.
    const QByteArray rollback = QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(m_name).toUtf8();
    m_db.execQuietly(rollback.constData());
}

void Savepoint::release()
{
    m_db.execDirect(QStringLiteral("RELEASE %1").arg(m_name).toUtf8().constData());
    m_open = false;
}

} // namespace zuva
