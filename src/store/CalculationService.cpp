#include "CalculationService.h"

#include "Berechnungslauf.h"
#include "DatasetReader.h"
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
    // inputs that were stored when the run started.
    WriteTransaction transaction(user);
    const DatasetInput input = DatasetReader::load(user, id);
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
    Savepoint savepoint(user, QStringLiteral("berechnung"));
    const DatasetInput input = DatasetReader::load(user, id);
    const RunResult result = Berechnungslauf(input, master);
    ResultWriter writer(user);
    const ResultWriter::Counts counts = writer.write(result);
    savepoint.release();
    return counts;
}

} // namespace zuva
