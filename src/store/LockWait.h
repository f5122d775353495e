#pragma once

#include <chrono>
#include <functional>

namespace zuva {

// How long a statement waits while another program holds the user file (SQLite's lock), instead
// of failing at once. Reaching the limit throws DatabaseBusyError.
struct LockWait
{
    // A run commits in small batches, so another program's write normally ends within seconds; a
    // limit of minutes rides out a long import or a backup without the user noticing.
    std::chrono::milliseconds limit{std::chrono::minutes(5)};
    // Called about every 100 ms while waiting, with the time waited so far, so that a window can
    // show a status text and repaint itself and a command can say that it waits. It must not use
    // the database it waits for.
    std::function<void(std::chrono::milliseconds waitedSoFar)> onWaiting;
};

} // namespace zuva
