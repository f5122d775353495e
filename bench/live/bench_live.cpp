// Prints, on the shipped reference data next to the program:
// - the time from a changed value (an input left) to the live balance showing the figures of the
//   new value: the run of the engine, the figures and the strip redrawn (target: median 20 ms);
// - the pauses of the event loop while a user types into an input and leaves it again and again,
//   so that the balance refreshes all the time (target: no pause over 50 ms), with the pauses of
//   the idle loop beside them. Each pause is split as the kernel accounts for the GUI thread: run
//   time (schedstat, and CLOCK_THREAD_CPUTIME_ID), waiting on the run queue, the rest (sleeping,
//   or the host holding the virtual machine), with the context switches, and a timer's missed
//   beats as a second witness of whether the thread really ran. Every pause over the target is
//   listed with its classification; the verdict is the longest run time within one pause.
//
// The window paints what a key changed, as it does for a user. With --ganzes-fenster every key
// also repaints the whole window at once, a heavier load than typing causes.

#include "BenchFigures.h"
#include "BesiedelungGrid.h"
#include "DatasetRoutines.h"
#include "EditorWindow.h"
#include "LiveBalancePanel.h"
#include "NumberFormats.h"
#include "ThreadClock.h"
#include "WindowTestStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Changes = 200;
constexpr int Keystrokes = 2000;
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

// One pause of the event loop: the time between two beats of the heartbeat, split as the kernel
// accounts for the GUI thread, and what the loop did in it.
struct Pause
{
    zuva::bench::ThreadSample at;    // the beat that began the pause
    zuva::bench::ThreadSample spent; // from that beat to the next
    int keys = 0;                    // keys typed in the pause
    int results = 0;                 // results the strip showed in the pause
};

// The pauses between the beats of a 1 ms heartbeat while `step` runs every 4 ms, `steps` times
// (without step: the same time idle). `results` counts what the strip showed.
std::vector<Pause> measurePauses(int steps, const std::function<void()> &step, const int &results)
{
    const zuva::bench::MissedBeats witness;
    if (!witness.armed())
        std::printf("Zeitgeber für verpasste Takte nicht verfügbar: jede Pause zeigt 0 verpasste Takte\n");
    const zuva::bench::ThreadClock clock;
    std::vector<Pause> pauses;
    pauses.reserve(static_cast<std::size_t>(steps) * 6);
    Pause current;
    int keys = 0;
    int keysAtBeat = 0;
    int resultsAtBeat = results;
    int done = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const zuva::bench::ThreadSample now = clock.sample();
        current.spent = now - current.at;
        current.keys = keys - keysAtBeat;
        current.results = results - resultsAtBeat;
        pauses.push_back(current);
        current = {};
        current.at = now;
        keysAtBeat = keys;
        resultsAtBeat = results;
    });
    QEventLoop loop;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(4);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (done >= steps) {
            loop.quit();
            return;
        }
        ++done;
        if (step) {
            step();
            ++keys;
        }
    });
    current.at = clock.sample();
    heartbeat.start();
    ticks.start();
    loop.exec();
    return pauses;
}

