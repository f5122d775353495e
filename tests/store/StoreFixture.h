#pragma once

#include "SqlDatabase.h"
#include "ZuvaStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace zuva::test {

// A folder with a small master database (two municipalities, the six result types, age profiles,
// rates and settlement presets) and, once opened, a user database.
class StoreFixture : public ::testing::Test
{
protected:
    StoreFixture();

    QString folder() const { return m_dir.path(); }
    QString path(const char *file) const { return m_dir.filePath(QString::fromLatin1(file)); }
    // Runs statements on the master file (it is read-only for the program).
    void masterSql(const QStringList &statements);
    ZuvaStore &store();
    // A dataset with two building types, roads, sewer, tax and equalisation inputs; returns its ID.
    qint64 addDataset(const QString &beschreibung = QStringLiteral("Test"));
    qint64 count(const QString &sql, std::initializer_list<QVariant> values = {});

    QTemporaryDir m_dir;
    std::unique_ptr<ZuvaStore> m_store;
};

// One QCoreApplication for all tests of the executable (Qt Sql needs it).
class QtEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
};

} // namespace zuva::test
