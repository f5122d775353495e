#pragma once

#include <QString>
#include <QTextStream>

namespace zuva {

// Where a command writes: its result to `out`, messages and progress to `err`.
struct CliOutput
{
    QTextStream &out;
    QTextStream &err;
    bool showProgress = false; // a progress bar on err, only when err is a terminal
};

// Draws "[#####.....] done/total" over the previous one.
void drawProgress(QTextStream &err, int done, int total);

} // namespace zuva
