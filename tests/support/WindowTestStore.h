#pragma once

#include "EditorRegistry.h"
#include "ZuvaStore.h"

#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>

namespace zuva {

// A master and a user database of their own in a temporary folder, for the window tests and
// the benchmark. The small master holds three municipalities, the three settlement presets, the
// building-mix pick lists and a few input presets of FeldWerte, and four result types with four
// cost bearers.
class WindowTestStore
{
public:
    // Municipalities of the master, in name order: Graz, Hartberg, Krems.
    static constexpr qint64 Graz = 60101;
    static constexpr qint64 Hartberg = 62203;
    static constexpr qint64 Krems = 30101;

    // Opens the store on the master that lies in `folder`: the user data beside it, or elsewhere
    // (on a server).
    using Opener = std::function<std::unique_ptr<ZuvaStore>(const QString &folder)>;

    // With a master file the store works on a copy of it (the shipped reference data, for a
    // whole calculation); without one on the small master described above. The user data is a
    // ZUVA_User.db beside the master, or what `open` opens.
    explicit WindowTestStore(const QString &masterFile = QString(), const Opener &open = {});

    ZuvaStore &store() { return *m_store; }
    SqlDatabase &user() { return m_store->user(); }
    SqlDatabase &master() { return m_store->master(); }

    // A stored dataset; returns its ID.
    qint64 addDataset(qint64 pg, const QString &pgName, const QString &description,
                      const QString &project = QString());
    // One row in each child table of the dataset (Bebauung and Sonderausgaben, Auswertung,
    // bBvB, bWvB) and 20 rows in Besiedelung.
    void addChildRows(qint64 id);

    // Rows of `table` that belong to the dataset (column ZUVA).
    int childRows(const QString &table, qint64 id);
    int datasetCount();
    QVariant column(qint64 id, const QString &column);
    void setColumn(qint64 id, const QString &column, const QVariant &value);

    // Makes real editor windows on this store.
    EditorRegistry::Factory editorFactory();

private:
    QTemporaryDir m_folder;
    std::unique_ptr<ZuvaStore> m_store;
};

} // namespace zuva
