/*
 * Works out which PostgreSQL server holds the user data, and checks and describes its connection
 * string. chooseServer takes the command-line value, then the environment value, then the first
 * settings file from serverSettingsFiles whose [Datenbank] section has a Verbindung entry (read by
 * serverEntryOfIni), and passes the winner through connectionProblem. connectionProblem and
 * describeServer both read the string with libpq's own parser through parsed and valueOf, so they
 * see the same keys the connection later uses.
 */
#include "ServerSetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <libpq-fe.h>

#include <memory>

namespace zuva {

namespace {

// Lets a parsed option array be owned by a unique_ptr and released with libpq's PQconninfoFree.
struct ConninfoOptionsFree
{
    void operator()(PQconninfoOption *options) const { PQconninfoFree(options); }
};
using ConninfoOptions = std::unique_ptr<PQconninfoOption, ConninfoOptionsFree>;

// libpq's own reading of the string, so that a URI and a key/value string are understood exactly as
// the connection will understand them. Its error text may quote the string, so it is not passed on.
ConninfoOptions parsed(const QString &connection)
{
    char *libpqError = nullptr;
    ConninfoOptions options(PQconninfoParse(connection.toUtf8().constData(), &libpqError));
    // The error text is dropped in every case; a null result alone tells callers that the string
    // could not be read.
    PQfreemem(libpqError);
    return options;
}

QString valueOf(const PQconninfoOption *options, const char *keyword)
{
    // Walks the option array up to the entry with a null keyword, which ends it. An absent keyword
    // and a keyword without a value both give an empty string, so callers cannot tell the two
    // apart.
    for (const PQconninfoOption *option = options; option->keyword != nullptr; ++option) {
        if (qstrcmp(option->keyword, keyword) == 0 && option->val != nullptr)
            return QString::fromUtf8(option->val);
    }
    return {};
}

} // namespace

std::optional<QString> connectionProblem(const QString &connection)
{
    // Whitespace alone counts as empty; this test comes before parsing so that this case gets its
    // own message.
    if (connection.trimmed().isEmpty())
        return QStringLiteral("Die Angabe des Datenbankservers ist leer.");
    const ConninfoOptions options = parsed(connection);
    if (!options)
        return QStringLiteral("Die Angabe des Datenbankservers ist weder eine postgresql://-Adresse noch eine "
                              "Angabe der Form „host=… dbname=…“.");
    // Because libpq's parser is used, a password is found both as password=… and inside a URI's
    // user part.
    if (!valueOf(options.get(), "password").isEmpty())
        return QStringLiteral("Die Angabe des Datenbankservers enthält ein Passwort. Passwörter gehören nicht in "
                              "die Einstellung oder auf die Befehlszeile: Tragen Sie es in die Passwortdatei "
                              "~/.pgpass ein (oder nutzen Sie die Dienstdatei ~/.pg_service.conf) und lassen Sie "
                              "es in der Angabe weg.");
    return std::nullopt;
}

QString describeServer(const QString &connection)
{
    // Example: host=db1 port=5433 dbname=zuva gives "Server db1:5433, Datenbank zuva";
    // service=buero alone gives "Server Dienst buero, Datenbank (aus dem Dienst)". The user name
    // and other keys are never shown.
    const ConninfoOptions options = parsed(connection);
    if (!options)
        return QStringLiteral("Datenbankserver");
    const QString service = valueOf(options.get(), "service");
    QString host = valueOf(options.get(), "host");
    // host wins over hostaddr when both are set.
    if (host.isEmpty())
        host = valueOf(options.get(), "hostaddr");
    const QString port = valueOf(options.get(), "port");
    QString database = valueOf(options.get(), "dbname");
    QString server;
    if (!host.isEmpty())
        server = port.isEmpty() ? host : QStringLiteral("%1:%2").arg(host, port);
    else if (!service.isEmpty())
        server = QStringLiteral("Dienst %1").arg(service);
    else
        server = QStringLiteral("lokal");
    if (database.isEmpty())
        database = service.isEmpty() ? QStringLiteral("(Vorgabe)") : QStringLiteral("(aus dem Dienst)");
    return QStringLiteral("Server %1, Datenbank %2").arg(server, database);
}

std::optional<QString> serverEntryOfIni(const QString &iniText)
{
    bool inSection = false;
    const QStringList lines = iniText.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Trimming each line also drops a trailing carriage return, so files with Windows line
        // ends read the same.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Section names compare case-insensitively. A later [Datenbank] section is entered
            // again, and any other section leaves it.
            inSection = line.mid(1, line.size() - 2).trimmed().compare(QLatin1String("Datenbank"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        // Only the first '=' separates: a key/value connection string holds more of them.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        if (line.left(equals).trimmed().compare(QLatin1String("Verbindung"), Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        // Surrounding double quotes are removed only when both are present: "host=a dbname=b"
        // becomes host=a dbname=b.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // The first matching entry wins. An entry with an empty value returns an empty string, not
        // nothing, so chooseServer reports it as empty instead of looking further.
        return value;
    }
    return std::nullopt;
}

QStringList serverSettingsFiles()
{
    const QString name = QString::fromLatin1(ServerSettingsFileName);
    // The file beside the program comes first, so it outranks the user's own file. The second file
    // is left out when Qt reports no configuration folder.
    QStringList files{QDir(QCoreApplication::applicationDirPath()).filePath(name)};
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!config.isEmpty())
        files << QDir(config).filePath(QStringLiteral("ZUVA/") + name);
    return files;
}

std::optional<ServerSetting> chooseServer(const std::optional<QString> &commandLineValue,
                                          const std::optional<QString> &environmentValue,
                                          const QStringList &iniFiles, QString &error)
{
    std::optional<ServerSetting> chosen;
    // A --db value is taken even when blank, and is then reported as empty. A blank environment
    // value is skipped as if unset.
    if (commandLineValue) {
        chosen = ServerSetting{*commandLineValue, QStringLiteral("--db")};
    } else if (environmentValue && !environmentValue->trimmed().isEmpty()) {
        chosen = ServerSetting{*environmentValue, QString::fromLatin1(ServerEnvironmentVariable)};
    } else {
        for (const QString &path : iniFiles) {
            QFile file(path);
            if (!file.exists())
                continue;
            // A file that exists but cannot be opened ends the search with an error, rather than
            // falling through to the next file.
            if (!file.open(QIODevice::ReadOnly)) {
                error = QStringLiteral("Die Einstellungsdatei „%1“ lässt sich nicht lesen: %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString());
                return std::nullopt;
            }
            if (const std::optional<QString> entry = serverEntryOfIni(QString::fromUtf8(file.readAll()))) {
                chosen = ServerSetting{*entry, QDir::toNativeSeparators(path)};
                break;
            }
        }
    }
    if (!chosen)
        return std::nullopt;
    // Only the chosen value is checked. The message ends with its origin in parentheses, so the
    // user knows which setting to change.
    if (const std::optional<QString> problem = connectionProblem(chosen->connection)) {
        error = QStringLiteral("%1 (%2)").arg(*problem, chosen->origin);
        return std::nullopt;
    }
    return chosen;
}

} // namespace zuva
