#include "WriteTransaction.h"

#include "SqlDatabase.h"


namespace zuva {

WriteTransaction::WriteTransaction(SqlDatabase &db) : m_db(db)
{
    // Takes the write lock at once, waiting (within the connection's LockWait) while another
    // program writes, so that no statement of the operation meets the lock halfway.
    m_db.beginWrite();
    m_open = true;
}

WriteTransaction::~WriteTransaction()
{
    // SQLite rolls a transaction back by itself after some failures (a full disk); then there is
    // nothing left to undo. A destructor must not throw; a failing rollback leaves nothing of the
    // operation either, since SQLite discards an uncommitted transaction when the connection closes.
    // On a server whose connection broke the transaction is gone as well; the store still learns
    // that the program no longer counts on it.
    if (m_open)
        m_db.execQuietly("ROLLBACK");
}

void WriteTransaction::commit()
{
    m_db.execDirect("COMMIT");
    m_open = false;
}

} // namespace zuva
