#pragma once

#include "PgTestDatabase.h"
#include "SqlDatabase.h"
#include "ZuvaStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace zuva::test {

// Where a test keeps the user data: ZUVA_User.db in the test's folder, or a database of its own on
// the PostgreSQL test server (ZUVA_TEST_PG). The master file is in the folder either way.
enum class Backend { Sqlite, Server };

std::ostream &operator<<(std::ostream &out, Backend backend);
// Test names per backend: …/SQLite, …/PostgreSQL.
std::string backendName(const ::testing::TestParamInfo<Backend> &info);
// Both backends, for INSTANTIATE_TEST_SUITE_P.
inline auto bothBackends()
{
    return ::testing::Values(Backend::Sqlite, Backend::Server);
}

// A folder with a small master database (two municipalities, the six result types, age profiles,
// rates and settlement presets) and, once opened, a user database.
class StoreFixture : public ::testing::Test
{
protected:
    StoreFixture();

    // Puts the user data on a database of its own on the test server; skips the test when no server
    // is set. Called from SetUp(), before the store is opened.
    void useServer();
    bool onServer() const { return m_server != nullptr; }
    // The --db argument of zuva-cli for this test's user data; nothing for the folder.
    QStringList dbArguments() const;
    // A second connection to the user data, as another program has it.
    std::unique_ptr<SqlDatabase> otherConnection(SqlDatabase::Mode mode);

    QString folder() const { return m_dir.path(); }
    QString path(const char *file) const { return m_dir.filePath(QString::fromLatin1(file)); }
    // Runs statements on the master file (it is read-only for the program).
    void masterSql(const QStringList &statements);
    ZuvaStore &store();
    // A dataset with two building types, roads, sewer, tax and equalisation inputs; returns its ID.
    qint64 addDataset(const QString &beschreibung = QStringLiteral("Test"));
    qint64 count(const QString &sql, std::initializer_list<QVariant> values = {});

    QTemporaryDir m_dir;
    std::unique_ptr<PgTestDatabase> m_server;
    std::unique_ptr<ZuvaStore> m_store;
};

// A StoreFixture run once per backend.
class BackendFixture : public StoreFixture, public ::testing::WithParamInterface<Backend>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Server)
            useServer();
    }
};

// One QCoreApplication for all tests of the executable (Qt Sql needs it).
class QtEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
};

} // namespace zuva::test
