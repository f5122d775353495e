#pragma once

#include "DatasetInput.h"
#include "ZuvaStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace zuva::test {

// A copy of the shipped reference data and a user database holding the shipped example dataset.
class SensitivityFixture : public ::testing::Test
{
protected:
    SensitivityFixture();

    ZuvaStore &store() { return *m_store; }
    // The dataset as the calculation reads it from the user database.
    DatasetInput input(qint64 id);
    // The example once more, with every varied input of the form drawn at random between half and
    // one and a half times its value (as the input holds it); returns its ID.
    qint64 randomVariant(unsigned seed);

    QTemporaryDir m_dir;
    std::unique_ptr<ZuvaStore> m_store;
    qint64 m_example = 0;
};

} // namespace zuva::test
