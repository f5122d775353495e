#pragma once

#include "LockWait.h"

#include <QString>
#include <QTextStream>

#include <cstdint>
#include <vector>

namespace zuva {

struct CliArguments;

// Where a command writes: its result to `out`, messages and progress to `err`.
struct CliOutput
{
    QTextStream &out;
    QTextStream &err;
    bool showProgress = false; // a progress bar on err, only when err is a terminal
};

// Draws "[#####.....] done/total" over the previous one.
void drawProgress(QTextStream &err, int done, int total);

// How the command waits for another program holding a database file: up to --wait seconds (five
// minutes without it), saying on err now and then that it waits.
LockWait cliLockWait(const CliArguments &arguments, QTextStream &err);

// A number for scripts: a dot, no grouping, and the shortest digits that read back as the same
// double (never an exponent). -0 is written 0.
QString exactNumber(double value);

// A list of dataset IDs for a message, runs of consecutive IDs shortened: "3, 7–12, 15".
QString idList(const std::vector<std::int64_t> &ids);

} // namespace zuva
