#pragma once

#include "ZuvaError.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace zuva {

// The server could not be reached, or kept a lock, for longer than the caller was willing to wait.
// Nothing of the operation was stored; it can simply be tried again later.
class ServerBusyError : public ZuvaError
{
public:
    using ZuvaError::ZuvaError;
};

// One text parameter of a statement; nothing stands for NULL.
using PgValue = std::optional<QByteArray>;

// The rows of one statement's result, every value as the server's text (doubles with all 17
// significant digits, see PgConnection).
class PgResult
{
public:
    explicit PgResult(pg_result *result);
    int rows() const;
    int columns() const;
    bool isNull(int row, int column) const;
    QByteArray text(int row, int column) const;
    QString columnName(int column) const;

private:
    struct Free
    {
        void operator()(pg_result *result) const;
    };
    std::unique_ptr<pg_result, Free> m_result;
};

// A connection to a PostgreSQL server through libpq. Every value travels as a bound parameter; no
// value is ever part of the SQL text. Failures throw ZuvaError with the server's German-prefixed
// message, a server that stays unreachable or a lock held beyond the wait throws ServerBusyError.
class PgConnection
{
public:
    // Connects, retrying for up to `wait` while the server does not answer or refuses connections
    // (starting up, too many connections). A wrong login or a missing database fails at once.
    PgConnection(const QString &connection, std::chrono::milliseconds wait);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    PgResult exec(const QString &sql, const std::vector<PgValue> &values = {});
    // One value of the first row (NULL and no row give an empty array).
    QByteArray scalar(const QString &sql, const std::vector<PgValue> &values = {});

    // A double as text that reads back to the same bits: 17 significant digits.
    static QByteArray doubleText(double value);

    const QString &description() const { return m_description; }

private:
    pg_conn *m_conn = nullptr;
    QString m_description;
    std::chrono::milliseconds m_wait;
};

// BEGIN … COMMIT that rolls back unless commit() was called.
class PgTransaction
{
public:
    explicit PgTransaction(PgConnection &connection);
    ~PgTransaction();
    PgTransaction(const PgTransaction &) = delete;
    PgTransaction &operator=(const PgTransaction &) = delete;
    void commit();

private:
    PgConnection &m_connection;
    bool m_open = false;
};

} // namespace zuva
