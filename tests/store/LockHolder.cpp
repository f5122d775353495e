/*
 * Acts as a second writer. A worker thread opens its own SQLite connection, begins an immediate
 * transaction, makes a change and holds the lock for the given time before committing. The
 * constructor blocks until the thread has reported, so holding() is settled on return, and the
 * destructor waits for the commit.
 */
#include "LockHolder.h"

#include <sqlite3.h>

namespace zuva::test {

LockHolder::LockHolder(const QString &filePath, std::chrono::milliseconds duration)
{
    const QByteArray path = filePath.toUtf8();
    m_thread = std::thread([this, path, duration] {
        sqlite3 *db = nullptr;
        bool taken = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                     && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK
                     // A change, so that the lock is the one of a writer with work in progress.
                     && sqlite3_exec(db, "UPDATE [ZUVA] SET [Projekt] = [Projekt]", nullptr, nullptr, nullptr)
                            == SQLITE_OK;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_started = true;
            m_holding = taken;
        }
        m_taken.notify_all();
        if (taken) {
            std::this_thread::sleep_for(duration);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    });
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate wait returns at once if the thread has already reported, and it guards against
    // spurious wake-ups.
    m_taken.wait(lock, [this] { return m_started; });
}

LockHolder::~LockHolder()
{
    m_thread.join();
}

} // namespace zuva::test
