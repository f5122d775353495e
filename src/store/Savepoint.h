#pragma once

#include <QString>

namespace zuva {

class SqlDatabase;

// A savepoint inside an open transaction that rolls back to where it began unless released, so
// that one step of a longer transaction either takes effect completely or not at all.
class Savepoint
{
public:
    Savepoint(SqlDatabase &db, const QString &name);
    ~Savepoint();

    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

    void release();

private:
    SqlDatabase &m_db;
    QString m_name;
    bool m_open = false;
};

} // namespace zuva
