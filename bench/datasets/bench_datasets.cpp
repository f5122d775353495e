// Prints the time from constructing the dataset list on 1 000 datasets to the list on screen
// (target: 300 ms) and the time to duplicate one dataset with its child rows (target: 20 ms).

#include "BenchFigures.h"
#include "DatasetListModel.h"
#include "DatasetListWindow.h"
#include "DatasetRoutines.h"
#include "WindowTestStore.h"
#include "WriteTransaction.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Datasets = 1000;
constexpr int ListRuns = 5;
constexpr int Duplicates = 50;
constexpr double ListTargetMs = 300.0;
constexpr double DuplicateTargetMs = 20.0;

} // namespace

using zuva::bench::milliseconds;
using zuva::bench::report;

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    zuva::WindowTestStore db;
    qint64 sample = 0;
    {
        zuva::WriteTransaction transaction(db.user());
        for (int i = 1; i <= Datasets; ++i) {
            const qint64 id = db.addDataset(zuva::WindowTestStore::Graz, QStringLiteral("Graz"),
                                            QStringLiteral("Baugebiet %1").arg(i), QStringLiteral("Projekt %1").arg(i % 17));
            if (i == Datasets / 2)
                sample = id;
        }
        transaction.commit();
    }
    db.addChildRows(sample);

    std::vector<double> listTimes;
    for (int run = 0; run < ListRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        zuva::DatasetListWindow window(db.user(), db.master(), db.editorFactory());
        window.show();
        QApplication::processEvents();
        listTimes.push_back(milliseconds(timer));
        if (window.model().rowCount() != Datasets) {
            std::fprintf(stderr, "Die Liste zeigt %d statt %d Datensätze.\n", window.model().rowCount(), Datasets);
            return 1;
        }
    }
    report("Liste mit 1000 Datensätzen bis zur Anzeige", listTimes, ListTargetMs);

    std::vector<double> duplicateTimes;
    for (int run = 0; run < Duplicates; ++run) {
        QElapsedTimer timer;
        timer.start();
        zuva::DatasetRoutines::duplicateDataset(db.user(), sample);
        duplicateTimes.push_back(milliseconds(timer));
    }
    report("Datensatz duplizieren (mit Kinddatensätzen)", duplicateTimes, DuplicateTargetMs);
    return 0;
}
