#include "CliArguments.h"

#include <gtest/gtest.h>

namespace zuva::test {
namespace {

TEST(CliArgumentsTest, WrongCommandLinesAreRefused)
{
    const QStringList wrong[] = {
        {},
        {QStringLiteral("rechne")},
        {QStringLiteral("calc"), QStringLiteral("--id"), QStringLiteral("3")},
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
}

} // namespace
} // namespace zuva::test
