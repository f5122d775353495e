#include "ResultWriter.h"

#include "BigEndian.h"
#include "DatasetInput.h"
#include "ServerCopy.h"
#include "SqlDatabase.h"

#include <QCryptographicHash>

#include <sqlite3.h>

#include <bit>

namespace zuva {

// A run writes several thousand rows, so the cost per row decides the duration of a run. In a file
// the rows go in blocks of several rows per statement, a value that is the same for all rows (the
// dataset or municipality key, the forecast year of a position in a block) is bound once, and texts
// are bound without copying them. On a server every statement is a round trip over the network, so
// there each table's rows of a run go in by one COPY.

namespace {

constexpr int LedgerBlockRows = 25;

const QStringList &ageColumns()
{
    static const QStringList columns = {QStringLiteral("Alter"), QStringLiteral("Jahr"), QStringLiteral("Bewohner")};
    return columns;
}

const QStringList &ledgerColumns()
{
    static const QStringList columns = {QStringLiteral("Jahr"),         QStringLiteral("Typ"),
                                        QStringLiteral("Bezeichnung"),  QStringLiteral("Kostenträger"),
                                        QStringLiteral("Einnahme"),     QStringLiteral("Ausgabe")};
    return columns;
}

void bindLedgerRow(SqliteBlockInsert &insert, int r, const LedgerRow &row)
{
    insert.bind(r, 0, row.jahr);
    insert.bind(r, 1, std::string_view(row.typ));
    insert.bind(r, 2, std::string_view(row.bezeichnung));
    insert.bind(r, 3, std::string_view(row.kostentraeger));
    insert.bind(r, 4, row.einnahme);
    insert.bind(r, 5, row.ausgabe);
}

// The same number to the last bit: -0 is not 0 (the server's digest compares bits as well).
bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameRows(const std::vector<MunicipalResidentRow> &a, const std::vector<MunicipalResidentRow> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].alter != b[i].alter || a[i].jahr != b[i].jahr || !sameBits(a[i].bewohner, b[i].bewohner))
            return false;
    return true;
}

// One age for the forecast years 1 … 20; bewohner(i) gives the residents of year i + 1.
template<typename Residents>
void insertAge(SqliteBlockInsert &block, std::int64_t alter, Residents bewohner)
{
    for (int jahr = 0; jahr < AnzahlJahre; ++jahr) {
        block.bind(jahr, 0, alter);
        block.bind(jahr, 2, bewohner(static_cast<std::size_t>(jahr)));
    }
    block.run();
}

const QStringList &unitColumns()
{
    static const QStringList columns = {QStringLiteral("Jahr"), QStringLiteral("EFHg"), QStringLiteral("EFHk"),
                                        QStringLiteral("RHg"),  QStringLiteral("RHk"),  QStringLiteral("GWB")};
    return columns;
}

void appendBigEndian(QByteArray &out, std::uint64_t value)
{
    const std::uint64_t bigEndian = toBigEndian(value);
    out.append(reinterpret_cast<const char *>(&bigEndian), sizeof bigEndian);
}

} // namespace

