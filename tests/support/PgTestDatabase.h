#pragma once

#include <QString>

#include <optional>

namespace zuva {

// A database of its own on the test server (ZUVA_TEST_PG, a libpq key/value string without password,
// set by scripts/test.sh), dropped again at the end: tests running at once never see each other's rows.
class PgTestDatabase
{
public:
    // The server for the tests, or nothing when ZUVA_TEST_PG is not set.
    static std::optional<QString> server();
    // Why tests on PostgreSQL are skipped here.
    static const char *skipReason();

    PgTestDatabase();
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase &) = delete;
    PgTestDatabase &operator=(const PgTestDatabase &) = delete;

    // The connection string of this database.
    const QString &connection() const { return m_connection; }

private:
    QString m_name;
    QString m_connection;
};

} // namespace zuva
