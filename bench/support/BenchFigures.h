#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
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

// The same line for a figure measured on one of the stores ("Datei", "Server").
inline void report(const char *what, const char *store, std::vector<double> times, double target)
{
    const std::string line = std::string(what) + " (" + store + ")";
    report(line.c_str(), std::move(times), target);
}

} // namespace zuva::bench