struct ResultWriter::FileStatements
{
    explicit FileStatements(SqlDatabase &user)
        : setBezugsjahr(user, QStringLiteral("UPDATE \"ZUVA\" SET \"Bezugsjahr\" = ? WHERE \"ID\" = ?")),
          deleteAuswertung(user, QStringLiteral("DELETE FROM \"Auswertung\" WHERE \"ZUVA\" = ?")),
          deleteBewohner(user, QStringLiteral("DELETE FROM \"bBvB\" WHERE \"ZUVA\" = ?")),
          deleteEinheiten(user, QStringLiteral("DELETE FROM \"bWvB\" WHERE \"ZUVA\" = ?")),
          deleteGemeinde(user, QStringLiteral("DELETE FROM \"gBvB\" WHERE \"PG\" = ?")),
          readGemeinde(user, QStringLiteral("SELECT \"Alter\", \"Jahr\", \"Bewohner\" FROM \"gBvB\" WHERE \"PG\" = ? "
                                            "ORDER BY rowid")),
          dataVersion(user, QStringLiteral("PRAGMA data_version")),
          bewohner(user, QStringLiteral("bBvB"), {QStringLiteral("ZUVA")}, ageColumns(), AnzahlJahre),
          gemeinde(user, QStringLiteral("gBvB"), {QStringLiteral("PG")}, ageColumns(), AnzahlJahre),
          gemeindeZeile(user, QStringLiteral("gBvB"), {QStringLiteral("PG")}, ageColumns(), 1),
          einheiten(user, QStringLiteral("bWvB"), {QStringLiteral("ZUVA")}, unitColumns(), AnzahlJahre),
          ledgerBlock(user, QStringLiteral("Auswertung"), {QStringLiteral("ZUVA")}, ledgerColumns(), LedgerBlockRows),
          ledgerZeile(user, QStringLiteral("Auswertung"), {QStringLiteral("ZUVA")}, ledgerColumns(), 1)
    {
        // The residents' blocks hold one age with the forecast years 1 … 20 in order.
        for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
            bewohner.bind(jahr - 1, 1, std::int64_t{jahr});
            gemeinde.bind(jahr - 1, 1, std::int64_t{jahr});
            einheiten.bind(jahr - 1, 0, std::int64_t{jahr});
        }
    }

    SqliteStatement setBezugsjahr;
    SqliteStatement deleteAuswertung;
    SqliteStatement deleteBewohner;
    SqliteStatement deleteEinheiten;
    SqliteStatement deleteGemeinde;
    SqliteStatement readGemeinde;
    // SQLite's count of other connections' commits: what the writer knows to be stored holds
    // until it changes.
    SqliteStatement dataVersion;
    SqliteBlockInsert bewohner;      // bBvB, one age for all forecast years
    SqliteBlockInsert gemeinde;      // gBvB, one age for all forecast years
    SqliteBlockInsert gemeindeZeile; // gBvB, a row that is not part of a full age
    SqliteBlockInsert einheiten;     // bWvB, all forecast years
    SqliteBlockInsert ledgerBlock;
    SqliteBlockInsert ledgerZeile;
};

struct ResultWriter::ServerStatements
{
    explicit ServerStatements(SqlDatabase &user)
        : clear(user, deleteResults() + QStringLiteral(
                                            ", \"z\" AS (UPDATE \"ZUVA\" SET \"Bezugsjahr\" = ?2 WHERE \"ID\" = ?1) "
                                            "SELECT count(*), encode(sha256(string_agg(int8send(\"Alter\") || "
                                            "int8send(\"Jahr\") || float8send(\"Bewohner\"), ''::bytea ORDER BY "
                                            "\"rowid\")), 'hex') FROM \"gBvB\" WHERE \"PG\" = ?3")),
          clearOnly(user, deleteResults()
                              + QStringLiteral(" UPDATE \"ZUVA\" SET \"Bezugsjahr\" = ?2 WHERE \"ID\" = ?1")),
          lockGemeinde(user, QStringLiteral("SELECT pg_advisory_xact_lock(?, ?)")),
          deleteGemeinde(user, QStringLiteral("DELETE FROM \"gBvB\" WHERE \"PG\" = ?")),
          bewohner(copyOf(user, QStringLiteral("bBvB"), QStringList{QStringLiteral("ZUVA")} + ageColumns())),
          gemeinde(copyOf(user, QStringLiteral("gBvB"), QStringList{QStringLiteral("PG")} + ageColumns())),
          einheiten(copyOf(user, QStringLiteral("bWvB"), QStringList{QStringLiteral("ZUVA")} + unitColumns())),
          ledger(copyOf(user, QStringLiteral("Auswertung"), QStringList{QStringLiteral("ZUVA")} + ledgerColumns()))
    {
    }

    // Every statement is a round trip, so one statement clears the dataset's results, sets its
    // reference year and tells what the municipality's stored rows are: their count and a digest
    // of them in storage order (see municipalDigest), a few bytes instead of some thousand rows.
    // There is no count of other programs' commits on a server, so the stored rows are looked at
    // for every run. A row with a NULL drops out of the digest but not out of the count. The
    // digest comes in hex: Qt's driver has the session write byte strings in another form.
    SqliteStatement clear;
    // The same without the digest, for a municipality whose rows the transaction knows already.
    SqliteStatement clearOnly;
    // Two runs of datasets of one municipality at once would otherwise both delete the rows
    // committed before and both insert theirs: the second one's delete does not see the first
    // one's new rows. Held until the transaction ends; the key's first half says "gBvB", the second
    // is the municipality.
    SqliteStatement lockGemeinde;
    SqliteStatement deleteGemeinde;
    // The municipality's rows go at once: the next run's digest must see them. The rows of the
    // result tables wait for those of further runs (gather, flush).
    ServerCopy bewohner;
    ServerCopy gemeinde;
    ServerCopy einheiten;
    ServerCopy ledger;

