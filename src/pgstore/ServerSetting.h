#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zuva {

// The PostgreSQL server that holds an office's user data, as the user configured it.
struct ServerSetting
{
    QString connection; // a postgresql:// URI or a libpq key/value string, never with a password
    QString origin;     // where it was set, for messages: "--db", "ZUVA_DATABASE" or the path of a ZUVA.ini
};

// The name of the environment variable and of the settings file that name the server.
inline constexpr const char *ServerEnvironmentVariable = "ZUVA_DATABASE";
inline constexpr const char *ServerSettingsFileName = "ZUVA.ini";

// Why a connection string cannot be used (empty, unreadable, or carrying a password), as a German
// message that never repeats the string; nothing when it is usable.
std::optional<QString> connectionProblem(const QString &connection);

// "Server … , Datenbank …" for a status line or a window title; only host, port and database name.
QString describeServer(const QString &connection);

// The value of the entry Verbindung in the section [Datenbank] of an INI text; nothing without it.
std::optional<QString> serverEntryOfIni(const QString &iniText);

// The ZUVA.ini files looked at, in order: beside the program, then in the user's configuration folder
// ($XDG_CONFIG_HOME/ZUVA, else ~/.config/ZUVA).
QStringList serverSettingsFiles();

// Chooses the server: the --db value if given, else ZUVA_DATABASE if set and not empty, else the first
// of `iniFiles` that has the entry. Nothing when none is set: the user data stays in the SQLite file.
// A value that cannot be used puts a German message into `error` and returns nothing.
std::optional<ServerSetting> chooseServer(const std::optional<QString> &commandLineValue,
                                          const std::optional<QString> &environmentValue,
                                          const QStringList &iniFiles, QString &error);

} // namespace zuva
