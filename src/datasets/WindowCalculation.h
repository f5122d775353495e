#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

class QLabel;
class QWidget;

namespace zuva {

class MasterData;
class SqlDatabase;

// "Berechnen" as a window runs it: the wait cursor, the window disabled and a status text while
// the calculation runs, a status text while it waits for another program holding the file, two
// beeps at the end, then `afterRun` (also after a failure: the window shows what the run left),
// and a message for the failure. Several datasets are calculated one after the other, each in a
// run of its own; the first failure ends the series. Returns false after a failure.
class WindowCalculation
{
public:
    static bool run(QWidget &window, QLabel &status, SqlDatabase &user, MasterData &master,
                    const std::vector<qint64> &ids, const std::function<void()> &afterRun);
};

} // namespace zuva