    // The start of a statement that deletes the results of dataset ?1.
    static QString deleteResults()
    {
        return QStringLiteral("WITH \"a\" AS (DELETE FROM \"Auswertung\" WHERE \"ZUVA\" = ?1), "
                              "\"b\" AS (DELETE FROM \"bBvB\" WHERE \"ZUVA\" = ?1), "
                              "\"w\" AS (DELETE FROM \"bWvB\" WHERE \"ZUVA\" = ?1)");
    }

    static ServerCopy copyOf(SqlDatabase &user, const QString &table, const QStringList &columns)
    {
        return ServerCopy(user, table, userColumns(table, columns));
    }
};

ResultWriter::ResultWriter(SqlDatabase &user)
{
    if (user.isServer())
        m_server = std::make_unique<ServerStatements>(user);
    else
        m_file = std::make_unique<FileStatements>(user);
}

ResultWriter::~ResultWriter() = default;

QByteArray ResultWriter::municipalDigest(const std::vector<MunicipalResidentRow> &rows)
{
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(rows.size() * 24));
    for (const MunicipalResidentRow &row : rows) {
        appendBigEndian(bytes, static_cast<std::uint64_t>(static_cast<std::int64_t>(row.alter)));
        appendBigEndian(bytes, static_cast<std::uint64_t>(static_cast<std::int64_t>(row.jahr)));
        appendBigEndian(bytes, std::bit_cast<std::uint64_t>(row.bewohner));
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

bool ResultWriter::storedMunicipalRowsEqual(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows)
{
    SqliteStatement &read = m_file->readGemeinde;
    const SqliteStatement::ResetOnExit reset(read);
    read.bind(1, pg);
    std::size_t i = 0;
    while (read.next()) {
        if (i >= rows.size())
            return false;
        const MunicipalResidentRow &row = rows[i++];
        if (read.columnType(0) != SQLITE_INTEGER || read.int64(0) != row.alter || read.columnType(1) != SQLITE_INTEGER
            || read.int64(1) != row.jahr || read.columnType(2) != SQLITE_FLOAT || !sameBits(read.real(2), row.bewohner))
            return false;
    }
    return i == rows.size();
}

bool ResultWriter::municipalityUnchanged(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows)
{
    // What this writer knows to be stored holds until another program changes the file.
    SqliteStatement &dataVersion = m_file->dataVersion;
    dataVersion.next();
    const std::int64_t version = dataVersion.int64(0);
    dataVersion.reset();
    if (m_seenDataVersion != version) {
        m_storedMunicipalities.clear();
        m_seenDataVersion = version;
    }

    const auto known = m_storedMunicipalities.find(pg);
    if (known != m_storedMunicipalities.end() && sameRows(known->second, rows))
        return true;
    if (!storedMunicipalRowsEqual(pg, rows))
        return false;
    m_storedMunicipalities[pg] = rows;
    return true;
}

void ResultWriter::copyMunicipality(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows)
{
    ServerStatements &server = *m_server;
    // 'gBvB' as a 32-bit number; a municipality key beyond 32 bits shares a lock with another.
    server.lockGemeinde.bind(1, std::int64_t{0x67427642});
    server.lockGemeinde.bind(2, static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(pg))));
    server.lockGemeinde.run();
    server.deleteGemeinde.bind(1, pg);
    server.deleteGemeinde.run();
    for (const MunicipalResidentRow &row : rows) {
        server.gemeinde.add(pg);
        server.gemeinde.add(std::int64_t{row.alter});
        server.gemeinde.add(std::int64_t{row.jahr});
        server.gemeinde.add(row.bewohner);
        server.gemeinde.endRow();
    }
    server.gemeinde.send();
}

