#pragma once

#include <QString>

namespace zuva {

class DataSet;
struct GridSnapshot;

// The text KopiereInZwischenablage puts on the clipboard: a line of the field names, then one line
// per row with every field's value, separated by one tab and each line ended by CR LF. A missing
// value is an empty text; nothing is quoted or escaped. Values are in their plain form, not the
// grid's display format: a number in the user's number format without digit grouping and with
// up to 15 significant digits (1234,5 in Germany), an integer as it is, a text as it is.
class ClipboardText
{
public:
    static QString fromDataSet(const DataSet &dataSet);
    // A grid as it shows: its column titles, then every row and the footer; a cell with a number
    // behind its text gives that number in its plain form, any other cell its text.
    static QString fromSnapshot(const GridSnapshot &grid);
    static QString plainText(const QVariant &value);
};

} // namespace zuva
