#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace zuva::bench {

inline double milliseconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// One line of figures: the median and the slowest of the measured times against their target.
inline void report(const char *what, std::vector<double> times, double target)
{
    std::sort(times.begin(), times.end());
    const double middle = times[times.size() / 2];
    std::printf("%-52s median %8.2f ms   max %8.2f ms   target %6.1f ms   %s\n", what, middle, times.back(), target,
                middle <= target ? "ok" : "ZU LANGSAM");
}

} // namespace zuva::bench