void ResultWriter::writeMunicipality(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows)
{
    FileStatements &blocks = *m_file;
    blocks.deleteGemeinde.bind(1, pg);
    blocks.deleteGemeinde.run();
    blocks.gemeinde.bindFixed(0, pg);
    blocks.gemeindeZeile.bindFixed(0, pg);
    // The rows come age by age with the years 1 … 20 in order; rows that do not form such a run
    // go in one by one, in the same order.
    std::size_t i = 0;
    while (i < rows.size()) {
        bool fullAge = i + AnzahlJahre <= rows.size();
        for (int j = 0; fullAge && j < AnzahlJahre; ++j) {
            const MunicipalResidentRow &row = rows[i + static_cast<std::size_t>(j)];
            fullAge = row.alter == rows[i].alter && row.jahr == j + 1;
        }
        if (fullAge) {
            insertAge(blocks.gemeinde, rows[i].alter, [&](std::size_t j) { return rows[i + j].bewohner; });
            i += AnzahlJahre;
        } else {
            blocks.gemeindeZeile.bind(0, 0, std::int64_t{rows[i].alter});
            blocks.gemeindeZeile.bind(0, 1, std::int64_t{rows[i].jahr});
            blocks.gemeindeZeile.bind(0, 2, rows[i].bewohner);
            blocks.gemeindeZeile.run();
            ++i;
        }
    }
    m_storedMunicipalities[pg] = rows;
}

void ResultWriter::writeLedger(std::int64_t zuva, const std::vector<LedgerRow> &ledger, Counts &counts)
{
    FileStatements &blocks = *m_file;
    blocks.ledgerBlock.bindFixed(0, zuva);
    blocks.ledgerZeile.bindFixed(0, zuva);
    const LedgerRow *pending[LedgerBlockRows];
    int filled = 0;
    for (const LedgerRow &row : ledger) {
        // Own-funds counter-rows only served the interest balances of the run.
        if (row.eigenmittel)
            continue;
        ++counts.auswertung;
        pending[filled++] = &row;
        if (filled < LedgerBlockRows)
            continue;
        for (int r = 0; r < LedgerBlockRows; ++r)
            bindLedgerRow(blocks.ledgerBlock, r, *pending[r]);
        blocks.ledgerBlock.run();
        filled = 0;
    }
    // The rows of a last, shorter block go one by one, in the same order.
    for (int r = 0; r < filled; ++r) {
        bindLedgerRow(blocks.ledgerZeile, 0, *pending[r]);
        blocks.ledgerZeile.run();
    }
}

ResultWriter::Counts ResultWriter::write(const RunResult &result)
{
    const Counts counts = gather(result);
    flush();
    return counts;
}

ResultWriter::Counts ResultWriter::gather(const RunResult &result)
{
    return m_server ? gatherOnServer(result) : writeToFile(result);
}

void ResultWriter::flush()
{
    if (!m_server)
        return;
    ServerStatements &server = *m_server;
    for (ServerCopy *copy : {&server.bewohner, &server.einheiten, &server.ledger})
        copy->send();
}

std::size_t ResultWriter::gatheredBytes() const
{
    if (!m_server)
        return 0;
    const ServerStatements &server = *m_server;
    return server.bewohner.bytes() + server.einheiten.bytes() + server.ledger.bytes();
}

void ResultWriter::committed()
{
    // On a server what this writer knows of a municipality's rows held while its transaction held
    // the municipality's lock; in a file it holds until another program changes the file.
    if (m_server)
        m_storedMunicipalities.clear();
}

void ResultWriter::rolledBack()
{
    m_storedMunicipalities.clear();
    if (!m_server)
        return;
    ServerStatements &server = *m_server;
    for (ServerCopy *copy : {&server.bewohner, &server.einheiten, &server.ledger})
        copy->discard();
}

