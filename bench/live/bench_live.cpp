// Prints, on the shipped reference data next to the program:
// - the time from a changed value (an input left) to the live balance showing the figures of the
//   new value: the run of the engine, the figures and the strip redrawn (target: median 20 ms);
// - the longest pause of the event loop while a user types into an input and leaves it again and
//   again, so that the balance refreshes all the time (target: no pause over 50 ms), on the clock
//   and as computing time of the GUI thread, with the pauses of the idle loop beside them: on a
//   machine busy with other programs the clock shows their share too.

#include "BenchFigures.h"
#include "BesiedelungGrid.h"
#include "DatasetRoutines.h"
#include "EditorWindow.h"
#include "LiveBalancePanel.h"
#include "NumberFormats.h"
#include "WindowTestStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Changes = 200;
constexpr int Keystrokes = 600;
constexpr double ChangeTargetMs = 20.0;
constexpr double PauseTargetMs = 50.0;

// Waits until the strip shows the figures of the newest values.
void waitForFigures(zuva::LiveBalancePanel &panel)
{
    QEventLoop loop;
    QObject::connect(&panel, &zuva::LiveBalancePanel::figuresShown, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (panel.balance().busy())
        loop.exec();
}

QLineEdit *numberInput(zuva::EditorWindow &editor, const QString &column)
{
    for (QLineEdit *candidate : editor.findChildren<QLineEdit *>()) {
        if (candidate->accessibleDescription() == column && !candidate->isReadOnly())
            return candidate;
    }
    return nullptr;
}

double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Pauses
{
    std::vector<double> wall;
    std::vector<double> cpu;
};

// The pauses between the beats of a 1 ms heartbeat while `step` runs every 4 ms, `steps` times
// (without step: the same time idle).
Pauses measurePauses(int steps, const std::function<void()> &step)
{
    Pauses pauses;
    QElapsedTimer sinceBeat;
    double cpuAtBeat = threadCpuMilliseconds();
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const double cpu = threadCpuMilliseconds();
        pauses.wall.push_back(zuva::bench::milliseconds(sinceBeat));
        pauses.cpu.push_back(cpu - cpuAtBeat);
        sinceBeat.restart();
        cpuAtBeat = cpu;
    });
    int done = 0;
    QEventLoop loop;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(4);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (done++ >= steps) {
            loop.quit();
            return;
        }
        if (step)
            step();
    });
    sinceBeat.start();
    heartbeat.start();
    ticks.start();
    loop.exec();
    return pauses;
}

void reportLongest(const char *what, std::vector<double> pauses, double target)
{
    std::sort(pauses.begin(), pauses.end());
    const double longest = pauses.empty() ? 0.0 : pauses.back();
    const auto over = std::count_if(pauses.begin(), pauses.end(), [target](double pause) { return pause > target; });
    // How many pauses were over the target tells a pause of the program from one of the machine
    // (a virtual machine's processor taken away now and then shows in the idle loop as well).
    std::printf("%-52s median %8.2f ms   p99 %8.2f ms   max %8.2f ms   target %6.1f ms   %s (%lld von %zu darüber)\n",
                what, pauses.empty() ? 0.0 : pauses[pauses.size() / 2],
                pauses.empty() ? 0.0 : pauses[pauses.size() * 99 / 100], longest, target,
                longest <= target ? "ok" : "ZU LANGSAM", static_cast<long long>(over), pauses.size());
}

} // namespace

using zuva::bench::milliseconds;
using zuva::bench::report;

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    zuva::NumberFormats::apply(QLocale(QLocale::German, QLocale::Austria));

    zuva::WindowTestStore db(QCoreApplication::applicationDirPath() + QStringLiteral("/ZUVA_Master.db"));
    const qint64 pg = db.master().scalar(QStringLiteral("SELECT min([ID]) FROM [PG]")).toLongLong();
    const qint64 id = zuva::DatasetRoutines::createDataset(db.user(), db.master(), pg);
    db.user().exec(QStringLiteral("INSERT INTO [Bebauung] ([ZUVA], [bbTyp], [bbBauklasse], [bbAnteil]) "
                                  "VALUES (?, 'EFHg', 'I', 70), (?, 'GWB', 'III', 30)"),
                   {id, id});

    zuva::EditorWindow editor(db.user(), db.master());
    editor.setValID(id);
    editor.show();
    editor.Set_Defaults();
    editor.storePendingEdits();
    editor.besiedelung()->loadPreset(QStringLiteral("mit_Mobilisierung"));
    editor.calculate();
    zuva::LiveBalancePanel &panel = *editor.liveBalance();
    waitForFigures(panel);

    // A value left: the record changes, the strip follows.
    std::vector<double> changeTimes;
    for (int i = 0; i < Changes; ++i) {
        QElapsedTimer timer;
        timer.start();
        editor.record().setValue(QStringLiteral("gsHebesatz"), 400.0 + i);
        waitForFigures(panel);
        panel.repaint();
        changeTimes.push_back(milliseconds(timer));
    }
    report("Wert geändert bis Saldo neu angezeigt", changeTimes, ChangeTargetMs);

    // Typing: a key every few milliseconds, the input left after every number, so that the strip
    // refreshes while the next number is typed, and the window redrawn after every key. A
    // heartbeat measures the pauses of the event loop: as seen on the clock (which includes the
    // time other programs had the processor) and as time the GUI thread itself computed.
    QLineEdit *input = numberInput(editor, QStringLiteral("gsHebesatz"));
    if (input == nullptr) {
        std::printf("Eingabe gsHebesatz nicht gefunden\n");
        return 1;
    }
    const QString digits = QStringLiteral("4567");
    int typed = 0;
    auto typeKey = [&] {
        const int position = typed % (digits.size() + 1);
        if (position == 0) {
            input->setFocus();
            input->selectAll();
        }
        if (position < digits.size())
            QTest::keyClick(input, digits.at(position).toLatin1());
        else
            QTest::keyClick(input, Qt::Key_Tab); // leaving stores the number: the strip refreshes
        ++typed;
        editor.repaint();
    };

    // The very first key the window handles costs about a tenth of a second, once per start, in
    // every run; typing is measured after it, as a user types after having typed once.
    typeKey();
    typeKey();
    QTest::keyClick(input, Qt::Key_Escape);
    const Pauses idle = measurePauses(Keystrokes, nullptr);
    const Pauses typing = measurePauses(Keystrokes, typeKey);
    waitForFigures(panel);

    reportLongest("Pause beim Tippen (Uhr)", typing.wall, PauseTargetMs);
    reportLongest("Pause beim Tippen (Rechenzeit GUI-Thread)", typing.cpu, PauseTargetMs);
    reportLongest("zum Vergleich: Pause ohne Tippen (Uhr)", idle.wall, PauseTargetMs);
    reportLongest("zum Vergleich: Pause ohne Tippen (Rechenzeit)", idle.cpu, PauseTargetMs);
    std::printf("Läufe der Rechnung: %d für %d Tastendrücke und %d Änderungen\n", panel.balance().runs(), Keystrokes,
                Changes);
    return 0;
}
