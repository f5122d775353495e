// Prints the time to create an editor window (every preset read, every input built; target:
// 150 ms) and the time to show a dataset in a window that exists (target: 50 ms), on the shipped
// reference data next to the program and a user database of 1 000 calculated datasets.

#include "BenchFigures.h"
#include "DatasetRoutines.h"
#include "EditorWindow.h"
#include "WindowTestStore.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Datasets = 1000;
constexpr int Windows = 10;
constexpr int Showings = 50;
constexpr double CreateTargetMs = 150.0;
constexpr double ShowTargetMs = 50.0;

} // namespace

using zuva::bench::milliseconds;
using zuva::bench::report;

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    zuva::WindowTestStore db(QCoreApplication::applicationDirPath() + QStringLiteral("/ZUVA_Master.db"));
    const qint64 pg = db.master().scalar(QStringLiteral("SELECT min([ID]) FROM [PG]")).toLongLong();
    std::vector<qint64> ids;
    {
        for (int i = 0; i < Datasets; ++i) {
            const qint64 id = zuva::DatasetRoutines::createDataset(db.user(), db.master(), pg);
            db.user().exec(QStringLiteral("INSERT INTO [Bebauung] ([ZUVA], [bbTyp], [bbBauklasse], [bbAnteil]) "
                                          "VALUES (?, 'EFHg', 'I', 70), (?, 'GWB', 'III', 30)"),
                           {id, id});
            ids.push_back(id);
        }
    }

    std::vector<std::unique_ptr<zuva::EditorWindow>> windows;
    std::vector<double> createTimes;
    for (int run = 0; run < Windows; ++run) {
        QElapsedTimer timer;
        timer.start();
        windows.push_back(std::make_unique<zuva::EditorWindow>(db.user(), db.master()));
        QApplication::processEvents();
        createTimes.push_back(milliseconds(timer));
    }
    report("Editorfenster anlegen (alle Vorgaben, alle Felder)", createTimes, CreateTargetMs);

    // The datasets get their defaults and a calculation, as a planner's datasets have.
    zuva::EditorWindow &editor = *windows.front();
    for (const qint64 id : ids) {
        editor.setValID(id);
        editor.show();
        editor.Set_Defaults();
        editor.calculate();
        editor.close();
    }

    std::vector<double> showTimes;
    for (int run = 0; run < Showings; ++run) {
        editor.setValID(ids[static_cast<std::size_t>(run * 37) % ids.size()]);
        QElapsedTimer timer;
        timer.start();
        editor.show();
        QApplication::processEvents();
        showTimes.push_back(milliseconds(timer));
        editor.close();
    }
    report("Datensatz im vorhandenen Fenster anzeigen", showTimes, ShowTargetMs);
    return 0;
}
