#pragma once

#include "UserTables.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zuva {

class SqlDatabase;

// COPY table (columns) FROM STDIN on a server connection, in PostgreSQL's binary format: the rows
// of a table are gathered here and go to the server in one exchange, where one INSERT per row or
// per block would cost a round trip each. Binary, because the server then takes each number as
// its eight bytes instead of parsing its digits, and a double arrives with exactly its bits.
// The columns are named explicitly, so the server numbers a table's hidden row order itself, in
// the order the rows were added. Runs inside the caller's transaction; failures throw like the
// connection's other statements (lost connection, a login that may only read, a lock held too
// long, the server's message with the statement).
class ServerCopy
{
public:
    // The columns with their types as the table has them: each value is sent in the binary form of
    // its column's type, which the server does not convert (an integer's bytes read as a double
    // would be a wrong number, not an error), so a value of another type is refused here.
    ServerCopy(SqlDatabase &db, const QString &table, std::vector<ColumnDef> columns);

    ServerCopy(const ServerCopy &) = delete;
    ServerCopy &operator=(const ServerCopy &) = delete;

    // The values of a row in column order, then endRow().
    void add(std::int64_t value);
    void add(double value);
    void add(std::string_view text);
    void endRow();

    // The rows gathered so far, and their size in bytes.
    int rows() const { return m_rows; }
    std::size_t bytes() const { return m_used; }
    // Sends the rows gathered since the last send; nothing is sent when there are none.
    void send();
    // Forgets the rows gathered since the last send (their transaction was rolled back).
    void discard();

private:
    enum class Kind : char { Integer, Double, Text };
    void field(Kind kind, std::uint32_t length);
    // Room for `size` more bytes at the end of the rows gathered so far.
    char *append(std::size_t size);
    template <typename Unsigned>
    void appendBigEndian(Unsigned value);

    SqlDatabase &m_db;
    QByteArray m_sql;
    std::vector<Kind> m_kinds;
    // The rows in COPY's binary format. A batch holds hundreds of thousands of values, so each is
    // written straight into place; the memory stays for the next batch.
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
    int m_rows = 0;
    std::size_t m_field = 0; // the next value's column in the row
};

} // namespace zuva
