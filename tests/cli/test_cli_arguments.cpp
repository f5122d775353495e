#include "CliArguments.h"
#include "CliOutput.h"

#include <QDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace zuva::test {
namespace {

TEST(CliArgumentsTest, WrongCommandLinesAreRefused)
{
    const QStringList wrong[] = {
        {},
        {QStringLiteral("rechne")},
        {QStringLiteral("calc")},
        {QStringLiteral("calc"), QStringLiteral("--dir"), QStringLiteral("d")},
        {QStringLiteral("calc"), QStringLiteral("--dir"), QStringLiteral("d"), QStringLiteral("--all"), QStringLiteral("--id"), QStringLiteral("1")},
        {QStringLiteral("calc"), QStringLiteral("--dir"), QStringLiteral("d"), QStringLiteral("--id"), QStringLiteral("x")},
        {QStringLiteral("calc"), QStringLiteral("--dir"), QStringLiteral("d"), QStringLiteral("--id"), QStringLiteral("-4")},
        {QStringLiteral("calc"), QStringLiteral("--dir")},
        {QStringLiteral("export"), QStringLiteral("--dir"), QStringLiteral("d"), QStringLiteral("--id"), QStringLiteral("1"), QStringLiteral("--id"), QStringLiteral("2")},
        {QStringLiteral("export"), QStringLiteral("--dir"), QStringLiteral("d"), QStringLiteral("--id"), QStringLiteral("1"), QStringLiteral("--table"), QStringLiteral("ZUVA")},
        {QStringLiteral("check"), QStringLiteral("--dir"), QStringLiteral("d"), QStringLiteral("--all")},
        {QStringLiteral("check"), QStringLiteral("--dir"), QStringLiteral("d"), QStringLiteral("--table"), QStringLiteral("bBvB")},
        {QStringLiteral("check"), QStringLiteral("--dir"), QStringLiteral("d"), QStringLiteral("--schnell")},
        {QStringLiteral("check"), QStringLiteral("--dir"), QStringLiteral("d"), QStringLiteral("--wait")},
        {QStringLiteral("check"), QStringLiteral("--dir"), QStringLiteral("d"), QStringLiteral("--wait"), QStringLiteral("-1")},
        {QStringLiteral("check"), QStringLiteral("--dir"), QStringLiteral("d"), QStringLiteral("--wait"), QStringLiteral("zehn")},
        {QStringLiteral("check"), QStringLiteral("--dir"), QStringLiteral("d"), QStringLiteral("--wait"), QStringLiteral("86401")},
        {QStringLiteral("--hilfe")},
    };
    for (const QStringList &arguments : wrong) {
        QString error;
        EXPECT_FALSE(parseCliArguments(arguments, error)) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(CliArgumentsTest, ValidCommandLines)
{
    QString error;
    const auto calc = parseCliArguments({QStringLiteral("calc"), QStringLiteral("--dir"), QStringLiteral("/x"),
                                         QStringLiteral("--id"), QStringLiteral("3"), QStringLiteral("--id"),
                                         QStringLiteral("7")},
                                        error);
    ASSERT_TRUE(calc);
    EXPECT_EQ(calc->dir, QStringLiteral("/x"));
    EXPECT_EQ(calc->ids, (std::vector<qint64>{3, 7}));
    const auto exported = parseCliArguments({QStringLiteral("export"), QStringLiteral("--table"), QStringLiteral("bWvB"),
                                             QStringLiteral("--dir"), QStringLiteral("d"), QStringLiteral("--id"),
                                             QStringLiteral("2")},
                                            error);
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->table, QStringLiteral("bWvB"));
    EXPECT_TRUE(parseCliArguments({QStringLiteral("calc"), QStringLiteral("--all"), QStringLiteral("--dir"), QStringLiteral("d")}, error));
    EXPECT_TRUE(parseCliArguments({QStringLiteral("check"), QStringLiteral("--dir"), QStringLiteral("d")}, error));
    // Without --dir the program's own files are meant.
    for (const QStringList &arguments : {QStringList{QStringLiteral("check")},
                                         QStringList{QStringLiteral("calc"), QStringLiteral("--id"), QStringLiteral("3")},
                                         QStringList{QStringLiteral("example")}}) {
        const auto parsed = parseCliArguments(arguments, error);
        ASSERT_TRUE(parsed) << error.toStdString();
        EXPECT_TRUE(parsed->dir.isEmpty());
    }
}

TEST(CliArgumentsTest, RepeatedIdsCountOnce)
{
    QString error;
    const auto calc = parseCliArguments({QStringLiteral("calc"), QStringLiteral("--dir"), QStringLiteral("d"),
                                         QStringLiteral("--id"), QStringLiteral("7"), QStringLiteral("--id"),
                                         QStringLiteral("3"), QStringLiteral("--id"), QStringLiteral("7")},
                                        error);
    ASSERT_TRUE(calc);
    EXPECT_EQ(calc->ids, (std::vector<qint64>{7, 3}));
    const auto exported = parseCliArguments({QStringLiteral("export"), QStringLiteral("--dir"), QStringLiteral("d"),
                                             QStringLiteral("--id"), QStringLiteral("2"), QStringLiteral("--id"),
                                             QStringLiteral("2")},
                                            error);
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->ids, std::vector<qint64>{2});
}

TEST(CliArgumentsTest, HelpAndWait)
{
    QString error;
    const QStringList helps[] = {{QStringLiteral("--help")},
                                 {QStringLiteral("-h")},
                                 {QStringLiteral("calc"), QStringLiteral("--help")},
                                 {QStringLiteral("rechne"), QStringLiteral("-h"), QStringLiteral("--id")}};
    for (const QStringList &arguments : helps) {
        const auto parsed = parseCliArguments(arguments, error);
        ASSERT_TRUE(parsed) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(parsed->help);
    }

    const auto standard = parseCliArguments({QStringLiteral("check"), QStringLiteral("--dir"), QStringLiteral("d")}, error);
    ASSERT_TRUE(standard);
    EXPECT_FALSE(standard->wait);
    for (const auto &[text, seconds] : {std::pair{"0", 0}, std::pair{"1", 1}, std::pair{"86400", 86400}}) {
        const auto parsed = parseCliArguments({QStringLiteral("calc"), QStringLiteral("--all"), QStringLiteral("--dir"),
                                               QStringLiteral("d"), QStringLiteral("--wait"), QString::fromLatin1(text)},
                                              error);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->wait, std::chrono::seconds(seconds));
    }
}

