/*
 * Runs one dataset's calculation at a time on a thread of its own, handing work and results over
 * through fields guarded by one mutex and one condition variable. start stores the input and
 * reference data and wakes the thread; work takes the input, calculates with the lock released,
 * then stores the result or the exception and sets m_finished; collect waits for that flag and
 * returns the result or rethrows.
 */
#include "CalculationWorker.h"

#include "Berechnungslauf.h"

namespace zuva {

// m_thread is declared last, so the mutex, condition variable and fields it uses already exist
// when work() begins.
CalculationWorker::CalculationWorker() : m_thread([this] { work(); }) {}

CalculationWorker::~CalculationWorker()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    // A running calculation is not interrupted: the stop flag is only seen at the next wait, so
    // join waits for it to end.
    m_thread.join();
}

void CalculationWorker::start(DatasetInput input, std::unique_ptr<PrefetchedMasterData> master)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_input = std::move(input);
        m_master = std::move(master);
        m_result.reset();
        m_error = nullptr;
        m_finished = false;
    }
    m_changed.notify_all();
}

RunResult CalculationWorker::collect()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_finished; });
    m_finished = false;
    // Released only after the calculation finished, because work() holds a plain reference to it
    // while calculating.
    m_master.reset();
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
    RunResult result = std::move(*m_result);
    m_result.reset();
    return result;
}

void CalculationWorker::work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || m_input.has_value(); });
        if (m_stopping)
            return;
        const DatasetInput input = std::move(*m_input);
        m_input.reset();
        PrefetchedMasterData &master = *m_master;
        // Unlocked so that the caller's thread is never blocked for the length of a calculation.
        lock.unlock();
        std::optional<RunResult> result;
        std::exception_ptr error;
        try {
            result.emplace(Berechnungslauf(input, master));
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        m_result = std::move(result);
        m_error = error;
        m_finished = true;
        m_changed.notify_all();
    }
}

} // namespace zuva
