#include "CliOutput.h"

namespace zuva {

void drawProgress(QTextStream &err, int done, int total)
{
    constexpr int width = 40;
    const int filled = total > 0 ? done * width / total : width;
    err << '\r' << '[' << QString(filled, QLatin1Char('#')) << QString(width - filled, QLatin1Char('.')) << "] " << done
        << '/' << total;
    if (done == total)
        err << '\n';
    err.flush();
}

} // namespace zuva
