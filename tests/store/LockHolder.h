#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zuva::test {

// Another program writing the database file: a connection of its own that takes SQLite's write
// lock (BEGIN IMMEDIATE) and holds it for the given time, on a thread of its own, so that the test
// can meanwhile run the program against the same file.
class LockHolder
{
public:
    LockHolder(const QString &filePath, std::chrono::milliseconds duration);
    ~LockHolder(); // waits for the lock to be released

    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    // False if the lock could not be taken (the test cannot go on then).
    bool holding() const { return m_holding; }

private:
    std::mutex m_mutex;
    std::condition_variable m_taken;
    bool m_started = false;
    bool m_holding = false;
    std::thread m_thread;
};

} // namespace zuva::test
