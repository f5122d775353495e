#pragma once

#include "RunResult.h"
#include "SqliteBlockInsert.h"
#include "SqliteStatement.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zuva {

class SqlDatabase;

// Replaces a dataset's stored results by those of a run: reference year, ledger (without the
// own-funds counter-rows), residents, housing units and the municipality's population. Runs inside
// the caller's transaction. Its statements are prepared once, so that one writer serves a run
// over many datasets. On a server each table's rows of a run go in by one COPY (ServerCopy).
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
    ~ResultWriter();

    Counts write(const RunResult &result);

    // The writer remembers which municipality rows it stored or found stored, so that the next
    // dataset of the municipality need not read them back. After a rollback that may have undone
    // some of them the caller makes it forget; changes by other programs it notices itself.
    void forgetStoredMunicipalities();

    // What the server's digest of a municipality's stored rows is when they are exactly `rows`,
    // in this order: SHA-256 over each row's age, year (8 bytes each) and residents (the 8 bytes
    // of the double), all most significant byte first.
    static QByteArray municipalDigest(const std::vector<MunicipalResidentRow> &rows);

private:
    struct BlockInserts;
    struct ServerCopies;

    bool municipalityUnchanged(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows);
    bool storedMunicipalRowsEqual(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows);
    bool serverMunicipalRowsEqual(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows);
    void writeMunicipality(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows);
    void writeLedger(std::int64_t zuva, const std::vector<LedgerRow> &ledger, Counts &counts);
    void copyResults(const RunResult &result, Counts &counts);

    SqlDatabase &m_user;
    SqliteStatement m_setBezugsjahr;
    SqliteStatement m_deleteAuswertung;
    SqliteStatement m_deleteBewohner;
    SqliteStatement m_deleteEinheiten;
    SqliteStatement m_deleteGemeinde;
    // On a file: the stored rows themselves, and SQLite's count of other connections' commits. A
    // server has no such count; there it computes a digest of the stored rows instead.
    SqliteStatement m_readGemeinde;
    std::optional<SqliteStatement> m_dataVersion;
    std::unique_ptr<BlockInserts> m_blocks; // on a file
    std::unique_ptr<ServerCopies> m_copies; // on a server

    std::optional<std::int64_t> m_seenDataVersion;
    std::map<std::int64_t, std::vector<MunicipalResidentRow>> m_storedMunicipalities;
};

} // namespace zuva
