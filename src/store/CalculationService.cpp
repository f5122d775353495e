#include "CalculationService.h"

#include "Berechnungslauf.h"
#include "DatasetReader.h"
#include "RunLocks.h"
#include "Savepoint.h"
#include "SqlDatabase.h"
#include "WriteTransaction.h"

namespace zuva {

namespace {

// The connection waits as the caller says for the duration of one call.
class ScopedLockWait
{
public:
    ScopedLockWait(SqlDatabase &db, const LockWait &lockWait) : m_db(db), m_previous(db.lockWait())
    {
        m_db.setLockWait(lockWait);
    }
    ~ScopedLockWait() { m_db.setLockWait(m_previous); }

    ScopedLockWait(const ScopedLockWait &) = delete;
    ScopedLockWait &operator=(const ScopedLockWait &) = delete;

private:
    SqlDatabase &m_db;
    LockWait m_previous;
};

} // namespace

ResultWriter::Counts CalculationService::calculate(SqlDatabase &user, MasterData &master, std::int64_t id)
{
    // The dataset is read inside the write transaction, so the results belong to exactly the
    // inputs that were stored when the run started. On a server a run of the same dataset, or of
    // another dataset of its municipality, that is writing in another program finishes first.
    RunLocks locks(user);
    WriteTransaction transaction(user);
    locks.dataset(id);
    const DatasetInput input = DatasetReader::load(user, id);
    locks.municipality(input);
    const RunResult result = Berechnungslauf(input, master);
    ResultWriter writer(user);
    const ResultWriter::Counts counts = writer.write(result);
    transaction.commit();
    return counts;
}

ResultWriter::Counts CalculationService::calculate(SqlDatabase &user, MasterData &master, std::int64_t id,
                                                   const LockWait &lockWait)
{
    const ScopedLockWait wait(user, lockWait);
    return calculate(user, master, id);
}

ResultWriter::Counts CalculationService::calculateInTransaction(SqlDatabase &user, MasterData &master, std::int64_t id)
{
    RunLocks locks(user);
    Savepoint savepoint(user, QStringLiteral("berechnung"));
    locks.dataset(id);
    const DatasetInput input = DatasetReader::load(user, id);
    locks.municipality(input);
    const RunResult result = Berechnungslauf(input, master);
    ResultWriter writer(user);
    const ResultWriter::Counts counts = writer.write(result);
    savepoint.release();
    return counts;
}

} // namespace zuva
