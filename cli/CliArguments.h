#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <vector>

namespace zuva {

// The parsed command line of zuva-cli.
struct CliArguments
{
    QString command; // calc, export, check, example
    QString dir; // empty without --dir: the program's own database files
    std::vector<qint64> ids; // each ID once, in the order first given
    bool all = false;
    QString table = QStringLiteral("Auswertung");
    // How long to wait for another program that holds a database file (--wait SECONDS).
    std::optional<std::chrono::seconds> wait;
    bool help = false; // --help or -h: print the usage, nothing else
};

// The longest wait --wait accepts: a day.
inline constexpr qint64 LongestWaitSeconds = 24 * 60 * 60;

// Parses the arguments after the program name; on a wrong command line returns nothing and puts
// a German explanation into `error`.
std::optional<CliArguments> parseCliArguments(const QStringList &arguments, QString &error);

QString cliUsage();

} // namespace zuva
