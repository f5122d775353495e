#pragma once

#include "UserTables.h"
#include "ZuvaError.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace zuva {

// One value of a user table as stored: NULL, a 64-bit integer, a double or a text.
using StoreValue = std::variant<std::monostate, qint64, double, QString>;
using StoreRow = std::vector<StoreValue>;

// The user data of one store (a folder with ZUVA_User.db, or a PostgreSQL server) as the copy reads
// and writes it. Every table is read and written with ID first where it has one, then its columns
// in table order.
class CopyEndpoint
{
public:
    virtual ~CopyEndpoint() = default;
    // For messages and the report: the file, or server and database.
    virtual QString description() const = 0;

    // Reading sees the store as it was at beginReading(), however long the copy takes.
    virtual void beginReading() = 0;
    virtual void read(const TableLayout &table, const std::function<void(std::vector<StoreRow> &&)> &batch) = 0;
    virtual void endReading() = 0;

    virtual qint64 count(const TableLayout &table) = 0;

    // Writing happens in one transaction that takes effect at commit() and is rolled back when the
    // endpoint is destroyed before.
    virtual void beginWriting() = 0;
    virtual void clear(const TableLayout &table) = 0;
    virtual void write(const TableLayout &table, const std::vector<StoreRow> &rows) = 0;
    // After a table's rows: new rows made later are numbered above the copied IDs.
    virtual void finishTable(const TableLayout &table) = 0;
    virtual void commit() = 0;
};

// Whether a --from/--to value names a server (a postgresql:// URI or a libpq key/value string such
// as "host=… dbname=…") rather than a folder.
bool namesServer(const QString &location);

// Opens a store for copying. A folder must hold ZUVA_User.db when it is the source; a target folder
// gets a new one. Tables missing in either store are created first. Waits up to `wait` for a
// database file or a server that is busy.
std::unique_ptr<CopyEndpoint> openCopyEndpoint(const QString &location, bool target, std::chrono::milliseconds wait);

// The target holds user data and --replace was not given; nothing was changed.
class TargetNotEmptyError : public ZuvaError
{
public:
    using ZuvaError::ZuvaError;
};

// Rows per table, in copying order.
struct CopiedTable
{
    QString table;
    qint64 rows = 0;
};

// Copies every dataset with its child rows and results, and the municipality forecast, in one
// transaction on the target; IDs are kept. With `replace` the target's rows go first, otherwise a
// target holding any rows is refused. The counts on the target are checked against the source
// before the transaction commits.
std::vector<CopiedTable> copyStore(CopyEndpoint &from, CopyEndpoint &to, bool replace);

} // namespace zuva
