#include "PgTestDatabase.h"

#include "PgConnection.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <chrono>

namespace zuva {

namespace {

// One QCoreApplication for all tests of the executable (Qt Sql and the settings paths need it).
class QtEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_pgstore";
        static char *argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            new QCoreApplication(argc, argv);
    }
};

const auto *const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

std::optional<QString> PgTestDatabase::server()
{
    const QString value = qEnvironmentVariable("ZUVA_TEST_PG");
    if (value.trimmed().isEmpty())
        return std::nullopt;
    return value;
}

const char *PgTestDatabase::skipReason()
{
    return "ZUVA_TEST_PG ist nicht gesetzt: kein PostgreSQL-Testserver (scripts/test.sh startet einen)";
}

PgTestDatabase::PgTestDatabase()
{
    const QString base = server().value_or(QString());
    m_name = QStringLiteral("zuva_t_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    PgConnection admin(base, std::chrono::seconds(30));
    // A database name cannot be a bound value; this one is made here of letters and digits only.
    admin.exec(QStringLiteral("CREATE DATABASE %1").arg(m_name));
    // In a key/value string the later dbname wins.
    m_connection = base + QStringLiteral(" dbname=") + m_name;
}

PgTestDatabase::~PgTestDatabase()
{
    try {
        PgConnection admin(server().value_or(QString()), std::chrono::seconds(30));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    } catch (const std::exception &) {
        // The throwaway cluster goes with all its databases at the end of the run.
    }
}

} // namespace zuva
