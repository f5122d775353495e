#include "LiveBalance.h"

#include "Berechnungslauf.h"

#include <QThread>

#include <exception>
#include <utility>

namespace zuva {

LiveBalance::LiveBalance(Prepare prepare, QObject *parent) : QObject(parent), m_prepare(std::move(prepare))
{
    // A zero interval fires once the events queued now are handled: every change made by one
    // user action (an input left, the fields that follow from it, a grid row stored) is in.
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!m_running)
            start();
    });

    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("LiveBalance"));
    m_worker = new QObject();
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start(QThread::LowPriority);
}

LiveBalance::~LiveBalance()
{
    m_thread->quit();
    m_thread->wait();
}

void LiveBalance::schedule()
{
    ++m_generation;
    m_asked = true;
    if (!m_timer.isActive())
        m_timer.start();
}

void LiveBalance::stop()
{
    ++m_generation;
    m_asked = false;
    m_timer.stop();
    m_latest = {};
}

void LiveBalance::start()
{
    const std::uint64_t generation = m_generation;
    m_asked = false;
    ++m_runs;
    auto job = std::make_shared<Job>();
    try {
        *job = m_prepare();
    } catch (const std::exception &error) {
        Outcome failure;
        failure.error = QString::fromStdString(error.what());
        deliver(generation, std::move(failure));
        return;
    }

    m_running = true;
    QMetaObject::invokeMethod(
        m_worker,
        [this, generation, job] {
            Outcome outcome;
            outcome.unstored = job->unstored;
            try {
                const DatasetInput input = job->input();
                auto run = std::make_shared<RunResult>(Berechnungslauf(input, *job->master));
                outcome.totals = std::make_shared<LedgerTotals>(LedgerTotals::fromRun(*run));
                outcome.run = std::move(run);
            } catch (const std::exception &error) {
                outcome.error = QString::fromStdString(error.what());
            }
            // The values and the fetched reference data go with the worker's thread.
            job->input = nullptr;
            job->master.reset();
            QMetaObject::invokeMethod(
                this,
                [this, generation, outcome = std::move(outcome)]() mutable { deliver(generation, std::move(outcome)); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void LiveBalance::deliver(std::uint64_t generation, Outcome outcome)
{
    m_running = false;
    const bool current = generation == m_generation;
    if (current)
        std::swap(m_latest, outcome);
    // The ledger no longer shown, or never shown, is freed on the worker's thread: thousands of
    // rows, no work for the thread that draws.
    QMetaObject::invokeMethod(m_worker, [discarded = std::move(outcome)] {}, Qt::QueuedConnection);
    if (current) {
        emit finished();
        return;
    }
    // The values changed while this run went on: the newest ones are calculated now. After stop()
    // nothing is asked for, and nothing more runs.
    if (m_asked && !m_timer.isActive())
        m_timer.start();
}

} // namespace zuva