ResultWriter::Counts ResultWriter::gatherOnServer(const RunResult &result)
{
    ServerStatements &server = *m_server;
    Counts counts;
    const std::int64_t zuva = result.zuva;
    const std::int64_t pg = result.pg;

    // The municipality's rows this transaction found stored or wrote itself stay as they are until
    // it ends: it holds the municipality's lock (RunLocks) from before its first look at them, and
    // only runs holding that lock write them. So a further dataset of the municipality in the same
    // transaction needs no digest of them.
    bool municipalityUnchanged = false;
    bool knownAlready = false;
    const auto known = m_storedMunicipalities.find(pg);
    if (known != m_storedMunicipalities.end()) {
        SqliteStatement &clear = server.clearOnly;
        clear.bind(1, zuva);
        clear.bind(2, std::int64_t{result.bezugsjahr});
        clear.run();
        municipalityUnchanged = sameRows(known->second, result.gemeinde);
        knownAlready = municipalityUnchanged;
    } else {
        SqliteStatement &clear = server.clear;
        const SqliteStatement::ResetOnExit reset(clear);
        clear.bind(1, zuva);
        clear.bind(2, std::int64_t{result.bezugsjahr});
        clear.bind(3, pg);
        if (clear.next() && clear.int64(0) == static_cast<std::int64_t>(result.gemeinde.size())) {
            const QByteArray expected = municipalDigest(result.gemeinde).toHex();
            municipalityUnchanged = result.gemeinde.empty()
                                    || clear.text(1) == std::string_view(expected.constData(),
                                                                         static_cast<std::size_t>(expected.size()));
        }
    }
    counts.gBvB = static_cast<int>(result.gemeinde.size());
    if (!municipalityUnchanged) {
        copyMunicipality(pg, result.gemeinde);
        counts.gBvBWritten = counts.gBvB;
    }
    if (!knownAlready)
        m_storedMunicipalities[pg] = result.gemeinde;

    const int bewohnerBefore = server.bewohner.rows();
    for (int alter = 0; alter < AreaResidents::Ages; ++alter) {
        const auto &jahre = result.bewohner.bewohner[static_cast<std::size_t>(alter)];
        for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
            server.bewohner.add(zuva);
            server.bewohner.add(std::int64_t{alter});
            server.bewohner.add(std::int64_t{jahr});
            server.bewohner.add(jahre[static_cast<std::size_t>(jahr - 1)]);
            server.bewohner.endRow();
        }
    }
    counts.bBvB = server.bewohner.rows() - bewohnerBefore;

    const int einheitenBefore = server.einheiten.rows();
    for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
        server.einheiten.add(zuva);
        server.einheiten.add(std::int64_t{jahr});
        for (const double wert : result.wohneinheiten.einheiten[static_cast<std::size_t>(jahr - 1)])
            server.einheiten.add(wert);
        server.einheiten.endRow();
    }
    counts.bWvB = server.einheiten.rows() - einheitenBefore;

    const int ledgerBefore = server.ledger.rows();
    for (const LedgerRow &row : result.ledger) {
        // Own-funds counter-rows only served the interest balances of the run.
        if (row.eigenmittel)
            continue;
        server.ledger.add(zuva);
        server.ledger.add(row.jahr);
        server.ledger.add(row.typ);
        server.ledger.add(row.bezeichnung);
        server.ledger.add(row.kostentraeger);
        server.ledger.add(row.einnahme);
        server.ledger.add(row.ausgabe);
        server.ledger.endRow();
    }
    counts.auswertung = server.ledger.rows() - ledgerBefore;
    return counts;
}

ResultWriter::Counts ResultWriter::writeToFile(const RunResult &result)
{
    FileStatements &blocks = *m_file;
    Counts counts;
    const std::int64_t zuva = result.zuva;
    const std::int64_t pg = result.pg;

    blocks.setBezugsjahr.bind(1, std::int64_t{result.bezugsjahr});
    blocks.setBezugsjahr.bind(2, zuva);
    blocks.setBezugsjahr.run();
    for (SqliteStatement *remove : {&blocks.deleteAuswertung, &blocks.deleteBewohner, &blocks.deleteEinheiten}) {
        remove->bind(1, zuva);
        remove->run();
    }

    // The municipality's population is shared by all its datasets and rebuilt by each run; when the
    // stored rows already are exactly the new ones (the usual case, since they are copied from the
    // reference data), they stay as they are: rewriting them would be a third of a run's work.
    counts.gBvB = static_cast<int>(result.gemeinde.size());
    if (!municipalityUnchanged(pg, result.gemeinde)) {
        writeMunicipality(pg, result.gemeinde);
        counts.gBvBWritten = counts.gBvB;
    }

    blocks.bewohner.bindFixed(0, zuva);
    for (int alter = 0; alter < AreaResidents::Ages; ++alter) {
        const auto &jahre = result.bewohner.bewohner[static_cast<std::size_t>(alter)];
        insertAge(blocks.bewohner, alter, [&](std::size_t j) { return jahre[j]; });
        counts.bBvB += AnzahlJahre;
    }

    blocks.einheiten.bindFixed(0, zuva);
    for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
        const auto &werte = result.wohneinheiten.einheiten[static_cast<std::size_t>(jahr - 1)];
        for (int t = 0; t < 5; ++t)
            blocks.einheiten.bind(jahr - 1, 1 + t, werte[static_cast<std::size_t>(t)]);
    }
    blocks.einheiten.run();
    counts.bWvB = AnzahlJahre;

    writeLedger(zuva, result.ledger, counts);
    return counts;
}

} // namespace zuva
