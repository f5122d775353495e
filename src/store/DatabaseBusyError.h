#pragma once

#include "ZuvaError.h"

#include <QString>

#include <chrono>

namespace zuva {

// Another program kept the database file locked for longer than the caller was willing to wait.
// Nothing of the operation was stored; it can simply be tried again later.
class DatabaseBusyError : public ZuvaError
{
public:
    DatabaseBusyError(const QString &filePath, std::chrono::milliseconds waited);

    // The server (`description`: server and database) kept a row or table locked beyond the wait,
    // or (`unreachable`) did not answer or refused connections all that time.
    static DatabaseBusyError onServer(const QString &description, std::chrono::milliseconds waited, bool unreachable);

private:
    explicit DatabaseBusyError(const std::string &message);
};

} // namespace zuva
