#pragma once

#include "DatasetInput.h"
#include "LedgerTotals.h"
#include "MasterData.h"
#include "RunResult.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

class QThread;

namespace zuva {

// Runs the calculation of the values being typed in the background, into memory only. Changes
// ask for a run with schedule(); a burst of changes within one pass of the event loop, and every
// change while a run is going on, lead to one run of the newest values. At most one run goes on
// at a time, on a thread of its own, so typing never waits for it; a result that arrives for
// values changed meanwhile is dropped.
class LiveBalance : public QObject
{
    Q_OBJECT

public:
    // What one run calculates, prepared on the GUI thread: how to make the input and the reference
    // data fetched for it (the worker must not touch a database connection). The GUI thread only
    // takes copies of the values; making the input out of them is the worker's part.
    struct Job
    {
        // Called on the worker's thread; throws ZuvaError (or another exception) when the values
        // cannot be calculated, with the message to show.
        std::function<DatasetInput()> input;
        // Only read while the run goes on; it may serve several runs one after the other.
        std::shared_ptr<MasterData> master;
        // The input holds values that are not stored yet.
        bool unstored = false;
    };
    // Prepares a run of the current values; throws ZuvaError (or another exception) when they
    // cannot be calculated, with the message to show.
    using Prepare = std::function<Job()>;

    // The newest result: a run's ledger, or the message of its failure.
    struct Outcome
    {
        std::shared_ptr<const RunResult> run;       // null after a failure
        std::shared_ptr<const LedgerTotals> totals; // null after a failure
        QString error;
        bool unstored = false;

        bool ok() const { return run != nullptr; }
    };

    explicit LiveBalance(Prepare prepare, QObject *parent = nullptr);
    // Waits for a run that is going on.
    ~LiveBalance() override;

    // The values changed: they are calculated once the current burst of changes is over.
    void schedule();
    // No values to calculate (the dataset was closed): scheduled runs are dropped, and so is the
    // result of a run going on.
    void stop();

    // Whether a run is scheduled or going on.
    bool busy() const { return m_timer.isActive() || m_running; }
    // Runs started so far (the engine ran, or preparing the run failed).
    int runs() const { return m_runs; }
    const Outcome &latest() const { return m_latest; }

signals:
    // A result (or failure) of the newest values is in latest().
    void finished();

private:
    void start();
    void deliver(std::uint64_t generation, Outcome outcome);

    Prepare m_prepare;
    QTimer m_timer;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr;
    std::uint64_t m_generation = 0;
    bool m_running = false;
    // A run of newer values was asked for and has not started.
    bool m_asked = false;
    int m_runs = 0;
    Outcome m_latest;
};

} // namespace zuva
