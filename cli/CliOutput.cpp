/*
 * Writing helpers shared by the commands: a progress bar redrawn in place, a notice while another
 * program holds a database, number text for scripts, and compact lists of dataset IDs. All but the
 * wait notice write or return text without keeping anything between calls; the wait callback keeps
 * the time of its last notice.
 */
#include "CliOutput.h"

#include "CliArguments.h"

#include <QDir>

#include <charconv>
#include <iterator>
#include <memory>
#include <optional>

namespace zuva {

void drawProgress(QTextStream &err, int done, int total)
{
    constexpr int width = 40;
    // With total 0 the bar is drawn full. For example, done 3 of total 8 gives 3 * 40 / 8 = 15 '#'
    // and 25 '.'.
    const int filled = total > 0 ? done * width / total : width;
    err << '\r' << '[' << QString(filled, QLatin1Char('#')) << QString(width - filled, QLatin1Char('.')) << "] " << done
        << '/' << total;
    // The '\r' at the start lets each call overwrite the previous bar; the line ends only once
    // done reaches total.
    if (done == total)
        err << '\n';
    err.flush();
}

LockWait cliLockWait(const CliArguments &arguments, QTextStream &err)
{
    LockWait wait;
    if (arguments.wait)
        wait.limit = *arguments.wait;
    const QString folder = QDir(arguments.dir).absolutePath();
    const qint64 limitSeconds = std::chrono::duration_cast<std::chrono::seconds>(wait.limit).count();
    // Said after a second, then every five seconds: a short wait passes without a word.
    auto lastReport = std::make_shared<std::optional<std::chrono::milliseconds>>();
    // The shared pointer lets every copy of this callback share one last-notice time. err is
    // captured by reference, so the stream must outlive the returned LockWait.
    wait.onWaiting = [&err, folder, limitSeconds, lastReport](std::chrono::milliseconds waited) {
        if (*lastReport && waited < **lastReport)
            lastReport->reset(); // a new wait began
        // With waits running without a break, notices appear at 1 s, then 6 s, 11 s, and so on.
        const bool due = *lastReport ? waited - **lastReport >= std::chrono::seconds(5) : waited >= std::chrono::seconds(1);
        if (!due)
            return;
        *lastReport = waited;
        err << QStringLiteral("Ein anderes Programm verwendet gerade die Datenbank in „%1“; warte (seit %2 s, "
                              "höchstens %3 s) …")
                   .arg(folder, QString::number(std::chrono::duration_cast<std::chrono::seconds>(waited).count()),
                        QString::number(limitSeconds))
            << '\n';
        err.flush();
    };
    return wait;
}

QString exactNumber(double value)
{
    // -0.0 compares equal to 0.0, so it also takes this path and is written 0.
    if (value == 0.0)
        return QStringLiteral("0");
    // Fixed notation of a double needs at most 309 digits before and 1074 after the point.
    char buffer[1100];
    // Fixed notation without a precision writes the shortest digits that read back as the same
    // double; should the buffer not suffice, the fallback uses 17 significant digits.
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString::number(value, 'g', 17);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

QString idList(const std::vector<std::int64_t> &ids)
{
    // Runs are found between neighbours in the given order, so a sorted list is expected: {3, 7,
    // 8, 9, 15} gives "3, 7–9, 15". An empty list gives an empty string.
    QStringList parts;
    std::size_t i = 0;
    while (i < ids.size()) {
        std::size_t end = i;
        while (end + 1 < ids.size() && ids[end + 1] == ids[end] + 1)
            ++end;
        if (end == i)
            parts << QString::number(ids[i]);
        else
            parts << QStringLiteral("%1–%2").arg(QString::number(ids[i]), QString::number(ids[end]));
        i = end + 1;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace zuva
