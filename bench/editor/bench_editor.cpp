// Prints the time to create an editor window (every preset read, every input built; target:
// 150 ms), the time to show a dataset in a window that exists (target: 50 ms) and the time to open
// an editor on a dataset, a new window showing it (target: 150 ms), on the shipped reference data
// next to the program and a user database of 1 000 calculated datasets. With `--db CONNINFO` (or
// ZUVA_BENCH_DB) the same datasets are copied to that PostgreSQL server, into a database of its
// own, and measured there too, each server figure under the file's.

#include "BenchFigures.h"
#include "BenchServerDatabase.h"
#include "DatasetRoutines.h"
#include "EditorWindow.h"
#include "ServerTestStore.h"
#include "StoreCopy.h"
#include "WindowTestStore.h"
#include "ZuvaError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int Datasets = 1000;
constexpr int Windows = 10;
constexpr int Showings = 50;
constexpr double CreateTargetMs = 150.0;
constexpr double ShowTargetMs = 50.0;
constexpr double OpenTargetMs = 150.0;

struct Figures
{
    std::vector<double> create;
    std::vector<double> show;
    std::vector<double> open;
};

using zuva::bench::milliseconds;

Figures measure(zuva::WindowTestStore &db, const std::vector<qint64> &ids)
{
    Figures figures;
    std::vector<std::unique_ptr<zuva::EditorWindow>> windows;
    for (int run = 0; run < Windows; ++run) {
        QElapsedTimer timer;
        timer.start();
        windows.push_back(std::make_unique<zuva::EditorWindow>(db.user(), db.master()));
        QApplication::processEvents();
        figures.create.push_back(milliseconds(timer));
    }

    zuva::EditorWindow &editor = *windows.front();
    for (int run = 0; run < Showings; ++run) {
        editor.setValID(ids[static_cast<std::size_t>(run * 37) % ids.size()]);
        QElapsedTimer timer;
        timer.start();
        editor.show();
        QApplication::processEvents();
        figures.show.push_back(milliseconds(timer));
        editor.close();
    }

    windows.clear();
    for (int run = 0; run < Windows; ++run) {
        QElapsedTimer timer;
        timer.start();
        zuva::EditorWindow window(db.user(), db.master());
        window.setValID(ids[static_cast<std::size_t>(run * 53) % ids.size()]);
        window.show();
        QApplication::processEvents();
        figures.open.push_back(milliseconds(timer));
        window.close();
    }
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    try {
        const QString masterFile = QCoreApplication::applicationDirPath() + QStringLiteral("/ZUVA_Master.db");
        zuva::WindowTestStore db(masterFile);
        const qint64 pg = db.master().scalar(QStringLiteral("SELECT min(\"ID\") FROM \"PG\"")).toLongLong();
        std::vector<qint64> ids;
        for (int i = 0; i < Datasets; ++i) {
            const qint64 id = zuva::DatasetRoutines::createDataset(db.user(), db.master(), pg);
            db.user().exec(QStringLiteral("INSERT INTO \"Bebauung\" (\"ZUVA\", \"bbTyp\", \"bbBauklasse\", \"bbAnteil\") "
                                          "VALUES (?, 'EFHg', 'I', 70), (?, 'GWB', 'III', 30)"),
                           {id, id});
            ids.push_back(id);
        }
        {
            // The datasets get their defaults and a calculation, as a planner's datasets have.
            zuva::EditorWindow editor(db.user(), db.master());
            for (const qint64 id : ids) {
                editor.setValID(id);
                editor.show();
                editor.Set_Defaults();
                editor.calculate();
                editor.close();
            }
        }
        const Figures file = measure(db, ids);

        std::optional<Figures> server;
        const std::optional<QString> serverSetting = zuva::bench::benchServer(argc, argv);
        std::optional<zuva::bench::BenchServerDatabase> database;
        if (serverSetting) {
            // The same datasets with their results, copied as an office would move them.
            database.emplace(*serverSetting);
            const auto wait = std::chrono::seconds(60);
            const std::unique_ptr<zuva::CopyEndpoint> from =
                zuva::openCopyEndpoint(QFileInfo(db.user().filePath()).absolutePath(), false, wait);
            const std::unique_ptr<zuva::CopyEndpoint> to = zuva::openCopyEndpoint(database->connection(), true, wait);
            zuva::copyStore(*from, *to, false);
            zuva::WindowTestStore onServer(masterFile, zuva::serverOpener(database->connection()));
            server = measure(onServer, ids);
        }

        const std::pair<const char *, const Figures *> stores[] = {{"Datei", &file},
                                                                   {"Server", server ? &*server : nullptr}};
        for (const auto &[store, figures] : stores) {
            if (figures != nullptr)
                zuva::bench::report("Editorfenster anlegen (alle Vorgaben, alle Felder)", store, figures->create, CreateTargetMs);
        }
        for (const auto &[store, figures] : stores) {
            if (figures != nullptr)
                zuva::bench::report("Datensatz im vorhandenen Fenster anzeigen", store, figures->show, ShowTargetMs);
        }
        for (const auto &[store, figures] : stores) {
            if (figures != nullptr)
                zuva::bench::report("Editor öffnen: neues Fenster mit Datensatz", store, figures->open, OpenTargetMs);
        }
    } catch (const zuva::ZuvaError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
