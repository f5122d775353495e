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
};

} // namespace zuva
