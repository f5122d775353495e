// Which datasets "Vergleichen..." compares for a selection of the list.

#include "ComparisonChoice.h"

#include <gtest/gtest.h>

#include <vector>

namespace zuva {
namespace {

// The list: two projects, datasets without a project, and a project written with a trailing blank.
const std::vector<ComparisonChoice::Row> List = {
    {1, QStringLiteral("Nord")}, {2, QString()},           {3, QStringLiteral("Süd")},
    {4, QStringLiteral("Nord")}, {5, QStringLiteral("Süd ")}, {6, QString()},
    {7, QStringLiteral("Nord")},
};

struct Case
{
    const char *name;
    std::vector<qint64> selected;
    std::vector<qint64> expected;
};

class ChoiceOfSelection : public ::testing::TestWithParam<Case>
{
};

TEST_P(ChoiceOfSelection, ComparesTheExpectedDatasetsInListOrder)
{
    const ComparisonChoice choice = ComparisonChoice::choose(GetParam().selected, List);
    EXPECT_TRUE(choice.refusal.isEmpty()) << choice.refusal.toStdString();
    EXPECT_EQ(choice.ids, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, ChoiceOfSelection,
    ::testing::Values(Case{"SeveralInClickOrder", {6, 1, 3}, {1, 3, 6}},
                      Case{"SeveralAcrossProjects", {4, 5}, {4, 5}},
                      Case{"OneWithProjectTakesItsProject", {4}, {1, 4, 7}},
                      Case{"ProjectNameIgnoresSurroundingBlanks", {3}, {3, 5}},
                      Case{"OneWithoutProjectAlone", {2}, {2}},
                      Case{"NothingSelected", {}, {}}),
    [](const ::testing::TestParamInfo<Case> &param) { return std::string(param.param.name); });

TEST(ComparisonChoice, RefusesMoreThanTwelveSelected)
{
    std::vector<ComparisonChoice::Row> rows;
    std::vector<qint64> selected;
    for (qint64 id = 1; id <= 13; ++id) {
        rows.push_back({id, QString()});
        selected.push_back(id);
    }
    const ComparisonChoice thirteen = ComparisonChoice::choose(selected, rows);
    EXPECT_TRUE(thirteen.ids.empty());
    EXPECT_EQ(thirteen.refusal.toStdString(), "Es sind 13 Datensätze ausgewählt; verglichen werden höchstens 12.");

    selected.pop_back();
    const ComparisonChoice twelve = ComparisonChoice::choose(selected, rows);
    EXPECT_TRUE(twelve.refusal.isEmpty());
    EXPECT_EQ(twelve.ids.size(), 12U);
}

TEST(ComparisonChoice, RefusesAProjectOfMoreThanTwelve)
{
    std::vector<ComparisonChoice::Row> rows;
    for (qint64 id = 1; id <= 13; ++id)
        rows.push_back({id, QStringLiteral("Groß")});
    const ComparisonChoice choice = ComparisonChoice::choose({5}, rows);
    EXPECT_TRUE(choice.ids.empty());
    EXPECT_NE(choice.refusal.indexOf(QStringLiteral("Das Projekt „Groß“ hat 13 Datensätze")), -1)
        << choice.refusal.toStdString();
}

} // namespace
} // namespace zuva
