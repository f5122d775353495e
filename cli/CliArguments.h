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
    QString command; // calc, export, check, example, figures, sensitivity, copy
    QString dir; // empty without --dir: the program's own database files
    // The PostgreSQL server of the user data (--db URL); --dir then names the master file's folder.
    std::optional<QString> db;
    std::vector<qint64> ids; // each ID once, in the order first given
    bool all = false;
    QString table = QStringLiteral("Auswertung");
    // How long to wait for another program that holds a database file (--wait SECONDS).
    std::optional<std::chrono::seconds> wait;
    bool help = false; // --help or -h: print the usage, nothing else
    // The decision figures (figures, sensitivity): the discount rate in percent and the
    // cost-bearer choice; for figures whether every year is printed.
    double rate = 3.0;
    QString bearer = QStringLiteral("Gemeinde");
    bool byYear = false;
    // The sensitivity: the step in percent of each value, and the figure (Barwert or Saldo).
    double step = 10.0;
    QString figure = QStringLiteral("Barwert");
    // The copy between stores: each a folder with ZUVA_User.db or a PostgreSQL server, and whether
    // a target that holds data is replaced.
    QString from;
    QString to;
    bool replace = false;
};

// The longest wait --wait accepts: a day.
inline constexpr qint64 LongestWaitSeconds = 24 * 60 * 60;

// Parses the arguments after the program name; on a wrong command line returns nothing and puts
// a German explanation into `error`.
std::optional<CliArguments> parseCliArguments(const QStringList &arguments, QString &error);

QString cliUsage();

} // namespace zuva
