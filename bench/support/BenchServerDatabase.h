#pragma once

#include <QString>

#include <optional>

namespace zuva::bench {

// The PostgreSQL server a benchmark also measures on: `--db CONNINFO` on its command line, else
// the environment variable ZUVA_BENCH_DB (a libpq string or postgresql:// URI without password,
// whose login may create databases). Nothing when neither is given: the figures are the file's.
std::optional<QString> benchServer(int argc, char *argv[]);

// A database of its own on that server, made of letters and digits, dropped again at the end:
// the benchmark never touches an office's data.
class BenchServerDatabase
{
public:
    explicit BenchServerDatabase(const QString &server);
    ~BenchServerDatabase();
    BenchServerDatabase(const BenchServerDatabase &) = delete;
    BenchServerDatabase &operator=(const BenchServerDatabase &) = delete;

    // The connection string of this database.
    const QString &connection() const { return m_connection; }

private:
    QString m_server;
    QString m_name;
    QString m_connection;
};

} // namespace zuva::bench