// A folder or an argument with placeholders, percent signs or quotes stands in the messages as
// it was given.
TEST(CliMessagesTest, PathsAndTextsStandVerbatim)
{
    const QString texts[] = {QStringLiteral("p %1 %2"), QStringLiteral("%2%1"), QStringLiteral("100%% %3"),
                             QStringLiteral("%n %L1"), QStringLiteral("\"a\" 'b' „c“")};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        CliArguments arguments;
        arguments.dir = QStringLiteral("/tmp/") + text;
        QString said;
        QTextStream err(&said);
        const LockWait wait = cliLockWait(arguments, err);
        wait.onWaiting(std::chrono::milliseconds(1500));
        EXPECT_TRUE(said.contains(QStringLiteral("„/tmp/") + text + QStringLiteral("“; warte (seit 1 s, höchstens 300 s)")))
            << said.toStdString();

        QString error;
        EXPECT_FALSE(parseCliArguments({QStringLiteral("check"), QStringLiteral("--dir"), QStringLiteral("d"),
                                        QStringLiteral("--wait"), text},
                                       error));
        EXPECT_EQ(error, QStringLiteral("--wait erwartet eine ganze Zahl von Sekunden zwischen 0 und 86400, nicht „")
                             + text + QStringLiteral("“."));
    }
}

} // namespace
} // namespace zuva::test