// The value below which the share `p` of the sorted values lies (nearest rank).
double percentile(const std::vector<double> &sorted, double p)
{
    if (sorted.empty())
        return 0.0;
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

void reportFigure(const char *what, const std::vector<Pause> &pauses, double (*of)(const Pause &), double target)
{
    std::vector<double> values;
    values.reserve(pauses.size());
    for (const Pause &pause : pauses)
        values.push_back(of(pause));
    std::sort(values.begin(), values.end());
    const auto over = std::count_if(values.begin(), values.end(), [target](double value) { return value > target; });
    std::printf("%-50s median %7.2f   p99 %7.2f   p99,9 %7.2f   max %7.2f ms   über %.0f ms: %lld von %zu\n", what,
                percentile(values, 0.5), percentile(values, 0.99), percentile(values, 0.999),
                values.empty() ? 0.0 : values.back(), target, static_cast<long long>(over), values.size());
}

// Time in ms in which the thread did not run although the kernel may have charged it as run time:
// beats of the witness that fell due unseen, beyond those the run-queue wait explains.
double unseen(const zuva::bench::ThreadSample &spent)
{
    return std::max(0.0, static_cast<double>(spent.missedBeats) * zuva::bench::MissedBeats::PeriodMs - spent.queued);
}

// The run time of a pause that the witness saw as run time: a lower bound of the program's own
// work (an unseen stretch while the thread slept is subtracted too), where the kernel's run time is
// the upper one. Taken from the thread's CPU clock, the same account as schedstat's run time but
// exact to the moment: schedstat brings a running thread's time up to date only at the scheduler's
// tick (4 ms here), so a single pause's share can be off by that much either way.
double witnessedRun(const zuva::bench::ThreadSample &spent)
{
    return std::max(0.0, spent.cpu - unseen(spent));
}

// The shortest time of the fixed piece of work in the whole measurement: the processor's usual
// speed.
double g_gaugeBaseline = 0.0;

// How many times slower than usual the processor ran program code around the pause.
double slowdown(const zuva::bench::ThreadSample &spent)
{
    return g_gaugeBaseline > 0.0 ? spent.gauge / g_gaugeBaseline : 1.0;
}

// Where the time of a long pause went: the thread ran (the program's own work, with the kernel's
// work on its behalf), it was ready but other threads had the processors, or it did neither: it
// slept or blocked (voluntary switches), or the host held the virtual machine's processor while
// the thread was on it (the witness missed its beats; the kernel may count that as run time).
const char *classify(const zuva::bench::ThreadSample &spent, double target)
{
    if (spent.run > target) {
        if (witnessedRun(spent) <= target)
            return "Maschine: als Laufzeit gezählt, doch die Takte blieben aus (VM angehalten)";
        return slowdown(spent) >= 4.0 ? "Programm lief so lange, doch der Prozessor rechnete vielfach langsamer als sonst"
                                      : "Programm: der GUI-Thread lief so lange";
    }
    const double rest = std::max(0.0, spent.wall - spent.run - spent.queued);
    if (spent.queued >= rest && spent.queued >= spent.run)
        return "Maschine: wartete auf einen Prozessor";
    if (rest >= spent.run)
        return spent.voluntary > 0 ? "wartete (schlief oder blockierte)" : "Maschine: Prozessor der VM entzogen";
    return "Programm lief am längsten, aber kürzer als das Ziel";
}

// Every pause over the target on the clock, with its split, and the verdict: the longest time the
// GUI thread ran program code within one pause, against the target, by the kernel's run time and
// by the witness.
void reportPauses(const char *what, const std::vector<Pause> &pauses, double target)
{
    g_gaugeBaseline = 0.0;
    for (const Pause &pause : pauses) {
        if (pause.spent.gauge > 0.0 && (g_gaugeBaseline == 0.0 || pause.spent.gauge < g_gaugeBaseline))
            g_gaugeBaseline = pause.spent.gauge;
    }
    std::printf("\n%s: %zu Pausen\n", what, pauses.size());
    reportFigure("  Uhr", pauses, [](const Pause &p) { return p.spent.wall; }, target);
    reportFigure("  Rechenzeit GUI-Thread (CLOCK_THREAD_CPUTIME_ID)", pauses, [](const Pause &p) { return p.spent.cpu; },
                 target);
    reportFigure("  Laufzeit GUI-Thread (schedstat)", pauses, [](const Pause &p) { return p.spent.run; }, target);
    reportFigure("  Wartezeit auf Prozessor (schedstat)", pauses, [](const Pause &p) { return p.spent.queued; }, target);
    reportFigure("  Takte verpasst, nicht durch Warten erklärt", pauses, [](const Pause &p) { return unseen(p.spent); },
                 target);
    reportFigure("  Laufzeit, von den Takten bezeugt", pauses, [](const Pause &p) { return witnessedRun(p.spent); },
                 target);
    {
        std::vector<double> factors;
        for (const Pause &pause : pauses)
            factors.push_back(slowdown(pause.spent));
        std::sort(factors.begin(), factors.end());
        std::printf("  %-48s median %7.1f   p99 %7.1f   p99,9 %7.1f   max %7.1f   (Vielfaches der kürzesten Zeit)\n",
                    "Zeit für eine feste Arbeit", percentile(factors, 0.5), percentile(factors, 0.99),
                    percentile(factors, 0.999), factors.empty() ? 0.0 : factors.back());
    }
    auto show = [target](const Pause &pause) {
        const zuva::bench::ThreadSample &s = pause.spent;
        std::printf("  Pause %6.1f ms bei %.3f s: lief %.1f (Rechenzeit %.1f), Warteschlange %.1f, sonst %.1f ms; "
                    "Takte verpasst %ld; Wechsel unfreiwillig %ld, freiwillig %ld; Seitenfehler %ld/%ld; "
                    "Maschine: Steal %.0f, Interrupts %.0f ms, Tempo 1/%.1f; Tasten %d, Ergebnisse %d -> %s\n",
                    s.wall, pause.at.wall / 1e3, s.run, s.cpu, s.queued, std::max(0.0, s.wall - s.run - s.queued),
                    s.missedBeats, s.involuntary, s.voluntary, s.minorFaults, s.majorFaults, s.steal, s.interrupts,
                    slowdown(s), pause.keys, pause.results, classify(s, target));
    };
    std::printf("  Pausen über %.0f ms auf der Uhr:%s\n", target,
                std::none_of(pauses.begin(), pauses.end(), [target](const Pause &p) { return p.spent.wall > target; })
                    ? " keine"
                    : "");
    for (const Pause &pause : pauses) {
        if (pause.spent.wall > target)
            show(pause);
    }
    // The longest stretches of program work, whatever their length on the clock (the times are
    // those of CLOCK_MONOTONIC, as perf record -k CLOCK_MONOTONIC stamps its samples).
    std::vector<const Pause *> byRun;
    for (const Pause &pause : pauses)
        byRun.push_back(&pause);
    const std::size_t shown = std::min<std::size_t>(5, byRun.size());
    std::partial_sort(byRun.begin(), byRun.begin() + static_cast<std::ptrdiff_t>(shown), byRun.end(),
                      [](const Pause *a, const Pause *b) { return witnessedRun(a->spent) > witnessedRun(b->spent); });
    std::printf("  Die %zu Pausen mit der längsten bezeugten Laufzeit:\n", shown);
    for (std::size_t i = 0; i < shown; ++i)
        show(*byRun[i]);
    const Pause *longestRun = nullptr;
    for (const Pause &pause : pauses) {
        if (longestRun == nullptr || pause.spent.run > longestRun->spent.run)
            longestRun = &pause;
    }
    if (longestRun == nullptr)
        return;
    const Pause *longestWitnessed = byRun.front();
    std::printf("  URTEIL: längste Pause, in der der GUI-Thread Programmcode ausführte (schedstat-Laufzeit): %.2f ms "
                "(%.2f ms auf der Uhr, %ld Takte verpasst) - Ziel %.0f ms: %s\n",
                longestRun->spent.run, longestRun->spent.wall, longestRun->spent.missedBeats, target,
                longestRun->spent.run <= target ? "ok" : "ZU LANGSAM");
    std::printf("  URTEIL, von den Takten bezeugt: längste Laufzeit in einer Pause %.2f ms (Rechenzeit %.2f ms, "
                "%.2f ms auf der Uhr) - Ziel %.0f ms: %s\n",
                witnessedRun(longestWitnessed->spent), longestWitnessed->spent.cpu, longestWitnessed->spent.wall, target,
                witnessedRun(longestWitnessed->spent) <= target ? "ok" : "ZU LANGSAM");
}

} // namespace

