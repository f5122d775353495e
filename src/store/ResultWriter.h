#pragma once

#include "RunResult.h"
#include "SqliteBlockInsert.h"
#include "SqliteStatement.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace zuva {

class SqlDatabase;

// Replaces a dataset's stored results by those of a run: reference year, ledger (without the
// own-funds counter-rows), residents, housing units and the municipality's population. Runs inside
// the caller's transaction. Its statements are prepared once, so that one writer serves a run
// over many datasets.
class ResultWriter
{
public:
    struct Counts
    {
        int auswertung = 0;
        int bBvB = 0;
        int gBvB = 0;        // the municipality's population rows of the run
        int bWvB = 0;
        int gBvBWritten = 0; // of those, rows actually written (0 when the stored ones were the same)
    };

    explicit ResultWriter(SqlDatabase &user);

    Counts write(const RunResult &result);

    // The writer remembers which municipality rows it stored or found stored, so that the next
    // dataset of the municipality need not read them back. After a rollback that may have undone
    // some of them the caller makes it forget; changes by other programs it notices itself.
    void forgetStoredMunicipalities();

private:
    bool municipalityUnchanged(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows);
    bool storedMunicipalRowsEqual(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows);
    void writeMunicipality(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows);
    void writeLedger(std::int64_t zuva, const std::vector<LedgerRow> &ledger, Counts &counts);

    SqliteStatement m_setBezugsjahr;
    SqliteStatement m_deleteAuswertung;
    SqliteStatement m_deleteBewohner;
    SqliteStatement m_deleteEinheiten;
    SqliteStatement m_deleteGemeinde;
    SqliteStatement m_readGemeinde;
    // SQLite's count of other connections' commits; a server has none, so there nothing is known.
    std::optional<SqliteStatement> m_dataVersion;
    SqliteBlockInsert m_bewohner;       // bBvB, one age for all forecast years
    SqliteBlockInsert m_gemeinde;       // gBvB, one age for all forecast years
    SqliteBlockInsert m_gemeindeZeile;  // gBvB, a row that is not part of a full age
    SqliteBlockInsert m_einheiten;      // bWvB, all forecast years
    SqliteBlockInsert m_ledgerBlock;
    SqliteBlockInsert m_ledgerZeile;

    std::optional<std::int64_t> m_seenDataVersion;
    std::map<std::int64_t, std::vector<MunicipalResidentRow>> m_storedMunicipalities;
};

} // namespace zuva
