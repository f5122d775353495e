#pragma once

#include "UserTables.h"

#include <QString>
#include <QStringList>

namespace zuva {

class PgConnection;

// The SQL type on PostgreSQL of a column type of the user tables: INTEGER holds SQLite's 64-bit
// integers (bigint), DOUBLE the same IEEE doubles (double precision).
QString postgresType(const char *sqliteType);

// The row number of a table without ID on the server, like SQLite's rowid: the order the rows were
// written in. Never copied; every program statement that orders by rowid runs on both.
inline constexpr const char *RowOrderColumn = "rowid";
// How many row numbers a session takes from the sequence at once (see postgresCreateSql).
inline constexpr int RowOrderCache = 1000;

// CREATE TABLE of a user table on PostgreSQL, from the same description as the SQLite file: quoted
// names exactly as written (umlauts included), ID an identity column that still takes given values.
QString postgresCreateSql(const TableLayout &table);

// A statement of the SQLite user database (index, view) with its bracket-quoted names in the
// standard double quotes that PostgreSQL reads; the statements use no other SQLite particularity.
QString postgresQuoting(const QString &sqliteSql);

// Brings the user tables on a server up to date like UserSchema does for the file: missing tables,
// the columns later versions added to ZUVA, indexes and population views, in one transaction that
// two programs starting at once take one after the other.
class PgSchema
{
public:
    // Returns a German line for every change made (empty when the database was up to date).
    static QStringList ensure(PgConnection &connection);
    // What ensure() would change, without changing anything; how fast rows are numbered is left
    // out, since a login that may only read does not depend on it.
    static QStringList pending(PgConnection &connection);
};

} // namespace zuva