using zuva::bench::milliseconds;
using zuva::bench::report;

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const bool wholeWindow = QCoreApplication::arguments().contains(QStringLiteral("--ganzes-fenster"));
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
    // refreshes while the next number is typed. A heartbeat measures the pauses of the event loop.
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
        if (wholeWindow)
            editor.repaint();
    };

    // The very first key the window handles costs about a tenth of a second, once per start, in
    // every run; typing is measured after it, as a user types after having typed once.
    typeKey();
    typeKey();
    QTest::keyClick(input, Qt::Key_Escape);
    int shown = 0;
    QObject::connect(&panel, &zuva::LiveBalancePanel::figuresShown, [&shown] { ++shown; });
    const std::vector<Pause> idle = measurePauses(Keystrokes, nullptr, shown);
    const std::vector<Pause> typing = measurePauses(Keystrokes, typeKey, shown);
    waitForFigures(panel);

    reportPauses(wholeWindow ? "Pausen beim Tippen, ganzes Fenster nach jeder Taste neu gezeichnet" : "Pausen beim Tippen",
                 typing, PauseTargetMs);
    reportPauses("zum Vergleich: Pausen ohne Tippen", idle, PauseTargetMs);
    std::printf("Läufe der Rechnung: %d für %d Tastendrücke und %d Änderungen\n", panel.balance().runs(), Keystrokes,
                Changes);
    return 0;
}
