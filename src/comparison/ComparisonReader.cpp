/*
 * Reads the datasets to compare from the user database under one read snapshot, so descriptions
 * and ledgers come from the same state. An ID without a row in ZUVA is listed in missing and
 * skipped. Otherwise its ledger totals are read, and the datasets keep the order of ids.
 */
#include "ComparisonReader.h"

#include "LedgerTotalsReader.h"
#include "ReadSnapshot.h"
#include "SqlDatabase.h"
#include "SqliteStatement.h"

namespace zuva {

ComparisonReader::Result ComparisonReader::read(SqlDatabase &user, const std::vector<qint64> &ids)
{
    Result result;
    ReadSnapshot snapshot(user);
    LedgerTotalsReader ledger(user);
    SqliteStatement description(user, QStringLiteral("SELECT \"Beschreibung\" FROM \"ZUVA\" WHERE \"ID\" = ?"));
    for (const qint64 id : ids) {
        ComparedDataset dataset;
        dataset.id = id;
        {
            // Resets the statement on every exit from the block, the continue included, so it can
            // be bound again for the next ID.
            SqliteStatement::ResetOnExit reset(description);
            description.bind(1, static_cast<std::int64_t>(id));
            if (!description.next()) {
                result.missing.push_back(id);
                continue;
            }
            const std::string_view text = description.text(0);
            dataset.beschreibung = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        }
        dataset.totals = ledger.read(id);
        result.datasets.push_back(std::move(dataset));
    }
    return result;
}

} // namespace zuva
