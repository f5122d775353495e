#pragma once

#include <QString>
#include <Qt>

namespace zuva {

// One column of an evaluation grid: the field of the data set it shows (its name is also the
// column's title), how it is formatted and aligned, and its width on screen in average
// characters. A field the data set does not have leaves the column empty.
struct GridColumn
{
    QString field;
    // Decimal places of a number with digit grouping ("###,##0.00" is 2, "##,##0.0" is 1);
    // -1 shows the value as plain text.
    int decimals = -1;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    int widthChars = 10;
};

} // namespace zuva
