// Prints, for 1 000 datasets, the time to read the list of datasets (target: 50 ms), the time from
// constructing the dataset list window to the list on screen (target: 300 ms) and the time to
// duplicate one dataset with its child rows (target: 20 ms): on the user file, and with
// `--db CONNINFO` (or ZUVA_BENCH_DB) also on that PostgreSQL server, in a database of its own,
// each server figure under the file's.

#include "BenchDisplay.h"
#include "BenchFigures.h"
#include "BenchServerDatabase.h"
#include "DatasetListModel.h"
#include "DatasetListWindow.h"
#include "DatasetRoutines.h"
#include "ServerTestStore.h"
#include "WindowTestStore.h"
#include "WriteTransaction.h"
#include "ZuvaError.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int Datasets = 1000;
constexpr int ReadRuns = 20;
constexpr int ListRuns = 5;
constexpr int Duplicates = 50;
constexpr double ReadTargetMs = 50.0;
constexpr double ListTargetMs = 300.0;
constexpr double DuplicateTargetMs = 20.0;

struct Figures
{
    std::vector<double> read;
    std::vector<double> list;
    std::vector<double> duplicate;
};

using zuva::bench::milliseconds;

// Fills the store with the datasets and measures; nullopt (with a message) when the list is wrong.
std::optional<Figures> measure(zuva::WindowTestStore &db)
{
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

    Figures figures;
    {
        zuva::DatasetListModel model(db.user());
        for (int run = 0; run < ReadRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            model.reload();
            figures.read.push_back(milliseconds(timer));
        }
    }
    for (int run = 0; run < ListRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        zuva::DatasetListWindow window(db.user(), db.master(), db.editorFactory());
        window.show();
        QApplication::processEvents();
        figures.list.push_back(milliseconds(timer));
        if (window.model().rowCount() != Datasets) {
            std::fprintf(stderr, "Die Liste zeigt %d statt %d Datensätze.\n", window.model().rowCount(), Datasets);
            return std::nullopt;
        }
    }
    for (int run = 0; run < Duplicates; ++run) {
        QElapsedTimer timer;
        timer.start();
        zuva::DatasetRoutines::duplicateDataset(db.user(), sample);
        figures.duplicate.push_back(milliseconds(timer));
    }
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    zuva::bench::offscreenWithoutDisplay();
    QApplication application(argc, argv);

    try {
        std::optional<Figures> file;
        {
            zuva::WindowTestStore db;
            file = measure(db);
        }
        std::optional<Figures> server;
        const std::optional<QString> serverSetting = zuva::bench::benchServer(argc, argv);
        if (serverSetting) {
            zuva::bench::BenchServerDatabase database(*serverSetting);
            zuva::WindowTestStore db(QString(), zuva::serverOpener(database.connection()));
            server = measure(db);
        }
        if (!file || (serverSetting && !server))
            return 1;

        const std::pair<const char *, const std::optional<Figures> *> stores[] = {{"Datei", &file}, {"Server", &server}};
        for (const auto &[store, figures] : stores) {
            if (*figures)
                zuva::bench::report("Liste 1000 Datensätze lesen", store, (*figures)->read, ReadTargetMs);
        }
        for (const auto &[store, figures] : stores) {
            if (*figures)
                zuva::bench::report("Liste mit 1000 Datensätzen bis zur Anzeige", store, (*figures)->list, ListTargetMs);
        }
        for (const auto &[store, figures] : stores) {
            if (*figures)
                zuva::bench::report("Datensatz duplizieren (mit Kinddatensätzen)", store, (*figures)->duplicate, DuplicateTargetMs);
        }
    } catch (const zuva::ZuvaError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
