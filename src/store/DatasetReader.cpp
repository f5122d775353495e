/*
 * Reads one dataset for a calculation: its row in ZUVA and its rows in Bebauung, Besiedelung and
 * Sonderausgaben, each through a prepared statement bound to the dataset's ID. RowReader turns
 * each column into a FieldValue by the storage class SQLite reports. It passes floats, and texts
 * in columns of numeric affinity, to requireFinite with table, column and dataset. Each block
 * resets its statement when it ends, so one reader can read ID after ID.
 */
#include "DatasetReader.h"

#include "SqlDatabase.h"
#include "ZuvaError.h"

#include <sqlite3.h>

#include <cctype>

namespace zuva {

namespace {

// Whether SQLite gives the column numeric affinity (its rules on the declared type): only there
// does a text like "inf" stand for a number.
bool hasNumericAffinity(const char *declaredType)
{
    // A column without a declared type, such as an expression, has no numeric affinity.
    if (declaredType == nullptr)
        return false;
    std::string type(declaredType);
    for (char &c : type)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Checked before the textual names, as SQLite does: "BIGINT" counts as numeric, "VARCHAR(20)"
    // does not, and "REAL" or "NUMERIC" match neither list and count as numeric.
    if (type.find("INT") != std::string::npos)
        return true;
    for (const char *textual : {"CHAR", "CLOB", "TEXT", "BLOB"})
        if (type.find(textual) != std::string::npos)
            return false;
    // An empty declared type gives no numeric affinity.
    return !type.empty();
}

class RowReader
{
public:
    RowReader(SqliteStatement &statement, const char *table, std::int64_t dataset)
        : m_statement(statement), m_table(table), m_dataset(dataset)
    {
    }

    // The value of a column as the engine reads it; a non-finite number is refused.
    FieldValue value(int column) const
    {
        FieldValue result;
        switch (m_statement.columnType(column)) {
        case SQLITE_INTEGER:
            // An integer is always finite; no check is needed.
            return m_statement.int64(column);
        case SQLITE_FLOAT:
            result = m_statement.real(column);
            requireFinite(result, {m_table, m_statement.columnName(column), m_dataset});
            return result;
        case SQLITE_TEXT:
        // A blob is read as text, so the same finiteness check applies to it.
        case SQLITE_BLOB:
            result = std::string(m_statement.text(column));
            if (hasNumericAffinity(m_statement.declaredType(column)))
                requireFinite(result, {m_table, m_statement.columnName(column), m_dataset});
            return result;
        default:
            // NULL becomes an empty value.
            return std::monostate{};
        }
    }

private:
    SqliteStatement &m_statement;
    const char *m_table;
    std::int64_t m_dataset;
};

} // namespace

DatasetReader::DatasetReader(SqlDatabase &user)
    : m_zuva(user, QStringLiteral("SELECT * FROM \"ZUVA\" WHERE \"ID\" = ?")),
      m_bebauung(user, QStringLiteral("SELECT \"bbTyp\", \"bbBauklasse\", \"bbAnteil\" FROM \"Bebauung\" WHERE \"ZUVA\" = ?")),
      m_besiedelung(user,
                    QStringLiteral("SELECT \"Jahr\", \"EFHg\", \"EFHk\", \"RHg\", \"RHk\", \"GWB\" FROM \"Besiedelung\" WHERE \"ZUVA\" = ?")),
      m_sonderausgaben(user, QStringLiteral("SELECT \"Jahr\", \"Typ\", \"Bezeichnung\", \"Kostenträger\", \"Ausgabe\" "
                                            "FROM \"Sonderausgaben\" WHERE \"ZUVA\" = ?"))
{
}

DatasetInput DatasetReader::load(SqlDatabase &user, std::int64_t id)
{
    DatasetReader reader(user);
    return reader.read(id);
}

DatasetInput DatasetReader::read(std::int64_t id)
{
    DatasetInput input;
    input.id = id;

    {
        const SqliteStatement::ResetOnExit reset(m_zuva);
        m_zuva.bind(1, id);
        // A missing row throws before any child table is read.
        if (!m_zuva.next())
            throw ZuvaError("Den Datensatz mit der ID " + std::to_string(id) + " gibt es nicht.");
        const RowReader row(m_zuva, "ZUVA", id);
        const int columns = m_zuva.columnCount();
        // SELECT * gives every column; the record is keyed by column name, so a column added to
        // the table reaches the input without changing this code.
        for (int i = 0; i < columns; ++i)
            input.record.emplace(m_zuva.columnName(i), row.value(i));
    }
    {
        const SqliteStatement::ResetOnExit reset(m_bebauung);
        m_bebauung.bind(1, id);
        // RowReader holds the statement by reference, so after each next() it reads the current
        // row.
        const RowReader row(m_bebauung, "Bebauung", id);
        while (m_bebauung.next())
            input.bebauung.push_back({row.value(0), row.value(1), row.value(2)});
    }
    {
        const SqliteStatement::ResetOnExit reset(m_besiedelung);
        m_besiedelung.bind(1, id);
        const RowReader row(m_besiedelung, "Besiedelung", id);
        while (m_besiedelung.next()) {
            BesiedelungZeile zeile;
            zeile.jahr = row.value(0);
            // Column 0 is the year; columns 1 to 5 (EFHg, EFHk, RHg, RHk, GWB) fill anteile[0] to
            // anteile[4] in that order.
            for (int t = 0; t < 5; ++t)
                zeile.anteile[static_cast<std::size_t>(t)] = row.value(t + 1);
            input.besiedelung.push_back(std::move(zeile));
        }
    }
    {
        const SqliteStatement::ResetOnExit reset(m_sonderausgaben);
        m_sonderausgaben.bind(1, id);
        const RowReader row(m_sonderausgaben, "Sonderausgaben", id);
        while (m_sonderausgaben.next())
            input.sonderausgaben.push_back({row.value(0), row.value(1), row.value(2), row.value(3), row.value(4)});
    }
    return input;
}

} // namespace zuva
