#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zuva {

// The parsed command line of zuva-cli.
struct CliArguments
{
    QString command; // calc, export, check, example
    QString dir;
    std::vector<qint64> ids;
    bool all = false;
    QString table = QStringLiteral("Auswertung");
};

// Parses the arguments after the program name; on a wrong command line returns nothing and puts
// a German explanation into `error`.
std::optional<CliArguments> parseCliArguments(const QStringList &arguments, QString &error);

QString cliUsage();

} // namespace zuva
