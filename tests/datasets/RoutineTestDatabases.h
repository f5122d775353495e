#pragma once

#include "ZuvaStore.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <vector>

namespace zuva {

// A small master and a user database of their own in a temporary folder. The master holds the
// municipalities below (every name that a search could get wrong) and the settlement presets.
class RoutineTestDatabases
{
public:
    struct Municipality
    {
        qint64 id;
        const char *name;
        const char *district;
    };
    // In name order, as SQLite sorts them.
    static const std::vector<Municipality> &municipalities();
    static qint64 idOf(const char *name);

    // Preset "mit_Mobilisierung": 20 years; "ohne_Mobilisierung": only 10 years; "leer": 20 years of 0.
    static QStringList allPresets();

    // `presets` names the preset tables the master gets. A `userSchema` of CREATE statements is
    // run on a new user file before the store opens it, to stand for a file made by another tool.
    explicit RoutineTestDatabases(const QStringList &presets = allPresets(), const QStringList &userSchema = {});

    SqlDatabase &user() { return m_store->user(); }
    SqlDatabase &master() { return m_store->master(); }
    QString masterPath() const;

    // A stored dataset with the given description and a few other columns set; returns its ID.
    qint64 addDataset(const QVariant &description, qint64 pg = 60101);
    // Rows in every child table: `buildingRows` rows of Bebauung, 20 of Besiedelung, 2 of
    // Sonderausgaben, Auswertung, bBvB and bWvB each.
    void addChildRows(qint64 id, int buildingRows);

    int rowCount(const QString &table, qint64 id);
    int rowCount(const QString &table);
    // Every row of `table` belonging to the dataset, in stored order, each as its values
    // without the columns ID and ZUVA; NULL reads as an invalid QVariant.
    std::vector<QVariantList> childRows(const QString &table, qint64 id);
    // The dataset's row, every column except ID, keyed by column name.
    QVariantMap datasetRow(qint64 id);
    // The preset's rows in Jahr order, as childRows gives Besiedelung rows.
    std::vector<QVariantList> presetRows(const QString &preset);

private:
    QTemporaryDir m_folder;
    std::unique_ptr<ZuvaStore> m_store;
};

} // namespace zuva
