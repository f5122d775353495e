#pragma once

#include <QString>

#include <vector>

namespace zuva {

// Which datasets "Vergleichen..." compares, from the rows selected in the dataset list.
class ComparisonChoice
{
public:
    // The comparison window shows at most this many datasets side by side; more would make its
    // columns too narrow to read.
    static constexpr int MostDatasets = 12;

    // One row of the list: its dataset and the project it belongs to (empty for none).
    struct Row
    {
        qint64 id = 0;
        QString projekt;
    };

    // The datasets to compare, in the order of the list; empty when the choice is refused.
    std::vector<qint64> ids;
    // Why the choice was refused, as the user reads it; empty when it was not.
    QString refusal;

    // Several selected rows: those datasets. One selected row: that dataset with every other
    // dataset of its project, or alone when it has no project. `rows` is the whole list.
    static ComparisonChoice choose(const std::vector<qint64> &selected, const std::vector<Row> &rows);
};

} // namespace zuva
