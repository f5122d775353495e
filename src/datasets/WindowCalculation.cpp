/*
 * Calculates each listed dataset id in turn while the window is disabled under a wait cursor,
 * setting the status label before each dataset and, through the LockWait callback, while the run
 * waits for the file. Events are processed without user input, so the label repaints but the user
 * cannot act on the window. The first exception ends the series and its text is kept. afterRun
 * still runs, and its exception is kept only if the loop had none. The cursor, label and window
 * are restored when the inner block closes, so they are back to normal before the error message
 * opens.
 */
#include "WindowCalculation.h"

#include "CalculationService.h"
#include "LockWait.h"
#include "UserMessages.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <chrono>
#include <exception>

namespace zuva {

namespace {

// The wait cursor for as long as a calculation runs, also when it fails.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

bool WindowCalculation::run(QWidget &window, QLabel &status, SqlDatabase &user, MasterData &master,
                            const std::vector<qint64> &ids, const std::function<void()> &afterRun)
{
    QString failure;
    {
        WaitCursor wait;
        window.setEnabled(false);
        const auto total = ids.size();
        // The failure test in the condition ends the series: with three ids and a failure on the
        // second, the third is never calculated.
        for (std::size_t i = 0; i < total && failure.isEmpty(); ++i) {
            // With ids {17, 42}, the second pass shows dataset 42, 2 of 2; a single id gets the
            // short text without numbers.
            const QString running = total == 1 ? QStringLiteral("Berechnung läuft …")
                                               : QStringLiteral("Berechnung läuft … (Datensatz %1, %2 von %3)")
                                                     .arg(ids[i])
                                                     .arg(i + 1)
                                                     .arg(total);
            status.setText(running);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // While another program holds the file the run waits for it, and the window says so.
            LockWait lockWait;
            lockWait.onWaiting = [&status](std::chrono::milliseconds waited) {
                const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
                // duration_cast truncates, so 800 ms gives 0 and keeps the running text, while
                // 2500 ms shows 2 s.
                if (seconds < 1)
                    return;
                status.setText(QStringLiteral("Warte auf ein anderes Programm, das die Datenbank benutzt … (%1 s)")
                                   .arg(seconds));
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            };
            try {
                CalculationService::calculate(user, master, ids[i], lockWait);
            } catch (const std::exception &error) {
                // Only the message is kept; the loop condition then sees a non-empty failure and
                // stops.
                failure = QString::fromStdString(error.what());
            }
        }
        QApplication::beep();
        QApplication::beep();
        try {
            if (afterRun)
                afterRun();
        } catch (const std::exception &error) {
            // A failure of the calculation takes precedence over one from afterRun.
            if (failure.isEmpty())
                failure = QString::fromStdString(error.what());
        }
        status.clear();
        window.setEnabled(true);
    }
    if (!failure.isEmpty()) {
        UserMessages::error(&window, failure);
        return false;
    }
    return true;
}

} // namespace zuva
