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
// over many datasets. On a server each table's rows go in by one COPY (ServerCopy).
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

    // gather() and flush() in one.
    Counts write(const RunResult &result);

    // Replaces the dataset's results; on a server the rows of the result tables are only gathered,
    // so that one COPY per table carries the rows of many runs (a COPY costs the server a fixed
    // setup of every row slot it uses, about as much as the rows of a small run themselves).
    // The counts are those of the run either way.
    Counts gather(const RunResult &result);
    // Sends what gather() holds back; before the transaction commits, or before anything else reads
    // the result tables in it.
    void flush();
    // The size of what gather() holds back, in bytes.
    std::size_t gatheredBytes() const;

    // The writer remembers which municipality rows it stored or found stored, so that the next
    // dataset of the municipality need not read them back. In a file that holds until another
    // program changes the file, which the writer notices itself; on a server, where the stored
    // rows are otherwise compared by a digest, until the transaction ends. The caller says when its
    // transaction committed or was rolled back (a rollback may have undone some of the rows, and
    // drops the rows gather() holds back).
    void committed();
    void rolledBack();

private:
    // What the server's digest of a municipality's stored rows is when they are exactly `rows`,
    // in this order: SHA-256 over each row's age, year (8 bytes each) and residents (the 8 bytes
    // of the double), all most significant byte first.
    static QByteArray municipalDigest(const std::vector<MunicipalResidentRow> &rows);

    struct FileStatements;
    struct ServerStatements;

    bool municipalityUnchanged(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows);
    bool storedMunicipalRowsEqual(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows);
    Counts writeToFile(const RunResult &result);
    Counts gatherOnServer(const RunResult &result);
    void writeMunicipality(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows);
    void copyMunicipality(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows);
    void writeLedger(std::int64_t zuva, const std::vector<LedgerRow> &ledger, Counts &counts);

    // One of the two, for the connection's backend.
    std::unique_ptr<FileStatements> m_file;
    std::unique_ptr<ServerStatements> m_server;

    std::optional<std::int64_t> m_seenDataVersion;
    std::map<std::int64_t, std::vector<MunicipalResidentRow>> m_storedMunicipalities;
};

} // namespace zuva
