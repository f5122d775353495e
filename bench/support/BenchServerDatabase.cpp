#include "BenchServerDatabase.h"

#include "PgConnection.h"

#include <QRandomGenerator>

#include <chrono>
#include <cstring>

namespace zuva::bench {

std::optional<QString> benchServer(int argc, char *argv[])
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--db") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    const QString environment = qEnvironmentVariable("ZUVA_BENCH_DB");
    if (!environment.trimmed().isEmpty())
        return environment;
    return std::nullopt;
}

namespace {

// The same server with another database: in a key/value string the later dbname wins; a URI
// gets its path replaced.
QString withDatabase(const QString &server, const QString &database)
{
    if (!server.startsWith(QLatin1String("postgres")))
        return server + QStringLiteral(" dbname=") + database;
    const qsizetype query = server.indexOf(QLatin1Char('?'));
    const QString base = query < 0 ? server : server.left(query);
    const QString options = query < 0 ? QString() : server.mid(query);
    const qsizetype hostStart = base.indexOf(QLatin1String("//")) + 2;
    const qsizetype path = base.indexOf(QLatin1Char('/'), hostStart);
    return (path < 0 ? base : base.left(path)) + QLatin1Char('/') + database + options;
}

} // namespace

BenchServerDatabase::BenchServerDatabase(const QString &server)
    : m_server(server),
      m_name(QStringLiteral("zuva_bench_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')))
{
    PgConnection admin(m_server, std::chrono::seconds(30));
    // A database name cannot be a bound value; this one is made here of letters and digits only.
    admin.exec(QStringLiteral("CREATE DATABASE %1").arg(m_name));
    m_connection = withDatabase(m_server, m_name);
}

BenchServerDatabase::~BenchServerDatabase()
{
    try {
        PgConnection admin(m_server, std::chrono::seconds(30));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    } catch (const std::exception &) {
        // Left behind on a server that went away; its name says what it was.
    }
}

} // namespace zuva::bench
