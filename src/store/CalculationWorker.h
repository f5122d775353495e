#pragma once

#include "DatasetInput.h"
#include "PrefetchedMasterData.h"
#include "RunResult.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace zuva {

// Calculates one dataset at a time on a thread of its own, so that a run over many datasets
// calculates the next dataset while it writes the results of the last one. The calculation reads
// nothing but its input and reference data fetched beforehand; all database work stays on the
// caller's thread.
class CalculationWorker
{
public:
    CalculationWorker();
    ~CalculationWorker();

    CalculationWorker(const CalculationWorker &) = delete;
    CalculationWorker &operator=(const CalculationWorker &) = delete;

    // Starts the calculation of a dataset; the one started before must have been collected.
    void start(DatasetInput input, std::unique_ptr<PrefetchedMasterData> master);
    // Waits for the calculation started last: its result, or what it threw.
    RunResult collect();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<DatasetInput> m_input;
    std::unique_ptr<PrefetchedMasterData> m_master;
    std::optional<RunResult> m_result;
    std::exception_ptr m_error;
    bool m_finished = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace zuva
