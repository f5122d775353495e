#include "ServerSetting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zuva {
namespace {

TEST(ServerSetting, AcceptsUrisAndKeyValueStringsWithoutPassword)
{
    struct Case
    {
        const char *connection;
        bool usable;
    };
    const Case cases[] = {
        {"postgresql://planung.example/zuva", true},
        {"postgresql://anna@planung.example:5433/zuva?sslmode=require", true},
        {"host=/tmp/socket dbname=zuva user=anna", true},
        {"service=zuva", true},
        {"", false},
        {"   ", false},
        {"host=planung dbname", false},     // a key without a value
        {"postgresql://[kaputt", false},     // an unterminated address
        {"postgresql://anna:geheim@planung.example/zuva", false},
        {"postgresql://planung.example/zuva?password=geheim", false},
        {"host=planung dbname=zuva password=geheim", false},
        {"host=planung password='geheim mit Leerzeichen' dbname=zuva", false},
    };
    for (const Case &c : cases) {
        const std::optional<QString> problem = connectionProblem(QString::fromUtf8(c.connection));
        EXPECT_EQ(!problem.has_value(), c.usable) << c.connection;
        // The refusal names where a password belongs and never repeats it.
        if (problem) {
            EXPECT_FALSE(problem->contains(QStringLiteral("geheim"))) << c.connection << ": " << problem->toStdString();
        }
    }
}

TEST(ServerSetting, PasswordRefusalPointsToThePasswordAndServiceFiles)
{
    const std::optional<QString> problem = connectionProblem(QStringLiteral("postgresql://anna:xy@server/db"));
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->contains(QStringLiteral("~/.pgpass")));
    EXPECT_TRUE(problem->contains(QStringLiteral("~/.pg_service.conf")));
}

TEST(ServerSetting, DescribesServerAndDatabaseOnly)
{
    struct Case
    {
        const char *connection;
        const char *description;
    };
    const Case cases[] = {
        {"postgresql://anna@planung.example:5433/zuva?sslmode=require", "Server planung.example:5433, Datenbank zuva"},
        {"postgresql://planung.example/zuva", "Server planung.example, Datenbank zuva"},
        {"host=/run/pg dbname=kreis user=anna", "Server /run/pg, Datenbank kreis"},
        {"hostaddr=127.0.0.1 port=5432 dbname=zuva", "Server 127.0.0.1:5432, Datenbank zuva"},
        {"service=amt", "Server Dienst amt, Datenbank (aus dem Dienst)"},
        {"dbname=zuva", "Server lokal, Datenbank zuva"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(describeServer(QString::fromUtf8(c.connection)).toStdString(), c.description) << c.connection;
}

TEST(ServerSetting, ReadsTheConnectionEntryOfTheDatenbankSection)
{
    struct Case
    {
        const char *ini;
        std::optional<const char *> entry;
    };
    const Case cases[] = {
        {"[Datenbank]\nVerbindung=postgresql://server/zuva\n", "postgresql://server/zuva"},
        // Only the first '=' separates key and value; spaces around them and CR line ends are ignored.
        {"[Datenbank]\r\nVerbindung = host=server dbname=zuva\r\n", "host=server dbname=zuva"},
        {"; Kommentar\n[Anzeige]\nVerbindung=falsch\n[Datenbank]\n# Kommentar\nVerbindung=\"service=amt\"\n",
         "service=amt"},
        {"[Anzeige]\nVerbindung=postgresql://server/zuva\n", std::nullopt},
        {"[Datenbank]\nServer=postgresql://server/zuva\n", std::nullopt},
        {"Verbindung=postgresql://server/zuva\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<QString> entry = serverEntryOfIni(QString::fromUtf8(c.ini));
        ASSERT_EQ(entry.has_value(), c.entry.has_value()) << c.ini;
        if (entry) {
            EXPECT_EQ(entry->toStdString(), *c.entry) << c.ini;
        }
    }
}

TEST(ServerSetting, CommandLineBeforeEnvironmentBeforeSettingsFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString withoutEntry = QDir(folder.path()).filePath(QStringLiteral("leer.ini"));
    const QString withEntry = QDir(folder.path()).filePath(QStringLiteral("ZUVA.ini"));
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("fehlt.ini"));
    {
        QFile file(withoutEntry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Anzeige]\nSchrift=groß\n");
        QFile second(withEntry);
        ASSERT_TRUE(second.open(QIODevice::WriteOnly));
        second.write("[Datenbank]\nVerbindung=dbname=ausdatei\n");
    }
    const QStringList files{missing, withoutEntry, withEntry};

    struct Case
    {
        std::optional<QString> commandLine;
        std::optional<QString> environment;
        QStringList files;
        std::optional<QString> connection;
        QString origin;
    };
    const Case cases[] = {
        {QStringLiteral("dbname=befehl"), QStringLiteral("dbname=umgebung"), files, QStringLiteral("dbname=befehl"),
         QStringLiteral("--db")},
        {std::nullopt, QStringLiteral("dbname=umgebung"), files, QStringLiteral("dbname=umgebung"),
         QStringLiteral("ZUVA_DATABASE")},
        // An empty variable counts as not set.
        {std::nullopt, QString(), files, QStringLiteral("dbname=ausdatei"), QDir::toNativeSeparators(withEntry)},
        {std::nullopt, std::nullopt, files, QStringLiteral("dbname=ausdatei"), QDir::toNativeSeparators(withEntry)},
        {std::nullopt, std::nullopt, {missing, withoutEntry}, std::nullopt, QString()},
    };
    for (const Case &c : cases) {
        QString error;
        const std::optional<ServerSetting> chosen = chooseServer(c.commandLine, c.environment, c.files, error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_EQ(chosen.has_value(), c.connection.has_value()) << c.origin.toStdString();
        if (chosen) {
            EXPECT_EQ(chosen->connection, *c.connection);
            EXPECT_EQ(chosen->origin, c.origin);
        }
    }
}

TEST(ServerSetting, RefusedSettingNamesItsOriginButNotThePassword)
{
    QString error;
    EXPECT_FALSE(chooseServer(std::nullopt, QStringLiteral("postgresql://anna:geheim@server/zuva"), {}, error));
    EXPECT_TRUE(error.contains(QStringLiteral("ZUVA_DATABASE"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("geheim"))) << error.toStdString();
    error.clear();
    EXPECT_FALSE(chooseServer(QStringLiteral("  "), std::nullopt, {}, error));
    EXPECT_TRUE(error.contains(QStringLiteral("--db"))) << error.toStdString();
}

} // namespace
} // namespace zuva
