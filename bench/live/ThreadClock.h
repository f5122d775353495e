#pragma once

// What the kernel knows about the time of the calling thread, read at one moment, so that a pause
// of the event loop can be split into the time the thread ran (program code, and the kernel on its
// behalf), the time it was ready but waited for a processor, and the rest (it slept, blocked, or
// the virtual machine as a whole was held by its host).

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace zuva::bench {

struct ThreadSample
{
    double wall = 0.0;    // ms, CLOCK_MONOTONIC (the clock perf record -k CLOCK_MONOTONIC stamps with)
    double cpu = 0.0;     // ms, CLOCK_THREAD_CPUTIME_ID
    double run = 0.0;     // ms on a processor, schedstat field 1
    double queued = 0.0;  // ms ready to run but waiting on the run queue, schedstat field 2
    long involuntary = 0; // context switches forced by the scheduler (ru_nivcsw)
    long voluntary = 0;   // context switches because the thread waited (ru_nvcsw)
    long minorFaults = 0;
    long majorFaults = 0;
    // The whole machine, all processors, in ms (/proc/stat counts in ticks of 1/USER_HZ s, usually
    // 10 ms, so short pauses mostly see 0 or one tick).
    double steal = 0.0;
    double interrupts = 0.0; // irq + softirq, charged to whichever thread was running
    // Beats of the MissedBeats timer the thread took, and those that fell due while it could not
    // take them.
    long beats = 0;
    long missedBeats = 0;
    // µs the processor took just now for a fixed piece of work (workGauge()).
    double gauge = 0.0;
};

// The difference of two samples.
inline ThreadSample operator-(const ThreadSample &a, const ThreadSample &b)
{
    ThreadSample d;
    d.wall = a.wall - b.wall;
    d.cpu = a.cpu - b.cpu;
    d.run = a.run - b.run;
    d.queued = a.queued - b.queued;
    d.involuntary = a.involuntary - b.involuntary;
    d.voluntary = a.voluntary - b.voluntary;
    d.minorFaults = a.minorFaults - b.minorFaults;
    d.majorFaults = a.majorFaults - b.majorFaults;
    d.steal = a.steal - b.steal;
    d.interrupts = a.interrupts - b.interrupts;
    d.beats = a.beats - b.beats;
    d.missedBeats = a.missedBeats - b.missedBeats;
    d.gauge = std::max(a.gauge, b.gauge);
    return d;
}

// A third witness: the time a fixed chain of 4000 dependent multiplications takes (a few µs), the
// better of two tries so that one interrupt does not count. A processor that runs program code
// slower than usual (the host shares it with other machines, without the guest seeing the time
// taken away) shows here as a multiple of the shortest time seen.
inline double workGauge()
{
    auto once = [] {
        timespec start{};
        timespec end{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        std::uint64_t x = static_cast<std::uint64_t>(start.tv_nsec) | 1u;
        for (int i = 0; i < 4000; ++i)
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        clock_gettime(CLOCK_MONOTONIC, &end);
        // Depends on x, so that the chain is computed.
        const double noise = static_cast<double>(x & 1u) * 1e-9;
        return static_cast<double>(end.tv_sec - start.tv_sec) * 1e6 + static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e3
               + noise;
    };
    return std::min(once(), once());
}

// A second witness beside the kernel's accounting: a timer on CLOCK_MONOTONIC signals the thread
// every millisecond. While the thread runs program code, or sleeps in the event loop, it takes
// every beat at once. A beat falls due unseen (the timer counts an overrun) while the thread cannot
// take it: it waits on the run queue, it is inside a long stretch of kernel work, or the virtual
// machine's processor is held by the host (then the guest's clock jumps when it runs again, and the
// kernel may still have charged that time to the thread as run time). Missed beats beyond the
// run-queue wait therefore stand for time the thread did not run program code, whatever the run
// time says. One instance at a time, on the thread it watches.
class MissedBeats
{
public:
    static constexpr double PeriodMs = 1.0;

    MissedBeats()
    {
        struct sigaction action{};
        action.sa_sigaction = &MissedBeats::beat;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGRTMIN, &action, &m_previous);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGRTMIN;
        event._sigev_un._tid = static_cast<int>(gettid());
        m_armed = timer_create(CLOCK_MONOTONIC, &event, &m_timer) == 0;
        if (m_armed) {
            itimerspec period{};
            period.it_interval.tv_nsec = static_cast<long>(PeriodMs * 1e6);
            period.it_value = period.it_interval;
            m_armed = timer_settime(m_timer, 0, &period, nullptr) == 0;
        }
    }
    ~MissedBeats()
    {
        timer_delete(m_timer);
        sigaction(SIGRTMIN, &m_previous, nullptr);
    }
    MissedBeats(const MissedBeats &) = delete;
    MissedBeats &operator=(const MissedBeats &) = delete;

    bool armed() const { return m_armed; }
    static long beats() { return s_beats.load(std::memory_order_relaxed); }
    static long missed() { return s_missed.load(std::memory_order_relaxed); }

private:
    static void beat(int, siginfo_t *info, void *)
    {
        s_beats.fetch_add(1, std::memory_order_relaxed);
        s_missed.fetch_add(info->si_overrun, std::memory_order_relaxed);
    }

    static inline std::atomic<long> s_beats{0};
    static inline std::atomic<long> s_missed{0};
    timer_t m_timer{};
    struct sigaction m_previous{};
    bool m_armed = false;
};

// Reads samples of the thread that created it. The files stay open: a sample costs a few
// microseconds, little enough to take one every millisecond.
class ThreadClock
{
public:
    ThreadClock()
    {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", static_cast<int>(gettid()));
        m_schedstat = open(path, O_RDONLY | O_CLOEXEC);
        m_stat = open("/proc/stat", O_RDONLY | O_CLOEXEC);
        const long hz = sysconf(_SC_CLK_TCK);
        m_tickMs = hz > 0 ? 1000.0 / static_cast<double>(hz) : 10.0;
    }
    ~ThreadClock()
    {
        if (m_schedstat >= 0)
            close(m_schedstat);
        if (m_stat >= 0)
            close(m_stat);
    }
    ThreadClock(const ThreadClock &) = delete;
    ThreadClock &operator=(const ThreadClock &) = delete;

    // Whether the kernel gives the run-queue figures (CONFIG_SCHED_INFO).
    bool hasSchedstat() const { return m_schedstat >= 0; }

    ThreadSample sample() const
    {
        ThreadSample s;
        s.wall = milliseconds(CLOCK_MONOTONIC);
        s.cpu = milliseconds(CLOCK_THREAD_CPUTIME_ID);
        s.beats = MissedBeats::beats();
        s.missedBeats = MissedBeats::missed();
        s.gauge = workGauge();
        char buffer[512];
        if (m_schedstat >= 0) {
            const ssize_t n = pread(m_schedstat, buffer, sizeof buffer - 1, 0);
            if (n > 0) {
                buffer[n] = '\0';
                char *end = nullptr;
                s.run = static_cast<double>(std::strtoull(buffer, &end, 10)) / 1e6;
                s.queued = static_cast<double>(std::strtoull(end, nullptr, 10)) / 1e6;
            }
        }
        rusage usage{};
        if (getrusage(RUSAGE_THREAD, &usage) == 0) {
            s.involuntary = usage.ru_nivcsw;
            s.voluntary = usage.ru_nvcsw;
            s.minorFaults = usage.ru_minflt;
            s.majorFaults = usage.ru_majflt;
        }
        if (m_stat >= 0) {
            // "cpu  user nice system idle iowait irq softirq steal ..." is the first line.
            const ssize_t n = pread(m_stat, buffer, sizeof buffer - 1, 0);
            if (n > 0) {
                buffer[n] = '\0';
                unsigned long long v[8] = {};
                if (std::sscanf(buffer, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3],
                                &v[4], &v[5], &v[6], &v[7])
                    == 8) {
                    s.interrupts = static_cast<double>(v[5] + v[6]) * m_tickMs;
                    s.steal = static_cast<double>(v[7]) * m_tickMs;
                }
            }
        }
        return s;
    }

private:
    static double milliseconds(clockid_t clock)
    {
        timespec now{};
        clock_gettime(clock, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    int m_schedstat = -1;
    int m_stat = -1;
    double m_tickMs = 10.0;
};

} // namespace zuva::bench
