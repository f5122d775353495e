/*
 * Builds each sensitivity test's data in a temporary directory: the constructor copies the shipped
 * master database there, makes the copy owner-writable, opens a ZuvaStore on the directory and
 * installs the example dataset, whose ID goes into m_example. input reads a stored dataset back
 * through DatasetReader. randomVariant installs one more copy of the example and rescales its
 * varied inputs in place. Both rely on the store the constructor opened. A global gtest
 * environment creates the one QCoreApplication before the tests run.
 */
#include "SensitivityFixture.h"

#include "DatasetReader.h"
#include "ExampleDataset.h"
#include "ExactDecimal.h"
#include "SensitivityInputs.h"
#include "SqlDatabase.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace zuva::test {

namespace {

// QCoreApplication keeps references to argc and argv for its whole life, so they live at namespace
// scope and not on a stack.
int argc = 1;
char name[] = "test_sensitivity";
char *argv[] = {name, nullptr};

class QtEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The application is created only if none exists and is never deleted, so it lasts until
        // the process ends.
        if (QCoreApplication::instance() == nullptr)
            new QCoreApplication(argc, argv);
    }
};

// Registered during static initialisation; gtest owns the environment and calls SetUp before the
// first test.
const auto *const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

SensitivityFixture::SensitivityFixture()
{
    const QString master = m_dir.filePath(QString::fromLatin1(ZuvaStore::MasterFileName));
    // QFile::copy does not overwrite and fails on a missing source; the exception from the
    // constructor fails the test before it runs.
    if (!QFile::copy(QStringLiteral(ZUVA_BIN_DIR "/ZUVA_Master.db"), master))
        throw std::runtime_error("the shipped master is missing: build zuva_master_db");
    // The shipped file's permissions may come along with the copy, so owner read and write are set
    // for the store to write the master.
    QFile::setPermissions(master, QFile::ReadOwner | QFile::WriteOwner);
    // m_dir is declared before m_store, so the directory exists when the store opens and is
    // removed only after the store is destroyed.
    m_store = std::make_unique<ZuvaStore>(m_dir.path());
    m_example = ExampleDataset::install(*m_store, QStringLiteral(ZUVA_BIN_DIR "/example"));
}

DatasetInput SensitivityFixture::input(qint64 id)
{
    return DatasetReader::load(m_store->user(), id);
}

qint64 SensitivityFixture::randomVariant(unsigned seed)
{
    SqlDatabase &user = m_store->user();
    // A fresh install, so m_example and its values stay untouched by the rescaling below.
    const qint64 id = ExampleDataset::install(*m_store, QStringLiteral(ZUVA_BIN_DIR "/example"));
    // A fixed seed gives the same variant on every run.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> factor(0.5, 1.5);
    for (const SensitivityInput &field : sensitivityInputs()) {
        const QVariant stored = user.scalar(
            QStringLiteral("SELECT %1 FROM [ZUVA] WHERE [ID] = ?").arg(SqlDatabase::ident(field.column)), {id});
        const std::optional<ExactDecimal> value = ExactDecimal::fromVariantOrZero(stored);
        const std::optional<ExactDecimal> drawn = ExactDecimal::fromDouble(factor(random));
        // A column whose value or factor has no exact decimal keeps its stored value.
        if (!value || !drawn)
            continue;
        // Worked example: 30000 times a drawn 1.1 gives 33000, rounded to the field's decimal
        // places before it becomes a double.
        double changed = (*value * *drawn).rounded(field.decimals).toDouble();
        // Shares are capped after scaling: for a bgAnt column 40 times 1.3 gives 52, stored as 45;
        // any other share is capped at 100.
        if (field.share)
            changed = std::min(changed, field.column.startsWith(QLatin1String("bgAnt")) ? 45.0 : 100.0);
        // A field with no decimal places is written as an integer; changed is already rounded
        // there, so the cast loses nothing.
        user.exec(QStringLiteral("UPDATE [ZUVA] SET %1 = ? WHERE [ID] = ?").arg(SqlDatabase::ident(field.column)),
                  {field.decimals == 0 ? QVariant(qlonglong(changed)) : QVariant(changed), id});
    }
    return id;
}

} // namespace zuva::test
