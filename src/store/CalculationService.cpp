#include "CalculationService.h"

#include "Berechnungslauf.h"
#include "DatasetReader.h"
#include "Savepoint.h"
#include "SqlDatabase.h"
#include "WriteTransaction.h"

namespace zuva {

ResultWriter::Counts CalculationService::calculate(SqlDatabase &user, MasterData &master, std::int64_t id)
{
    // The dataset is read inside the write transaction, so the results belong to exactly the
    // inputs that were stored when the run started.
    WriteTransaction transaction(user);
    const ResultWriter::Counts counts = calculateInTransaction(user, master, id);
    transaction.commit();
    return counts;
}

ResultWriter::Counts CalculationService::calculateInTransaction(SqlDatabase &user, MasterData &master, std::int64_t id)
{
    Savepoint savepoint(user, QStringLiteral("berechnung"));
    const DatasetInput input = DatasetReader::load(user, id);
    const RunResult result = Berechnungslauf(input, master);
    const ResultWriter::Counts counts = ResultWriter::write(user, result);
    savepoint.release();
    return counts;
}

} // namespace zuva
