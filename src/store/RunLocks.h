#pragma once

#include "SqliteStatement.h"

#include <cstdint>
#include <optional>
#include <set>

namespace zuva {

struct DatasetInput;
class SqlDatabase;

// Keeps two calculation runs from writing the same rows at once on a server. On an SQLite file the
// write transaction (BEGIN IMMEDIATE) lets one program write at a time anyway; there every lock is
// granted at once. On a server, programs write side by side, so a run takes two locks of its own
// (advisory locks, held until its transaction ends) before it reads a dataset and writes its results:
// one for the dataset, so that the ledger of a dataset is always the rows of one run, and one for
// the dataset's municipality, whose population (gBvB) the datasets of that municipality share.
// Runs of datasets of other municipalities never wait for each other.
//
// No two runs can wait for each other in a circle: a transaction waits for a lock only while it
// holds none (the dataset's), or holds only the dataset's lock (the municipality's); nobody who
// holds a municipality's lock waits. A transaction that already holds more gets `false` at once
// when another run has the lock; it then commits what it has and asks again in a new transaction.
class RunLocks
{
public:
    explicit RunLocks(SqlDatabase &user);

    // A new transaction holds no lock yet.
    void transactionStarted();

    // The lock of dataset `id`; waits (within the connection's lock wait, then DatabaseBusyError)
    // only while this transaction holds no lock.
    bool dataset(std::int64_t id);
    // The lock of the municipality the dataset belongs to (its column PG); waits only while this
    // transaction holds just one dataset's lock. A dataset without a readable municipality number
    // needs none: its run stops before it writes anything.
    bool municipality(const DatasetInput &input);

private:
    bool take(std::int64_t key, bool mayWait);

    std::optional<SqliteStatement> m_wait;
    std::optional<SqliteStatement> m_try;
    std::set<std::int64_t> m_keys; // the locks this transaction holds
    int m_held = 0;
    bool m_heldMunicipality = false;
};

} // namespace zuva
