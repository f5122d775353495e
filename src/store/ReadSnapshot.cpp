#include "ReadSnapshot.h"

#include "SqlDatabase.h"

namespace zuva {

ReadSnapshot::ReadSnapshot(SqlDatabase &db) : m_db(db)
{
    // Inside a transaction already (a caller's own), its view is the snapshot.
    if (!m_db.inTransaction()) {
        m_db.beginRead();
        m_open = true;
    }
}

ReadSnapshot::~ReadSnapshot()
{
    if (!m_open)
        return;
    if (!m_db.inTransaction()) {
        // Ended already (a broken server connection): the store learns that it is over.
        m_db.execQuietly("ROLLBACK");
        return;
    }
    // Ending a read transaction changes nothing; a failure here only means SQLite ended it already.
    try {
        m_db.execDirect("COMMIT");
    } catch (...) {
    }
}

} // namespace zuva
